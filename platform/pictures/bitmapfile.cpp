/*
 * Turns the bytes of a BMP, with or without its file header, into a QImage. readHeader() checks
 * the fields and gathers them, with masks and palette, into a Header; decodeBitmap() applies the
 * pixel limit and passes it to readRuns() for run-length streams or to readRows() for the rest.
 * Bytes checks nothing on its own, so ranges are tested with holds() before they are read. Failure
 * comes back as a null image. isBitmapFile() looks only at the first bytes, and its yes does not
 * promise that decoding succeeds.
 */
#include "platform/pictures/bitmapfile.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <optional>

namespace tk {

namespace {

constexpr qint64 fileHeaderSize = 14;
constexpr quint32 coreHeaderSize = 12;   // OS/2 1.x: 16-bit sizes, 3-byte palette entries
constexpr quint32 windowsHeaderSize = 40;
constexpr quint32 v4HeaderSize = 108;
constexpr quint32 v5HeaderSize = 124;
constexpr quint32 os2MinHeaderSize = 16; // OS/2 2.x headers are cut anywhere from 16 to 64 bytes
constexpr quint32 os2MaxHeaderSize = 64;

enum Compression : quint32 { Uncompressed = 0, Rle8 = 1, Rle4 = 2, BitFields = 3 };

bool isWindowsHeaderSize(quint32 size)
{
    return size == windowsHeaderSize || size == 52 || size == 56 || size == v4HeaderSize || size == v5HeaderSize;
}

// 40, 52 and 56 also lie within the OS/2 range; readHeader() asks isWindowsHeaderSize() separately
// and treats those as Windows headers.
bool isHeaderSize(quint32 size)
{
    return size == coreHeaderSize || isWindowsHeaderSize(size)
        || (size >= os2MinHeaderSize && size <= os2MaxHeaderSize);
}

bool isBitCount(quint32 bits)
{
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// The compressions each bit count takes; bit fields (3) mean Huffman coding in OS/2 headers,
// which is not read.
bool goesWith(quint32 compression, quint32 bits, bool windowsHeader)
{
    switch (compression) {
    case Uncompressed:
        return true;
    case Rle8:
        return bits == 8;
    case Rle4:
        return bits == 4;
    case BitFields:
        return windowsHeader && (bits == 16 || bits == 32);
    default:
        return false;
    }
}

// Little-endian reads; callers check with holds() first.
class Bytes {
public:
    explicit Bytes(QByteArrayView data)
        : m_data(data)
    {
    }

    qint64 size() const { return m_data.size(); }
    bool holds(qint64 at, qint64 count) const
    {
        return at >= 0 && count >= 0 && at <= size() && count <= size() - at;
    }
    quint8 u8(qint64 at) const { return quint8(m_data[at]); }
    quint16 u16(qint64 at) const { return quint16(u8(at) | u8(at + 1) << 8); }
    quint32 u32(qint64 at) const { return quint32(u16(at)) | quint32(u16(at + 2)) << 16; }
    const uchar *data(qint64 at) const { return reinterpret_cast<const uchar *>(m_data.data()) + at; }

private:
    QByteArrayView m_data;
};

// One colour channel of a 16- or 32-bit pixel, scaled to 0–255.
class Channel {
public:
    // The members are initialised in declaration order, so m_shift is ready for m_largest. A mask
    // of 0 keeps shift 0, because countr_zero(0) is 32 and shifting a 32-bit value that far is
    // undefined. Mask 0x7c00 gives shift 10 and largest value 31.
    explicit Channel(quint32 mask = 0)
        : m_mask(mask)
        , m_shift(mask ? std::countr_zero(mask) : 0)
        , m_largest(mask >> m_shift)
    {
    }

    int of(quint32 pixel, int whenAbsent) const
    {
        // A zero mask yields `whenAbsent`, which also avoids dividing by zero. The product needs
        // 64 bits, as a wide mask's value times 255 can exceed 32. With mask 0x7c00, pixel 0x4000
        // holds 16, and 16 * 255 / 31 gives 131.
        return m_largest ? int(quint64((pixel & m_mask) >> m_shift) * 255 / m_largest) : whenAbsent;
    }

private:
    quint32 m_mask;
    int m_shift;
    quint32 m_largest;
};

struct Header {
    qint64 width = 0;
    qint64 height = 0;
    bool topDown = false;
    quint32 bits = 0;
    quint32 compression = Uncompressed;
    std::array<quint32, 4> masks {}; // red, green, blue, alpha
    qint64 pixelsAt = 0;
    // Indexes past the palette the file holds are black.
    std::array<QRgb, 256> palette {};
};

// The header of the bitmap in `file`, checked; nothing when it is damaged or unsupported.
std::optional<Header> readHeader(const Bytes &file)
{
    const bool withFileHeader = file.holds(0, 2) && file.u8(0) == 'B' && file.u8(1) == 'M';
    const qint64 infoAt = withFileHeader ? fileHeaderSize : 0;
    if (!file.holds(infoAt, 4))
        return {};
    const quint32 infoSize = file.u32(infoAt);
    if (!isHeaderSize(infoSize) || !file.holds(infoAt, infoSize))
        return {};
    const bool core = infoSize == coreHeaderSize;
    const bool windows = isWindowsHeaderSize(infoSize);

    // Fields an OS/2 2.x header leaves out are zero.
    std::array<uchar, v5HeaderSize> info {};
    std::memcpy(info.data(), file.data(infoAt), std::min<qint64>(infoSize, info.size()));
    // The field offsets used below lie within this 124-byte copy, so reads through `fields` need
    // no holds(). A 16-byte header thus reads as uncompressed with a colour count of 0.
    const Bytes fields(QByteArrayView(info.data(), qsizetype(info.size())));

    Header header;
    quint32 planes = 0;
    quint32 coloursUsed = 0;
    if (core) {
        header.width = fields.u16(4);
        header.height = fields.u16(6);
        planes = fields.u16(8);
        header.bits = fields.u16(10);
    } else {
        // The sizes are signed here: a negative width is refused below, and a height of 0xFFFFFF9C
        // means -100, that is 100 rows with the top row first.
        header.width = qint32(fields.u32(4));
        header.height = qint32(fields.u32(8));
        planes = fields.u16(12);
        header.bits = fields.u16(14);
        header.compression = fields.u32(16);
        coloursUsed = fields.u32(32);
    }
    if (header.height < 0) {
        header.height = -header.height;
        header.topDown = true;
    }
    // Top-down run-length bitmaps are refused because readRuns() places rows only from the bottom
    // up.
    if (planes != 1 || header.width <= 0 || header.height == 0 || !isBitCount(header.bits)
        || !goesWith(header.compression, header.bits, windows)
        || (header.topDown && header.compression != Uncompressed && header.compression != BitFields))
        return {};

    qint64 paletteAt = infoAt + infoSize;
    if (header.compression == BitFields) {
        if (infoSize == windowsHeaderSize) {
            // The three masks follow the short header.
            if (!file.holds(paletteAt, 12))
                return {};
            for (int i = 0; i < 3; ++i)
                header.masks[i] = file.u32(paletteAt + 4 * i);
            paletteAt += 12;
        } else {
            // A 52-byte header ends after the blue mask; the zeroed rest of `info` then gives an
            // alpha mask of 0, meaning opaque.
            for (int i = 0; i < 4; ++i)
                header.masks[i] = fields.u32(40 + 4 * i);
        }
    } else if (header.bits == 16) {
        header.masks = {0x7c00, 0x03e0, 0x001f, 0};
    } else if (header.bits == 32) {
        header.masks = {0xff0000, 0x00ff00, 0x0000ff, 0};
    }

    // A palette holds as many colours as are used, all the bit count allows when 0.
    const qint64 entrySize = core ? 3 : 4;
    const qint64 allowed = header.bits <= 8 ? qint64(1) << header.bits : 0;
    // `stored` counts the entries in the file, `read` those a pixel can index. An 8-bit bitmap
    // with a count of 0 has 256 entries; with 300 it stores 300 and 256 are read. The surplus
    // still moves the start of the pixels when there is no file header.
    const qint64 stored = core || (allowed && coloursUsed == 0) ? allowed : coloursUsed;
    const qint64 read = std::min(stored, allowed);
    if (!file.holds(paletteAt, read * entrySize))
        return {};
    header.palette.fill(qRgb(0, 0, 0));
    for (qint64 i = 0; i < read; ++i) {
        const qint64 at = paletteAt + i * entrySize;
        header.palette[i] = qRgb(file.u8(at + 2), file.u8(at + 1), file.u8(at));
    }

    if (withFileHeader) {
        header.pixelsAt = file.u32(10);
    } else {
        if (!file.holds(paletteAt, stored * entrySize))
            return {};
        header.pixelsAt = paletteAt + stored * entrySize;
    }
    return header;
}

// Uncompressed rows; every byte of every row must be in the file.
QImage readRows(const Bytes &file, const Header &header)
{
    // Rows are padded to 4 bytes: 5 pixels of 24 bits take 15 bytes and a stride of 16. The last
    // row may lack its padding, so only its `rowBytes` are required.
    const qint64 stride = (header.width * header.bits + 31) / 32 * 4;
    const qint64 rowBytes = (header.width * header.bits + 7) / 8;
    if (!file.holds(header.pixelsAt, stride * (header.height - 1) + rowBytes))
        return QImage();

    const Channel red(header.masks[0]), green(header.masks[1]), blue(header.masks[2]), alpha(header.masks[3]);
    QImage image(int(header.width), int(header.height),
                 header.masks[3] ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (image.isNull())
        return QImage();
    const int width = image.width();
    for (int row = 0; row < image.height(); ++row) {
        const uchar *in = file.data(header.pixelsAt + row * stride);
        auto *out = reinterpret_cast<QRgb *>(image.scanLine(header.topDown ? row : image.height() - 1 - row));
        switch (header.bits) {
        case 1:
        case 4:
        case 8: {
            const int perByte = 8 / int(header.bits);
            const int mask = (1 << header.bits) - 1;
            for (int x = 0; x < width; ++x) {
                // The leftmost pixel sits in the highest bits: with 4 bits the shift is 4 for x =
                // 0 and 0 for x = 1. The mask keeps the index below 256, the palette's size.
                const int shift = int(header.bits) * (perByte - 1 - x % perByte);
                out[x] = header.palette[(in[x / perByte] >> shift) & mask];
            }
            break;
        }
        case 24:
            for (int x = 0; x < width; ++x)
                out[x] = qRgb(in[3 * x + 2], in[3 * x + 1], in[3 * x]);
            break;
        default: {
            const int size = int(header.bits) / 8;
            for (int x = 0; x < width; ++x) {
                quint32 pixel = 0;
                for (int i = size - 1; i >= 0; --i)
                    pixel = pixel << 8 | in[size * x + i];
                out[x] = qRgba(red.of(pixel, 0), green.of(pixel, 0), blue.of(pixel, 0), alpha.of(pixel, 255));
            }
            break;
        }
        }
    }
    return image;
}

// An RLE8 or RLE4 stream, bottom row first. Pixels it skips stay transparent; a run that
// leaves its row or the bitmap, or a stream cut before its last row, fails the bitmap.
QImage readRuns(const Bytes &file, const Header &header)
{
    if (!file.holds(header.pixelsAt, 0))
        return QImage();
    QImage image(int(header.width), int(header.height), QImage::Format_ARGB32);
    if (image.isNull())
        return QImage();
    image.fill(Qt::transparent);

    const bool rle4 = header.compression == Rle4;
    const qint64 width = header.width;
    const qint64 height = header.height;
    qint64 x = 0;
    qint64 y = 0; // from the bottom row
    qint64 at = header.pixelsAt;
    // row() is valid only while y < height, so each drawing branch calls fits() first. Between
    // codes x may equal the width, and y may reach the height or pass it.
    const auto fits = [&](qint64 count) { return y < height && count <= width - x; };
    const auto row = [&] { return reinterpret_cast<QRgb *>(image.scanLine(int(height - 1 - y))); };
    for (;;) {
        // A stream without an end marker is accepted once y has left the last row; a 2-row bitmap
        // is then at y = 2.
        if (!file.holds(at, 2))
            return y >= height ? image : QImage();
        const int count = file.u8(at);
        const int code = file.u8(at + 1);
        at += 2;
        if (count > 0) {
            // `count` pixels of one index (RLE4: two indexes in turn).
            if (!fits(count))
                return QImage();
            QRgb *out = row() + x;
            // In RLE4 the high half comes first: count 3 with code 0x3A draws indexes 3, 10, 3.
            for (int i = 0; i < count; ++i)
                out[i] = header.palette[rle4 ? (i % 2 ? code & 0x0f : code >> 4) : code];
            x += count;
            continue;
        }
        switch (code) {
        case 0: // end of row
            x = 0;
            ++y;
            break;
        case 1: // end of bitmap
            // An early end is valid: rows not reached stay transparent.
            return image;
        case 2: // move right and up
            if (!file.holds(at, 2))
                return QImage();
            x += file.u8(at);
            y += file.u8(at + 1);
            at += 2;
            // Standing just past the last column or row is allowed, as nothing is drawn until
            // fits() passes.
            if (x > width || y > height)
                return QImage();
            break;
        default: { // `code` indexes as they are, padded to 16 bits
            // Here `code` is at least 3. Five RLE4 indexes take 3 bytes and `at` moves on by 4.
            // The padding byte is not checked here; if it is missing, the holds() at the loop's
            // start ends the stream.
            const qint64 bytes = rle4 ? (code + 1) / 2 : code;
            if (!fits(code) || !file.holds(at, bytes))
                return QImage();
            QRgb *out = row() + x;
            for (int i = 0; i < code; ++i)
                out[i] = header.palette[rle4 ? (file.u8(at + i / 2) >> (i % 2 ? 0 : 4)) & 0x0f : file.u8(at + i)];
            x += code;
            at += (bytes + 1) / 2 * 2;
            break;
        }
        }
    }
}

} // namespace

bool isBitmapFile(QByteArrayView head)
{
    const Bytes bytes(head);
    if (bytes.holds(0, 2) && bytes.u8(0) == 'B' && bytes.u8(1) == 'M')
        return true;
    // Without the file header, the info header must be a sound one.
    if (!bytes.holds(0, 20))
        return false;
    // The core and OS/2 sizes that readHeader() takes are left out here, as no signature backs up
    // the guess.
    const quint32 size = bytes.u32(0);
    const quint32 bits = bytes.u16(14);
    return (size == windowsHeaderSize || size == v4HeaderSize || size == v5HeaderSize)
        && qint32(bytes.u32(4)) > 0 && bytes.u32(8) != 0 && bytes.u16(12) == 1 && isBitCount(bits)
        && goesWith(bytes.u32(16), bits, true);
}

QImage decodeBitmap(QByteArrayView data, qint64 maxPixels)
{
    const Bytes file(data);
    const std::optional<Header> header = readHeader(file);
    // Width and height are each at most 2^31, so their product fits in 64 bits. The limit is
    // tested before a reader allocates the image.
    if (!header || header->width * header->height > maxPixels)
        return QImage();
    return header->compression == Rle8 || header->compression == Rle4 ? readRuns(file, *header)
                                                                       : readRows(file, *header);
}

} // namespace tk
