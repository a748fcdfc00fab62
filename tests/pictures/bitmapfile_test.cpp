/*
 * Builds bitmap files byte by byte and checks what tk::isBitmapFile, tk::decodeBitmap and
 * tk::Picture::load make of them. A header from infoHeader, an optional palette and padded rows
 * are joined by bitmapFile, or left without a file header for the headerless form. Good and
 * damaged files come as tables of Sample that feed the parameterised suites; separate tests cover
 * recognition, the pixel limit and smooth scaling. Expected pixels are written top row first,
 * while the data is mostly stored bottom row first.
 */
#include "platform/pictures/bitmapfile.h"

#include "platform/pictures/picture.h"
#include "tests/support/testfiles.h"

#include <gtest/gtest.h>

#include <ostream>

using testsupport::TempFolder;

namespace {

constexpr qint64 anyPixels = 1 << 20;

constexpr QRgb R = 0xffff0000;
constexpr QRgb G = 0xff00ff00;
constexpr QRgb B = 0xff0000ff;
constexpr QRgb W = 0xffffffff;
constexpr QRgb K = 0xff000000;
constexpr QRgb T = 0x00000000; // left out by an RLE stream

// Low byte first, so 0x1234 becomes 34 12; bits above the sixteenth are dropped.
void put16(QByteArray &bytes, quint32 value)
{
    bytes.append(char(value & 0xff));
    bytes.append(char((value >> 8) & 0xff));
}

void put32(QByteArray &bytes, quint32 value)
{
    put16(bytes, value & 0xffff);
    put16(bytes, value >> 16);
}

// Takes int so that values above 0x7f can stand in braces without a narrowing error.
QByteArray bytesOf(std::initializer_list<int> values)
{
    QByteArray bytes;
    for (int value : values)
        bytes.append(char(value));
    return bytes;
}

// The defaults describe a valid uncompressed bitmap of 3 by 2 pixels, so a case names only the
// fields in which it differs. A negative height means the top row is stored first.
struct Info {
    quint32 size = 40; // 12: the OS/2 1.x core header; 16 to 64: OS/2 2.x
    qint32 width = 3;
    qint32 height = 2;
    quint16 bits = 24;
    quint32 compression = 0;
    quint32 coloursUsed = 0;
    QList<quint32> masks = {}; // red, green, blue, alpha: inside headers of 52 bytes and more
    quint16 planes = 1;
};

QByteArray infoHeader(const Info &info)
{
    QByteArray bytes;
    put32(bytes, info.size);
    // The core header holds its width and height in 16 bits and ends after the bit count: 4 bytes
    // and four times 2 make 12.
    if (info.size == 12) {
        put16(bytes, quint32(info.width));
        put16(bytes, quint32(info.height));
        put16(bytes, info.planes);
        put16(bytes, info.bits);
        return bytes;
    }
    put32(bytes, quint32(info.width));
    put32(bytes, quint32(info.height));
    put16(bytes, info.planes);
    put16(bytes, info.bits);
    put32(bytes, info.compression);
    put32(bytes, 0);    // size of the pixel data: may be left 0
    put32(bytes, 2835); // 72 dpi
    put32(bytes, 2835);
    put32(bytes, info.coloursUsed);
    put32(bytes, 0);
    for (quint32 mask : info.masks)
        put32(bytes, mask);
    // Exactly 40 bytes are written before any masks. A size of 16 cuts everything after the bit
    // count; 108 or 124 fills the rest with zeros.
    bytes.resize(info.size, '\0');
    return bytes;
}

// Entries are stored blue, green, red, with a fourth zero byte except in the 3-byte form that
// follows a 12-byte header.
QByteArray palette(const QList<QRgb> &colours, int entrySize = 4)
{
    QByteArray bytes;
    for (QRgb colour : colours) {
        bytes += bytesOf({qBlue(colour), qGreen(colour), qRed(colour)});
        if (entrySize == 4)
            bytes.append('\0');
    }
    return bytes;
}

// A file: the 14-byte file header, then `headers` (info header, masks, palette), then the
// pixel data at `pixelsAt` (just after the headers by default).
QByteArray bitmapFile(const QByteArray &headers, const QByteArray &pixels, qint64 pixelsAt = -1)
{
    QByteArray bytes("BM");
    put32(bytes, quint32(14 + headers.size() + pixels.size()));
    put32(bytes, 0);
    // A negative pixelsAt means the default: 14 + 40 = 54 for a 40-byte header without palette.
    put32(bytes, quint32(pixelsAt < 0 ? 14 + headers.size() : pixelsAt));
    return bytes + headers + pixels;
}

using Rows = QList<QList<QRgb>>; // top row first

struct Sample {
    const char *name;
    QByteArray file;
    Rows expected;
};

void PrintTo(const Sample &sample, std::ostream *out)
{
    *out << sample.name;
}

// GoogleTest accepts only letters, digits and underscores in a parameter's name, and the names in
// a suite must differ: "24 bits" becomes 24_bits.
std::string testName(const char *name)
{
    std::string result;
    for (const char *c = name; *c; ++c)
        result += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return result;
}

const QList<QRgb> rgb = {R, G, B};

// Rows as the file stores them, bottom row first unless the header says otherwise; each
// padded to 32 bits.
QByteArray rows(const QList<QByteArray> &stored)
{
    QByteArray bytes;
    // The outer % 4 keeps a full row from gaining four bytes: 9 bytes get 3, 8 get none.
    for (const QByteArray &row : stored)
        bytes += row + QByteArray((4 - row.size() % 4) % 4, '\0');
    return bytes;
}

const Rows rgbOverWkr = {{R, G, B}, {W, K, R}};
// Bottom row W K R, then R G B, each pixel as blue, green, red: 9 bytes and 3 of padding per row,
// 24 in all.
const QByteArray bgrRows = rows({bytesOf({0xff, 0xff, 0xff, 0, 0, 0, 0, 0, 0xff}),
                                 bytesOf({0, 0, 0xff, 0, 0xff, 0, 0xff, 0, 0})});

std::vector<Sample> samples()
{
    std::vector<Sample> list;
    list.push_back({"24 bits", bitmapFile(infoHeader({}), bgrRows), rgbOverWkr});
    list.push_back({"24 bits stored top row first",
                    bitmapFile(infoHeader({.height = -2}),
                               rows({bytesOf({0, 0, 0xff, 0, 0xff, 0, 0xff, 0, 0}),
                                     bytesOf({0xff, 0xff, 0xff, 0, 0, 0, 0, 0, 0xff})})),
                    rgbOverWkr});
    // The highest bit is the leftmost pixel: 0x20 starts 001, so K K W; 0xa0 starts 101, so W K W.
    list.push_back({"1 bit", bitmapFile(infoHeader({.bits = 1}) + palette({K, W}), rows({bytesOf({0x20}), bytesOf({0xa0})})),
                    {{W, K, W}, {K, K, W}}});
    list.push_back({"4 bits",
                    bitmapFile(infoHeader({.bits = 4, .coloursUsed = 3}) + palette(rgb),
                               rows({bytesOf({0x00, 0x10}), bytesOf({0x21, 0x00})})),
                    {{B, G, R}, {R, R, G}}});
    list.push_back({"8 bits, index past the palette is black",
                    bitmapFile(infoHeader({.bits = 8, .coloursUsed = 3}) + palette(rgb),
                               rows({bytesOf({1, 1, 2}), bytesOf({2, 0, 9})})),
                    {{B, R, K}, {G, G, B}}});
    // Five bits a colour, low byte first: 0x7fff is white, 0x7c00 red, 0x03e0 green and 0x001f
    // blue; a full 31 has to widen to 255.
    list.push_back({"16 bits 5-5-5",
                    bitmapFile(infoHeader({.bits = 16}),
                               rows({bytesOf({0xff, 0x7f, 0, 0, 0, 0x7c}), bytesOf({0, 0x7c, 0xe0, 0x03, 0x1f, 0})})),
                    rgbOverWkr});
    list.push_back({"16 bits 5-6-5, masks after the header",
                    bitmapFile(infoHeader({.bits = 16, .compression = 3}) + bytesOf({0, 0xf8, 0, 0, 0xe0, 0x07, 0, 0, 0x1f, 0, 0, 0}),
                               rows({bytesOf({0xff, 0xff, 0, 0, 0, 0xf8}), bytesOf({0, 0xf8, 0xe0, 0x07, 0x1f, 0})})),
                    rgbOverWkr});
    list.push_back({"32 bits, fourth byte unused",
                    bitmapFile(infoHeader({.bits = 32}),
                               rows({bytesOf({0xff, 0xff, 0xff, 0, 0, 0, 0, 0x12, 0, 0, 0xff, 0}),
                                     bytesOf({0, 0, 0xff, 0, 0, 0xff, 0, 0, 0xff, 0, 0, 0})})),
                    rgbOverWkr});
    // The masks lie inside the 124-byte header here, and the fourth gives the alpha: 0x80 is 128.
    list.push_back({"32 bits with alpha in a version 5 header",
                    bitmapFile(infoHeader({.size = 124, .width = 2, .height = 1, .bits = 32, .compression = 3,
                                           .masks = {0x00ff0000, 0x0000ff00, 0x000000ff, 0xff000000}}),
                               bytesOf({0, 0, 0xff, 0x80, 0xff, 0, 0, 0xff})),
                    {{qRgba(255, 0, 0, 128), B}}});
    // This header has no field for the colours used, so 8 bits mean 256 entries: the three of rgb
    // and 253 black ones.
    list.push_back({"OS/2 1.x header, 8 bits, 3-byte palette",
                    bitmapFile(infoHeader({.size = 12, .bits = 8}) + palette(rgb, 3) + QByteArray(253 * 3, '\0'),
                               rows({bytesOf({1, 1, 2}), bytesOf({2, 0, 1})})),
                    {{B, R, G}, {G, G, B}}});
    list.push_back({"OS/2 2.x header of 16 bytes, 24 bits", bitmapFile(infoHeader({.size = 16}), bgrRows), rgbOverWkr});
    list.push_back({"last row without its padding", bitmapFile(infoHeader({}), bgrRows.chopped(3)), rgbOverWkr});
    // A count and an index make a run: 2, 0 is R R. 0, 0 ends the row; 0, 3 announces three
    // indices as they are, here 2, 1, 0, followed by a 0 that makes their length even; 0, 1 ends
    // the bitmap.
    list.push_back({"RLE8",
                    bitmapFile(infoHeader({.width = 4, .bits = 8, .compression = 1, .coloursUsed = 3}) + palette(rgb),
                               bytesOf({2, 0, 2, 1, 0, 0, /* next row */ 0, 3, 2, 1, 0, 0, 1, 2, 0, 1})),
                    {{B, G, R, B}, {R, R, G, G}}});
    // A run alternates the two halves of its byte: 4, 0x01 gives 0, 1, 0, 1, so R G R G.
    list.push_back({"RLE4",
                    bitmapFile(infoHeader({.width = 4, .bits = 4, .compression = 2, .coloursUsed = 3}) + palette(rgb),
                               bytesOf({4, 0x01, 0, 0, /* next row */ 0, 3, 0x21, 0x00, 1, 0x20, 0, 1})),
                    {{B, G, R, B}, {R, G, R, G}}});
    // 0, 2, 1, 1 moves one pixel right and one row up, from the bottom left to x = 1 in the top
    // row. The pixels passed over stay T.
    list.push_back({"RLE8 moving over pixels and ending early",
                    bitmapFile(infoHeader({.width = 4, .bits = 8, .compression = 1, .coloursUsed = 3}) + palette(rgb),
                               bytesOf({0, 2, 1, 1, 2, 2, 0, 1})),
                    {{T, B, B, T}, {T, T, T, T}}});
    return list;
}

class BitmapSample : public ::testing::TestWithParam<Sample> {};

TEST_P(BitmapSample, DecodesEveryPixel)
{
    const Sample &sample = GetParam();
    EXPECT_TRUE(tk::isBitmapFile(sample.file.left(32)));
    const QImage image = tk::decodeBitmap(sample.file, anyPixels);
    // Fatal, because the loops below use the image's size to index the expected rows.
    ASSERT_EQ(image.size(), QSize(sample.expected.first().size(), sample.expected.size()));
    EXPECT_GE(image.depth(), 32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            EXPECT_EQ(image.pixel(x, y), sample.expected[y][x]) << "at " << x << ", " << y;
}

INSTANTIATE_TEST_SUITE_P(All, BitmapSample, ::testing::ValuesIn(samples()),
                         [](const auto &info) { return testName(info.param.name); });

// A device-independent bitmap saved without its file header starts with its info header.
TEST(Bitmap, HeaderlessBitmapIsRecognisedAndLoaded)
{
    TempFolder folder;
    for (quint32 size : {40u, 108u, 124u}) {
        SCOPED_TRACE(size);
        const QByteArray dib = infoHeader({.size = size}) + bgrRows;
        EXPECT_TRUE(tk::isBitmapFile(dib.left(32)));
        // No file header means no pixel offset: the pixels are taken from just after the info
        // header, whatever its size.
        EXPECT_EQ(tk::decodeBitmap(dib, anyPixels).pixel(2, 0), B);

        const QString path = folder.filePath(QString("clip%1.dib").arg(size));
        ASSERT_TRUE(testsupport::writeBytes(path, dib));
        const tk::Picture picture = tk::Picture::load(path);
        ASSERT_FALSE(picture.isNull());
        EXPECT_EQ(picture.size(), QSize(3, 2));
        EXPECT_EQ(picture.image().pixel(0, 0), R);
        EXPECT_EQ(picture.image().pixel(2, 1), R);
    }
    // The palette follows the header; a palette of fewer colours than the bit count allows.
    const QByteArray paletted = infoHeader({.bits = 8, .coloursUsed = 3}) + palette(rgb) + rows({bytesOf({1, 1, 2}), bytesOf({2, 0, 1})});
    // The pixels start at 40 + 12 = 52; counting the 256 entries that 8 bits allow would go past
    // the end.
    EXPECT_EQ(tk::decodeBitmap(paletted, anyPixels).pixel(0, 0), B);
}

TEST(Bitmap, OtherContentIsNotTakenForABitmap)
{
    const QByteArray sound = infoHeader({});
    struct Row {
        const char *name;
        QByteArray head;
    };
    // Each header from infoHeader differs from a valid one in a single field. The text opens with
    // '(', byte 40, but a 32-bit size of 40 needs three zero bytes after it. The cut one ends
    // inside the compression field, bytes 16 to 19.
    const Row rows[] = {
        {"JPEG", bytesOf({0xff, 0xd8, 0xff, 0xe0, 0, 0x10, 'J', 'F', 'I', 'F', 0})},
        {"PNG", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)},
        {"text", QByteArray("(not a picture, but forty as its first byte)")},
        {"unknown header size", infoHeader({.size = 64})},
        {"two planes", infoHeader({.planes = 2})},
        {"7 bits per pixel", infoHeader({.bits = 7})},
        {"RLE8 at 24 bits", infoHeader({.compression = 1})},
        {"no width", infoHeader({.width = 0})},
        {"cut", sound.left(19)},
    };
    for (const Row &row : rows)
        EXPECT_FALSE(tk::isBitmapFile(row.head)) << row.name;
}

std::vector<Sample> damaged()
{
    // Valid by itself, 4 by 2 with three colours, so the stream appended to it is what fails.
    const QByteArray rle8 = infoHeader({.width = 4, .bits = 8, .compression = 1, .coloursUsed = 3}) + palette(rgb);
    const QByteArray whole = bitmapFile(infoHeader({}), bgrRows);
    std::vector<Sample> list;
    list.push_back({"pixel data past the end", bitmapFile(infoHeader({}), bgrRows, 0x10000), {}});
    // Three bytes of padding and one of colour are gone; losing the padding alone is accepted in
    // samples().
    list.push_back({"pixel data one byte short", whole.chopped(4), {}});
    list.push_back({"info header past the end", whole.left(40), {}});
    list.push_back({"unknown info header size", bitmapFile(infoHeader({.size = 200}), bgrRows), {}});
    // No count of colours means 256 entries, 1024 bytes, where the file holds 12.
    list.push_back({"palette past the end", bitmapFile(infoHeader({.bits = 8}), palette(rgb)), {}});
    list.push_back({"no planes", bitmapFile(infoHeader({.planes = 0}), bgrRows), {}});
    list.push_back({"no height", bitmapFile(infoHeader({.height = 0}), bgrRows), {}});
    list.push_back({"negative width", bitmapFile(infoHeader({.width = -3}), bgrRows), {}});
    list.push_back({"RLE stored top row first",
                    bitmapFile(infoHeader({.width = 4, .height = -2, .bits = 8, .compression = 1}) + palette(rgb),
                               bytesOf({4, 0, 0, 0, 4, 0, 0, 1})),
                    {}});
    list.push_back({"RLE8 run past its row", bitmapFile(rle8, bytesOf({5, 1, 0, 0, 4, 1, 0, 1})), {}});
    list.push_back({"RLE8 pixels as they are past their row", bitmapFile(rle8, bytesOf({0, 5, 1, 1, 1, 1, 1, 0, 0, 1})), {}});
    list.push_back({"RLE8 rows past the bitmap", bitmapFile(rle8, bytesOf({4, 1, 0, 0, 4, 1, 0, 0, 4, 1, 0, 1})), {}});
    list.push_back({"RLE8 moving out of the bitmap", bitmapFile(rle8, bytesOf({0, 2, 5, 0, 0, 1})), {}});
    // The stream stops after one row of two without the end code 0, 1. The sample that ends early
    // is accepted because it does carry that code.
    list.push_back({"RLE8 cut before its last row", bitmapFile(rle8, bytesOf({4, 1, 0, 0})), {}});
    list.push_back({"RLE8 pixels as they are cut", bitmapFile(rle8, bytesOf({0, 4, 1, 1})), {}});
    return list;
}

class DamagedBitmap : public ::testing::TestWithParam<Sample> {};

// What the file does not hold is never shown: the damaged bitmap is no picture at all.
TEST_P(DamagedBitmap, IsTheEmptyPicture)
{
    const QByteArray &file = GetParam().file;
    EXPECT_TRUE(tk::decodeBitmap(file, anyPixels).isNull());

    TempFolder folder;
    const QString path = folder.filePath("damaged.bmp");
    ASSERT_TRUE(testsupport::writeBytes(path, file));
    for (const QSize &shown : {QSize(71, 71), QSize()})
        EXPECT_TRUE(tk::Picture::load(path, shown).isNull());
}

INSTANTIATE_TEST_SUITE_P(All, DamagedBitmap, ::testing::ValuesIn(damaged()),
                         [](const auto &info) { return testName(info.param.name); });

TEST(Bitmap, MorePixelsThanAllowedAreRefused)
{
    const QByteArray file = bitmapFile(infoHeader({.width = 1000, .height = 1000, .bits = 1}) + palette({K, W}),
                                       QByteArray(128 * 1000, '\0'));
    // The limit is inclusive: a million pixels pass when a million are allowed, and are refused at
    // one fewer.
    EXPECT_EQ(tk::decodeBitmap(file, 1000 * 1000).size(), QSize(1000, 1000));
    EXPECT_TRUE(tk::decodeBitmap(file, 1000 * 1000 - 1).isNull());
}

// Columns of two palette colours in turn, shown in a smaller box: each shown pixel is their
// even blend, never a speckle of one colour or the other.
TEST(Bitmap, PaletteBitmapsScaleDownSmoothly)
{
    constexpr int size = 64;
    // A row is 8, 32 or 64 bytes for 1, 4 or 8 bits, so no padding is needed. 0x55 is 01010101 and
    // 0x01 the halves 0 and 1: indices 0 and 1 alternate in each format.
    const auto stripes = [](int bits) {
        QByteArray row;
        for (int x = 0; x < size * bits / 8; ++x)
            row.append(char(bits == 1 ? 0x55 : bits == 4 ? 0x01 : x % 2));
        return row.repeated(size);
    };
    // One run per pixel. The end-of-row code after the last row leaves the position just past the
    // bitmap, which must be allowed before 0, 1.
    const auto runs = [] {
        QByteArray bytes;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x)
                bytes += bytesOf({1, x % 2});
            bytes += bytesOf({0, 0});
        }
        return bytes + bytesOf({0, 1});
    };
    const QByteArray redAndBlue = palette({R, B});
    const Sample bitmaps[] = {
        {"1 bit", bitmapFile(infoHeader({.width = size, .height = size, .bits = 1}) + redAndBlue, stripes(1)), {}},
        {"4 bits", bitmapFile(infoHeader({.width = size, .height = size, .bits = 4, .coloursUsed = 2}) + redAndBlue, stripes(4)), {}},
        {"8 bits", bitmapFile(infoHeader({.width = size, .height = size, .bits = 8, .coloursUsed = 2}) + redAndBlue, stripes(8)), {}},
        {"RLE8", bitmapFile(infoHeader({.width = size, .height = size, .bits = 8, .compression = 1, .coloursUsed = 2}) + redAndBlue, runs()), {}},
        {"OS/2 1.x", bitmapFile(infoHeader({.size = 12, .width = size, .height = size, .bits = 1}) + palette({R, B}, 3), stripes(1)), {}},
    };
    TempFolder folder;
    for (const Sample &bitmap : bitmaps) {
        SCOPED_TRACE(bitmap.name);
        const QString path = folder.filePath("stripes.bmp");
        ASSERT_TRUE(testsupport::writeBytes(path, bitmap.file));
        const QImage shown = tk::Picture::load(path, QSize(16, 13)).image();
        ASSERT_EQ(shown.size(), QSize(16, 13));
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) {
                const QRgb pixel = shown.pixel(x, y);
                // Four columns, two red and two blue, fall on each shown pixel: 510 / 4 = 127.5.
                // Picking a single column would give 0 or 255, far outside the margin of 24.
                ASSERT_NEAR(qRed(pixel), 128, 24) << x << ", " << y;
                ASSERT_NEAR(qBlue(pixel), 128, 24) << x << ", " << y;
                ASSERT_EQ(qGreen(pixel), 0) << x << ", " << y;
            }
    }
}

} // namespace
