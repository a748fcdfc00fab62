/*
 * Turns the bitmap bytes carried by metafile records into 32-bit QImages. For a device-independent
 * bitmap, dibLayout reads the header and works out where the palette, masks and pixels lie, and
 * decodeDib follows those offsets, so both must be given the same bytes. Indexed pixels go through
 * a colour table taken from the bitmap or from the selected logical palette, and run-length pixels
 * through decodeRunLength. The older device-dependent bitmap has no colour table: decodeBitmap16
 * has bitmap16Size check it before a pixel is read. The functions share no state.
 */
#include "platform/pictures/metafiledib.h"

#include <bit>

namespace tk::wmf {

namespace {

// The most pixels a bitmap of a metafile may have: the decode limit of pictures (64 M
// pixels, 256 MB at 32 bits). A larger one is skipped, not decoded.
constexpr qint64 maxDibPixels = 64LL * 1024 * 1024;

constexpr quint32 biRgb = 0;
constexpr quint32 biRle8 = 1;
constexpr quint32 biRle4 = 2;
constexpr quint32 biBitfields = 3;
constexpr quint32 biJpeg = 4;
constexpr quint32 biPng = 5;

constexpr qsizetype coreHeaderSize = 12;
constexpr qsizetype infoHeaderSize = 40;

// A colour from a channel mask: the masked bits scaled to 0..255.
int channel(quint32 pixel, quint32 mask)
{
    // An empty mask has no lowest bit to shift down to, and max would be 0 in the division below.
    if (mask == 0)
        return 0;
    const int shift = std::countr_zero(mask);
    const quint32 max = mask >> shift;
    // Adding half of max rounds to the nearest value: with mask 0x7c00 the shift is 10 and max is
    // 31, so a field of 16 gives (4080 + 15) / 31 = 132. The product is taken in 64 bits because a
    // wide field times 255 does not fit in 32.
    return int((quint64((pixel & mask) >> shift) * 255 + max / 2) / max);
}

// Run-length pixels of 8 or 4 bits, rows from the bottom: a count and a value repeat it; a
// zero count then 0 ends the row, 1 ends the bitmap, 2 moves by the next two bytes, and a
// larger number gives that many pixels as they are (padded to a word). Pixels never written
// keep the first colour; every run stops at the edge of the picture.
void decodeRunLength(const Params &bits, int bitCount, const QRgb *palette, QImage &image)
{
    image.fill(palette[0]);
    const int width = image.width();
    const int height = image.height();
    const auto put = [&](int x, int y, int index) {
        if (x < width && y < height)
            reinterpret_cast<QRgb *>(image.scanLine(height - 1 - y))[x] = palette[index];
    };
    // With 4 bits a byte holds two pixels, the high half first: a run of 3 with value 0x5A gives
    // the indexes 5, 10, 5.
    const auto nibble = [bitCount](int value, int i) {
        return bitCount == 8 ? value : (i % 2 ? value & 0x0f : value >> 4);
    };
    qsizetype at = 0;
    int x = 0;
    int y = 0;
    // Ends when no full pair of bytes is left, so data cut short without an end mark still gives a
    // partly filled image.
    while (at + 1 < bits.size() && y < height) {
        const int count = bits.byte(at);
        const int value = bits.byte(at + 1);
        at += 2;
        if (count > 0) {
            for (int i = 0; i < count && x < width; ++i, ++x)
                put(x, y, nibble(value, i));
        } else if (value == 0) {
            x = 0;
            ++y;
        } else if (value == 1) {
            break;
        } else if (value == 2) {
            // Clamped to the edges, so that repeated moves cannot make x or y grow without bound;
            // a move past the last row ends the loop.
            x = std::min(x + bits.byte(at), width);
            y = std::min(y + bits.byte(at + 1), height);
            at += 2;
        } else {
            const qsizetype bytes = bitCount == 8 ? value : (value + 1) / 2;
            for (int i = 0; i < value && x < width; ++i, ++x)
                put(x, y, nibble(bits.byte(at + (bitCount == 8 ? i : i / 2)), i));
            // The whole literal run is skipped even when the loop above stopped at the right edge,
            // or pixel data would be read as the next pair. Five 4-bit pixels take 3 bytes and are
            // padded to 4.
            at += (bytes + 1) / 2 * 2;
        }
    }
}

} // namespace

std::optional<DibLayout> dibLayout(const Params &dib, bool paletteIndexes)
{
    DibLayout layout;
    const quint32 headerSize = dib.u32At(0);
    qint64 width = 0;
    qint64 height = 0;
    int colorsUsed = 0;
    qsizetype sizeImage = 0;
    if (headerSize == coreHeaderSize) {
        if (dib.size() < coreHeaderSize)
            return std::nullopt;
        width = dib.u16(2);
        height = dib.u16(3);
        layout.bitCount = dib.u16(5);
        layout.paletteEntrySize = 3;
    } else if (headerSize >= infoHeaderSize && headerSize <= 1024) {
        if (dib.size() < qsizetype(headerSize))
            return std::nullopt;
        width = qint32(dib.u32At(4));
        height = qint32(dib.u32At(8));
        layout.bitCount = dib.u16(7);
        layout.compression = dib.u32At(16);
        sizeImage = dib.u32At(20);
        const quint32 used = dib.u32At(32);
        if (used > 65536)
            return std::nullopt;
        colorsUsed = int(used);
    } else {
        return std::nullopt;
    }

    // The lowest 32-bit height is refused because its positive value does not fit in an int.
    if (width <= 0 || height == 0 || width > 0x7fffffff || height < -0x7fffffffLL)
        return std::nullopt;
    layout.topDown = height < 0;
    height = height < 0 ? -height : height;
    layout.width = int(width);
    layout.height = int(height);

    const int bits = layout.bitCount;
    const quint32 compression = layout.compression;
    switch (compression) {
    case biRgb:
        if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
            return std::nullopt;
        break;
    case biBitfields:
        if (bits != 16 && bits != 32)
            return std::nullopt;
        break;
    case biRle8:
    case biRle4:
        // decodeRunLength places its rows from the bottom and knows nothing of topDown, so a
        // top-down bitmap has to stop here.
        if (bits != (compression == biRle8 ? 8 : 4) || layout.topDown)
            return std::nullopt;
        break;
    case biJpeg:
    case biPng:
        if (layout.topDown)
            return std::nullopt;
        break;
    default:
        return std::nullopt;
    }

    if (bits <= 8 && bits > 0) {
        const int full = 1 << bits;
        if (colorsUsed > full)
            return std::nullopt;
        layout.paletteEntries = colorsUsed > 0 ? colorsUsed : full;
    } else {
        // Deeper bitmaps may still carry a colour table. Their pixels do not use it, but its bytes
        // must be counted or bitsOffset would point into it.
        layout.paletteEntries = colorsUsed;
    }
    if (paletteIndexes)
        layout.paletteEntrySize = 2;

    qsizetype offset = qsizetype(headerSize);
    if (compression == biBitfields) {
        // Masks follow the plain information header; later headers hold them inside.
        if (headerSize == infoHeaderSize) {
            if (dib.size() < offset + 12)
                return std::nullopt;
            offset += 12;
        }
        // Byte 40 serves both forms: the masks either follow the 40-byte header or are fields at
        // that same place in a longer one.
        for (int i = 0; i < 3; ++i)
            layout.masks[i] = dib.u32At(infoHeaderSize + 4 * i);
    } else if (bits == 16) {
        layout.masks[0] = 0x7c00;
        layout.masks[1] = 0x03e0;
        layout.masks[2] = 0x001f;
    }
    layout.paletteOffset = offset;
    offset += qsizetype(layout.paletteEntries) * layout.paletteEntrySize;
    if (offset > dib.size())
        return std::nullopt;
    layout.bitsOffset = offset;

    if (compression == biRgb || compression == biBitfields) {
        // Rows are padded to 4 bytes: 10 pixels of 24 bits are 240 bits, and (240 + 31) / 32 * 4 =
        // 32 bytes.
        const qint64 stride = (width * bits + 31) / 32 * 4;
        const qint64 bytes = stride * height;
        if (bytes > dib.size() - offset)
            return std::nullopt;
        layout.stride = qsizetype(stride);
        layout.bitsSize = qsizetype(bytes);
    } else {
        // The length of compressed data does not follow from the picture's size, so the header has
        // to state it.
        if (sizeImage == 0 || sizeImage > dib.size() - offset)
            return std::nullopt;
        layout.bitsSize = sizeImage;
    }
    layout.totalSize = layout.bitsOffset + layout.bitsSize;
    return layout;
}

QImage decodeDib(const Params &dib, const DibLayout &layout, const QList<QRgb> &logicalPalette)
{
    const bool runLength = layout.compression == biRle8 || layout.compression == biRle4;
    if (layout.compression != biRgb && layout.compression != biBitfields && !runLength)
        return QImage();
    if (qint64(layout.width) * layout.height > maxDibPixels)
        return QImage();

    QRgb palette[256];
    // Black stands in for the entries a short table leaves out, since an 8-bit pixel can index
    // past paletteEntries.
    std::fill(std::begin(palette), std::end(palette), qRgb(0, 0, 0));
    const int entries = std::min(layout.paletteEntries, 256);
    for (int i = 0; i < entries; ++i) {
        const qsizetype at = layout.paletteOffset + qsizetype(i) * layout.paletteEntrySize;
        if (layout.paletteEntrySize == 2) {
            const int index = dib.byte(at) | dib.byte(at + 1) << 8;
            palette[i] = index < logicalPalette.size() ? logicalPalette.at(index) : qRgb(0, 0, 0);
        } else {
            palette[i] = qRgb(dib.byte(at + 2), dib.byte(at + 1), dib.byte(at));
        }
    }

    QImage image(layout.width, layout.height, QImage::Format_RGB32);
    if (image.isNull())
        return QImage();
    if (runLength) {
        // This view ends with the pixel bytes, and Params gives zero past its end, so a run that
        // is cut short does not take in what follows the bitmap.
        decodeRunLength(Params(dib.data() + layout.bitsOffset, layout.bitsSize), layout.bitCount, palette, image);
        return image;
    }
    const int bits = layout.bitCount;
    for (int y = 0; y < layout.height; ++y) {
        const int row = layout.topDown ? y : layout.height - 1 - y;
        const uchar *source = dib.data() + layout.bitsOffset + qsizetype(row) * layout.stride;
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < layout.width; ++x) {
            switch (bits) {
            case 1:
                // The leftmost pixel is the highest bit: x = 10 is bit 5 of byte 1.
                line[x] = palette[(source[x >> 3] >> (7 - (x & 7))) & 1];
                break;
            case 4:
                line[x] = palette[(source[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xf];
                break;
            case 8:
                line[x] = palette[source[x]];
                break;
            case 16: {
                const quint32 pixel = quint32(source[2 * x]) | quint32(source[2 * x + 1]) << 8;
                line[x] = qRgb(channel(pixel, layout.masks[0]), channel(pixel, layout.masks[1]),
                               channel(pixel, layout.masks[2]));
                break;
            }
            case 24:
                line[x] = qRgb(source[3 * x + 2], source[3 * x + 1], source[3 * x]);
                break;
            default: {
                const uchar *p = source + 4 * x;
                if (layout.compression == biBitfields) {
                    const quint32 pixel = quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16
                        | quint32(p[3]) << 24;
                    line[x] = qRgb(channel(pixel, layout.masks[0]), channel(pixel, layout.masks[1]),
                                   channel(pixel, layout.masks[2]));
                } else {
                    line[x] = qRgb(p[2], p[1], p[0]);
                }
            }
            }
        }
    }
    return image;
}

qsizetype bitmap16Size(const Params &bitmap)
{
    constexpr qsizetype header = 10;
    if (bitmap.size() < header)
        return -1;
    const qint64 width = bitmap.i16(1);
    const qint64 height = bitmap.i16(2);
    const qint64 widthBytes = bitmap.i16(3);
    if (width <= 0 || height <= 0 || widthBytes <= 0)
        return -1;
    const qint64 bytes = widthBytes * height;
    if (bytes > bitmap.size() - header)
        return -1;
    return qsizetype(header + bytes);
}

QImage decodeBitmap16(const Params &bitmap, QRgb foreground, QRgb background)
{
    if (bitmap16Size(bitmap) < 0)
        return QImage();
    const int width = bitmap.i16(1);
    const int height = bitmap.i16(2);
    const qsizetype widthBytes = bitmap.i16(3);
    const int planes = bitmap.byte(8);
    const int bits = bitmap.byte(9);
    // bitmap16Size checks the stated row bytes but not the width against them, so that is done
    // here: 10 pixels of 24 bits need a widthBytes of at least 30, or the loop would read past the
    // row.
    if (planes != 1 || (bits != 1 && bits != 24 && bits != 32) || qint64(width) * bits > qint64(widthBytes) * 8
        || qint64(width) * height > maxDibPixels)
        return QImage();
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull())
        return QImage();
    for (int y = 0; y < height; ++y) {
        // Rows run from the top here, so none are flipped as in a bottom-up device-independent
        // bitmap.
        const uchar *source = bitmap.data() + 10 + y * widthBytes;
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            if (bits == 1)
                line[x] = (source[x >> 3] >> (7 - (x & 7))) & 1 ? background : foreground;
            else
                line[x] = qRgb(source[x * (bits / 8) + 2], source[x * (bits / 8) + 1], source[x * (bits / 8)]);
        }
    }
    return image;
}

} // namespace tk::wmf
