#pragma once

// Device-independent bitmaps inside metafile records (not a public header).

#include "platform/pictures/metafileformat.h"

#include <QImage>
#include <QList>
#include <QRgb>

#include <optional>

namespace tk::wmf {

// Where the parts of a bitmap lie, every size checked against the bytes that hold it.
struct DibLayout {
    int width = 0;
    int height = 0;
    bool topDown = false;
    int bitCount = 0;
    quint32 compression = 0;
    qsizetype paletteOffset = 0;
    int paletteEntries = 0;
    int paletteEntrySize = 4; // 4 (RGBQUAD), 3 (old header) or 2 (index into the logical palette)
    quint32 masks[3] = {0, 0, 0};
    qsizetype bitsOffset = 0;
    qsizetype bitsSize = 0;
    qsizetype stride = 0;
    qsizetype totalSize = 0;
};

// Checks the bitmap at the start of `dib`. Its colours are indexes into the selected
// palette when `paletteIndexes`. Gives nothing when a size, count or offset does not fit.
std::optional<DibLayout> dibLayout(const Params &dib, bool paletteIndexes);

// Decodes a checked bitmap into a 32-bit image. Gives the null image for what is skipped on
// purpose: JPEG and PNG pixels, and bitmaps past the decode limit.
QImage decodeDib(const Params &dib, const DibLayout &layout, const QList<QRgb> &logicalPalette);

// A device-dependent monochrome or true-colour bitmap of old blit records; `foreground` is
// drawn for bits 0 of a monochrome bitmap and `background` for bits 1. Null when it does not
// fit in `bitmap` or has a depth other than 1, 24 or 32 bits.
QImage decodeBitmap16(const Params &bitmap, QRgb foreground, QRgb background);

// The bytes the device-dependent bitmap at the start of `bitmap` takes, or -1 when they do
// not fit.
qsizetype bitmap16Size(const Params &bitmap);

} // namespace tk::wmf
