#pragma once

#include <QByteArrayView>
#include <QImage>

namespace tk {

// Windows and OS/2 bitmaps, read by a decoder of our own so that every pixel of the result
// comes from the file: a bitmap whose pixels the file does not hold is refused whole.
//
// Two layouts: a 14-byte file header ("BM") followed by an info header, or a device-independent
// bitmap without the file header (a clipboard ".dib") that starts with its 40-, 108- or
// 124-byte info header. Info headers of 12 bytes (OS/2 1.x), 16 to 64 bytes (OS/2 2.x), 40,
// 52, 56, 108 and 124 bytes; 1, 4 and 8 bits per pixel through a palette, 16, 24 and 32 bits
// per pixel; uncompressed, RLE8, RLE4 and bit fields.

// True when `head`, the first bytes of a file (32 are enough), starts a bitmap: from then
// on the file is for decodeBitmap() alone.
bool isBitmapFile(QByteArrayView head);

// The picture of the bitmap held in `file` (all its bytes), upright, 32 bits per pixel
// (palettes resolved, so it scales down smoothly). Pixels that an RLE stream leaves out are
// transparent. The null image when the bitmap is damaged or unsupported: a header past the
// end, pixel data that the file does not hold, an RLE stream that runs out of its rows or of
// the file, more than `maxPixels` pixels.
QImage decodeBitmap(QByteArrayView file, qint64 maxPixels);

} // namespace tk
