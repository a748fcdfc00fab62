#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>
#include <QSize>

#include <functional>
#include <optional>

class QIODevice;

namespace tk::jpeg {

// JPEG files decoded through libjpeg's own interface, for pictures shown small: the decoder
// scales by eighths while decoding (a 6000 × 4000 photo for a 91-pixel cell is decoded at
// 750 × 500 and never held whole), colours come out in the layout of a 32-bit QImage
// directly, and the EXIF orientation is applied here.

// Whether `head`, the first bytes of a file, start a JPEG stream: the start-of-image marker,
// all that libjpeg (and Qt's reader built on it) needs before skipping to the next marker.
bool recognise(QByteArrayView head);

// The orientation (1 to 8, as EXIF numbers them) that the payload of an APP1 segment holds:
// "Exif", two zero bytes and a TIFF header whose first directory has the orientation tag.
// 1 (stored upright) for any other segment, and for one whose offsets or counts point
// outside it.
int exifOrientation(QByteArrayView segment);

// The own size, upright, of the JPEG read from `device`, from its header only; invalid when the
// header cannot be read or reading it would take more than `maxMemoryBytes`.
QSize ownSize(QIODevice &device, qint64 maxMemoryBytes);

struct Decoded {
    QSize ownSize; // upright
    QImage image;  // upright, at the size decoded
    bool whole = false; // every row decoded, from a stream that was neither cut short nor damaged
};

// Decodes the JPEG read from `device`. `wanted` is given the picture's own size, upright,
// and says the size the caller will show it at (invalid: its own size); the image comes out
// at the smallest eighth of the stored size that is at least that large, upright (the caller
// stretches it to the exact size). Files that declare more than `maxStoredPixels`, decodes
// that would hold more than `maxDecodedPixels`, and frames whose decoding needs more than
// `maxMemoryBytes` of the decoder's own memory (a progressive frame keeps all its
// coefficients, whatever the output scale) are refused.
//
// A stream cut short gives what was decoded (the rest of the picture is filled by the
// decoder, as it does for every reader built on it); a stream the decoder cannot read gives a
// null image. Never throws; never ends the process.
//
// `orientation`, when given, is applied in place of the one the stream names: a preview
// embedded in a photo is stored as the photo is, and turned by the photo's orientation.
Decoded decode(QIODevice &device, const std::function<QSize(const QSize &)> &wanted, qint64 maxStoredPixels,
               qint64 maxDecodedPixels, qint64 maxMemoryBytes, std::optional<int> orientation = std::nullopt);

} // namespace tk::jpeg
