#pragma once

#include "platform/pictures/jpegdecoder.h"

#include <QByteArrayView>
#include <QSize>

#include <vector>

class QIODevice;

namespace tk::jpeg {

// The small pictures a camera writes at the start of a JPEG file besides the photo: the EXIF
// thumbnail (usually 160 × 120, in the APP1 segment's second directory) and the images of a
// multi-picture segment (APP2 "MPF"), when their data lies early in the file. A cell that one
// of them covers is shown from it: decoding a few kilobytes instead of a 24-megapixel frame.

// One preview's JPEG stream in the bytes read from the start of the file.
struct EmbeddedPreview {
    qsizetype offset = 0;
    qsizetype length = 0;
    QSize stored; // its frame's size, as stored (before the photo's orientation)
};

// What the first segments of a JPEG file say.
struct FileHead {
    QSize stored;        // the photo's frame, as stored; invalid when the bytes do not reach it
    int orientation = 1; // the photo's EXIF orientation
    std::vector<EmbeddedPreview> previews; // smallest first, each whole within the bytes
};

// Reads `head`, the first bytes of a JPEG file, up to the photo's frame header. Every length
// and offset is checked against `head`; no directory is followed past the EXIF thumbnail's.
FileHead readHead(QByteArrayView head);

// The picture of a cell of `cell` pixels (upright) from the preview of the JPEG read from
// `device`: the smallest preview that covers the cell in both directions once turned upright,
// decoded through decode() within `maxDecodedPixels` and `maxMemoryBytes`, turned by the
// photo's orientation. A preview is used only when its proportions are the photo's (after
// cutting away the black bands some cameras put around it); one that cannot be decoded
// whole is passed over. The image is null when no preview serves; ownSize is the photo's,
// upright.
Decoded decodePreview(QIODevice &device, const QSize &cell, qint64 maxDecodedPixels, qint64 maxMemoryBytes);

} // namespace tk::jpeg
