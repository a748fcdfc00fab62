#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>

#include <optional>

// JPEG files as cameras write them: the photo written by libjpeg, with an EXIF segment holding
// an orientation and a thumbnail, and a multi-picture segment naming larger previews stored
// after the photo.
namespace testsupport {

// `image` as a JPEG stream written by libjpeg (no segment besides its tables).
QByteArray encodeJpeg(const QImage &image, int quality = 90, bool progressive = false);

struct CameraSegments {
    int orientation = 1;              // 1 writes no orientation tag
    bool littleEndian = false;        // the EXIF segment's byte order ("II" rather than "MM")
    QByteArray thumbnail;             // the EXIF thumbnail's stream; none when empty
    std::optional<quint32> thumbnailOffset; // declared in place of the true ones (damaged files)
    std::optional<quint32> thumbnailLength;
    QList<QByteArray> largerPreviews; // listed in a multi-picture segment, stored after the photo
};

// `photo`, a JPEG stream, with the segments inserted after its start marker.
QByteArray withCameraSegments(const QByteArray &photo, const CameraSegments &segments);

} // namespace testsupport
