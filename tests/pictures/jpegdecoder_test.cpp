#include "platform/pictures/cellpictures.h"
#include "platform/files/filenames.h"
#include "platform/pictures/jpegdecoder.h"
#include "platform/pictures/picture.h"
#include "tests/support/testfiles.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QRandomGenerator>
#include <QTransform>
#include <gtest/gtest.h>

#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>

using testsupport::TempFolder;
using testsupport::near;
using tk::Picture;

namespace {

constexpr qint64 noLimit = qint64(1) << 40;

// An upright picture no turn or mirror leaves unchanged: four quarters of four colours.
const QColor topLeft = Qt::red;
const QColor topRight = Qt::green;
const QColor bottomLeft = Qt::blue;
const QColor bottomRight = Qt::yellow;

QImage quarters(const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    const int halfWidth = size.width() / 2;
    const int halfHeight = size.height() / 2;
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixelColor(x, y, y < halfHeight ? (x < halfWidth ? topLeft : topRight)
                                                     : (x < halfWidth ? bottomLeft : bottomRight));
    return image;
}

// Whether `image` shows the four quarters upright, looking at the middle of each quarter.
void expectQuarters(const QImage &image)
{
    ASSERT_FALSE(image.isNull());
    const int w = image.width();
    const int h = image.height();
    EXPECT_TRUE(near(image.pixel(w / 4, h / 4), topLeft)) << qPrintable(QColor(image.pixel(w / 4, h / 4)).name());
    EXPECT_TRUE(near(image.pixel(w * 3 / 4, h / 4), topRight));
    EXPECT_TRUE(near(image.pixel(w / 4, h * 3 / 4), bottomLeft));
    EXPECT_TRUE(near(image.pixel(w * 3 / 4, h * 3 / 4), bottomRight));
}

QByteArray jpegOf(const QImage &image, bool progressive = false)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "JPEG");
    writer.setQuality(95);
    writer.setProgressiveScanWrite(progressive);
    EXPECT_TRUE(writer.write(image));
    return buffer.data();
}

// How a camera stores the upright picture for each EXIF orientation: the inverse of the turn
// the tag asks for.
QImage storedFor(const QImage &upright, int orientation)
{
    const QImage right = upright.transformed(QTransform().rotate(90));
    const QImage left = upright.transformed(QTransform().rotate(270));
    switch (orientation) {
    case 2: return upright.mirrored(true, false);
    case 3: return upright.mirrored(true, true);
    case 4: return upright.mirrored(false, true);
    case 5: return right.mirrored(true, false);     // rows and columns exchanged
    case 6: return left;                            // turned 90° clockwise to be seen
    case 7: return right.mirrored(false, true);     // exchanged across the other diagonal
    case 8: return right;                           // turned 90° anticlockwise to be seen
    default: return upright;
    }
}

tk::jpeg::Decoded decodeBytes(const QByteArray &bytes, const QSize &wanted = QSize(), qint64 maxDecoded = noLimit,
                              qint64 maxMemory = noLimit)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return tk::jpeg::decode(buffer, [&](const QSize &) { return wanted; }, noLimit, maxDecoded, maxMemory);
}

// `jpeg` with the size its frame header declares replaced by `declared`.
QByteArray declaring(QByteArray jpeg, const QSize &declared)
{
    for (const char *frameMarker : {"\xff\xc0", "\xff\xc2"}) {
        const qsizetype frame = jpeg.indexOf(frameMarker);
        if (frame < 0)
            continue;
        jpeg[frame + 5] = char(declared.height() >> 8);
        jpeg[frame + 6] = char(declared.height() & 0xff);
        jpeg[frame + 7] = char(declared.width() >> 8);
        jpeg[frame + 8] = char(declared.width() & 0xff);
    }
    return jpeg;
}

// Every EXIF orientation turns the stored picture upright, at its own size and in a cell, and
// as Qt's reader turns it.
TEST(JpegDecoder, EveryExifOrientationIsTurnedUpright)
{
    const QImage upright = quarters(QSize(64, 32));
    TempFolder folder;
    for (int orientation = 1; orientation <= 8; ++orientation) {
        SCOPED_TRACE(orientation);
        const QString path = folder.filePath(QString("o%1.jpg").arg(orientation));
        const QByteArray stored = jpegOf(storedFor(upright, orientation));
        ASSERT_TRUE(testsupport::writeBytes(path, testsupport::withExifOrientation(stored, orientation)));

        EXPECT_EQ(Picture::ownSize(path), QSize(64, 32));
        const Picture own = Picture::load(path, QSize());
        EXPECT_EQ(own.size(), QSize(64, 32));
        EXPECT_EQ(own.image().size(), QSize(64, 32));
        expectQuarters(own.image());

        const Picture inCell = Picture::load(path, QSize(40, 40));
        EXPECT_EQ(inCell.size(), QSize(64, 32));
        EXPECT_EQ(inCell.image().size(), QSize(40, 40));
        expectQuarters(inCell.image());

        QImageReader reader(path);
        reader.setAutoTransform(true);
        expectQuarters(reader.read());
    }
}

// The decoder scales by the fewest eighths that still cover the size wanted, in the stored
// picture's directions; the picture's own size is reported upright.
TEST(JpegDecoder, DecodesAtTheSmallestEighthThatCoversTheSizeWanted)
{
    struct Row {
        const char *name;
        int orientation;
        QSize wanted;
        QSize decoded;
    };
    const Row rows[] = {
        {"an eighth covers it", 1, QSize(100, 75), QSize(100, 75)},
        {"one pixel more: two eighths", 1, QSize(101, 75), QSize(200, 150)},
        {"covered in one direction only", 1, QSize(40, 140), QSize(200, 150)},
        {"larger than the picture: whole", 1, QSize(1000, 1000), QSize(800, 600)},
        {"no size: whole", 1, QSize(), QSize(800, 600)},
        {"turned: wanted upright", 6, QSize(75, 100), QSize(75, 100)},
        {"turned, one more pixel across", 6, QSize(76, 100), QSize(150, 200)},
    };
    const QByteArray plain = jpegOf(quarters(QSize(800, 600)));
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const tk::jpeg::Decoded decoded = decodeBytes(testsupport::withExifOrientation(plain, row.orientation), row.wanted);
        EXPECT_EQ(decoded.ownSize, row.orientation == 6 ? QSize(600, 800) : QSize(800, 600));
        EXPECT_EQ(decoded.image.size(), row.decoded);
    }

    // Past the decode limit fewer eighths are taken, and past the stored limit none.
    EXPECT_EQ(decodeBytes(plain, QSize(800, 600), 200 * 150).image.size(), QSize(200, 150));
    QBuffer buffer;
    buffer.setData(plain);
    buffer.open(QIODevice::ReadOnly);
    EXPECT_TRUE(
        tk::jpeg::decode(buffer, [](const QSize &) { return QSize(); }, 800 * 600 - 1, noLimit, noLimit).image.isNull());
}

TEST(JpegDecoder, GreyscaleComesOutGrey)
{
    QImage grey(80, 40, QImage::Format_Grayscale8);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 80; ++x)
            grey.scanLine(y)[x] = x < 40 ? 40 : 210;
    const QByteArray bytes = jpegOf(grey);
    const tk::jpeg::Decoded decoded = decodeBytes(bytes);
    ASSERT_EQ(decoded.image.size(), QSize(80, 40));
    EXPECT_TRUE(near(decoded.image.pixel(10, 20), QColor(40, 40, 40), 8));
    EXPECT_TRUE(near(decoded.image.pixel(70, 20), QColor(210, 210, 210), 8));
}

// A four-colour JPEG written by libjpeg itself, with the Adobe segment its writer adds and the
// inks stored inverted, as Adobe's programs store them; `space` is CMYK or YCCK.
QByteArray fourColourJpeg(J_COLOR_SPACE space, const QSize &size)
{
    struct Errors {
        jpeg_error_mgr mgr;
        std::jmp_buf jump;
    };
    jpeg_compress_struct info {};
    Errors errors {};
    info.err = jpeg_std_error(&errors.mgr);
    errors.mgr.error_exit = [](j_common_ptr common) { std::longjmp(reinterpret_cast<Errors *>(common->err)->jump, 1); };
    unsigned char *out = nullptr;
    unsigned long outSize = 0;
    // Left half red ink (magenta and yellow), right half blue (cyan and magenta), stored inverted.
    std::vector<JSAMPLE> row(std::size_t(size.width()) * 4);
    for (int x = 0; x < size.width(); ++x) {
        const bool left = x < size.width() / 2;
        const JSAMPLE ink[4] = {JSAMPLE(left ? 0 : 255), 255, JSAMPLE(left ? 255 : 0), 0};
        for (int c = 0; c < 4; ++c)
            row[std::size_t(x) * 4 + std::size_t(c)] = JSAMPLE(255 - ink[c]);
    }
    bool written = false;
    if (setjmp(errors.jump) == 0) {
        jpeg_create_compress(&info);
        jpeg_mem_dest(&info, &out, &outSize);
        info.image_width = JDIMENSION(size.width());
        info.image_height = JDIMENSION(size.height());
        info.input_components = 4;
        info.in_color_space = JCS_CMYK;
        jpeg_set_defaults(&info);
        jpeg_set_colorspace(&info, space);
        jpeg_set_quality(&info, 95, TRUE);
        jpeg_start_compress(&info, TRUE);
        JSAMPROW line = row.data();
        while (info.next_scanline < info.image_height)
            jpeg_write_scanlines(&info, &line, 1);
        jpeg_finish_compress(&info);
        written = true;
    }
    jpeg_destroy_compress(&info);
    const QByteArray bytes = written ? QByteArray(reinterpret_cast<const char *>(out), qsizetype(outSize)) : QByteArray();
    std::free(out);
    return bytes;
}

TEST(JpegDecoder, FourColourPicturesAreConverted)
{
    for (const J_COLOR_SPACE space : {JCS_CMYK, JCS_YCCK}) {
        SCOPED_TRACE(space == JCS_CMYK ? "CMYK" : "YCCK");
        const QByteArray bytes = fourColourJpeg(space, QSize(96, 48));
        ASSERT_FALSE(bytes.isEmpty());
        const tk::jpeg::Decoded decoded = decodeBytes(bytes, QSize(24, 12));
        ASSERT_EQ(decoded.image.size(), QSize(24, 12));
        EXPECT_TRUE(near(decoded.image.pixel(4, 6), Qt::red));
        EXPECT_TRUE(near(decoded.image.pixel(20, 6), Qt::blue));
    }
}

TEST(JpegDecoder, ProgressiveFileIsDecoded)
{
    const QByteArray bytes = jpegOf(quarters(QSize(320, 240)), true);
    ASSERT_TRUE(bytes.contains("\xff\xc2")); // a progressive frame
    TempFolder folder;
    const QString path = folder.filePath("progressive.jpg");
    ASSERT_TRUE(testsupport::writeBytes(path, bytes));
    const Picture picture = Picture::load(path, QSize(50, 50));
    EXPECT_EQ(picture.size(), QSize(320, 240));
    EXPECT_EQ(picture.image().size(), QSize(50, 50));
    expectQuarters(picture.image());
    EXPECT_EQ(decodeBytes(bytes, QSize(40, 30)).image.size(), QSize(40, 30));
}

// A file cut in its pixels shows the rows it holds, the rest filled as the decoder fills them,
// as Qt's reader shows it; a progressive one cut short shows its first scans.
TEST(JpegDecoder, CutFileShowsWhatWasDecoded)
{
    TempFolder folder;
    for (const bool progressive : {false, true}) {
        SCOPED_TRACE(progressive ? "progressive" : "baseline");
        const QByteArray whole = jpegOf(quarters(QSize(400, 300)), progressive);
        const QString path = folder.filePath("cut.jpg");
        ASSERT_TRUE(testsupport::writeBytes(path, whole.left(whole.size() * 6 / 10)));
        const Picture own = Picture::load(path, QSize());
        ASSERT_FALSE(own.isNull());
        EXPECT_EQ(own.size(), QSize(400, 300));
        EXPECT_TRUE(near(own.image().pixel(50, 20), topLeft));
        EXPECT_TRUE(near(own.image().pixel(350, 20), topRight));
        QImageReader reader(path);
        const QImage byQt = reader.read();
        ASSERT_EQ(byQt.size(), own.image().size());
        EXPECT_TRUE(near(own.image().pixel(200, 295), QColor(byQt.pixel(200, 295)), 8));
        EXPECT_EQ(Picture::load(path, QSize(40, 40)).image().size(), QSize(40, 40));
        // The decoder tells a cut stream from a whole one.
        EXPECT_FALSE(decodeBytes(whole.left(whole.size() * 6 / 10)).whole);
        EXPECT_TRUE(decodeBytes(whole).whole);
    }
}

// An orientation given by the caller replaces the stream's own: a preview is turned as its
// photo is, whatever it says itself.
TEST(JpegDecoder, AGivenOrientationReplacesTheStreams)
{
    const QImage upright = quarters(QSize(160, 120));
    for (const int orientation : {1, 3, 6, 8}) {
        SCOPED_TRACE(orientation);
        // The stream says 3 (upside down), which the given orientation overrides.
        const QByteArray bytes = testsupport::withExifOrientation(jpegOf(storedFor(upright, orientation)), 3);
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        const tk::jpeg::Decoded decoded = tk::jpeg::decode(
            buffer, [](const QSize &) { return QSize(); }, noLimit, noLimit, noLimit, orientation);
        EXPECT_EQ(decoded.ownSize, QSize(160, 120));
        expectQuarters(decoded.image);
    }
}

// Damaged files give the empty picture or a picture of their size, never a crash (the suite
// runs under AddressSanitizer) and never an end of the process.
TEST(JpegDecoder, DamagedFilesFailCleanly)
{
    const QByteArray good = jpegOf(quarters(QSize(160, 120)));
    const qsizetype scan = good.indexOf("\xff\xda");
    ASSERT_GT(scan, 0);
    QRandomGenerator random(1234);
    QByteArray noise(4000, 0);
    for (char &byte : noise)
        byte = char(random.bounded(256));

    struct Row {
        const char *name;
        QByteArray bytes;
        bool empty;
    };
    QByteArray zeroWidth = good;
    const qsizetype frame = good.indexOf("\xff\xc0");
    zeroWidth[frame + 7] = 0;
    zeroWidth[frame + 8] = 0;
    QByteArray noisyScan = good;
    noisyScan.replace(scan + 20, 600, noise.left(600));
    QByteArray noisyTables = good;
    noisyTables.replace(4, scan - 8, noise.left(scan - 8));
    const Row rows[] = {
        {"start marker then noise", QByteArray("\xff\xd8\xff", 3) + noise, true},
        {"start marker only", QByteArray("\xff\xd8\xff", 3), true},
        {"cut inside the header", good.left(scan / 2), true},
        {"cut right after the header", good.left(scan + 14), false},
        {"zero width", zeroWidth, true},
        {"noise in the tables", noisyTables, true},
        {"noise in the pixels", noisyScan, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const tk::jpeg::Decoded decoded = decodeBytes(row.bytes, QSize(40, 30));
        QBuffer header;
        header.setData(row.bytes);
        header.open(QIODevice::ReadOnly);
        const QSize own = tk::jpeg::ownSize(header, noLimit);
        EXPECT_TRUE(own == QSize(160, 120) || !own.isValid()) << own.width() << " x " << own.height();
        if (row.empty) {
            EXPECT_TRUE(decoded.image.isNull());
        } else {
            ASSERT_FALSE(decoded.image.isNull());
            EXPECT_EQ(decoded.image.size(), QSize(40, 30));
        }
    }
}

// A JPEG whose pixels are all there but whose structure breaks after them (a second frame
// header before the end): Qt's reader refuses it; the cell, the zoom window and printing all
// show it, as one decoder.
TEST(JpegDecoder, DamagedAfterItsPixelsShowsTheSameEverywhere)
{
    TempFolder folder;
    const QString path = folder.filePath("abimee.jpg");
    const QByteArray good = jpegOf(quarters(QSize(64, 32)));
    const qsizetype frame = good.indexOf("\xff\xc0");
    const QByteArray frameHeader = good.mid(frame, 2 + (uchar(good[frame + 2]) << 8 | uchar(good[frame + 3])));
    ASSERT_TRUE(testsupport::writeBytes(path, good.left(good.size() - 2) + frameHeader + "\xff\xd9"));
    QImageReader reader(path);
    ASSERT_TRUE(reader.read().isNull()) << "the fixture is one Qt's reader refuses";

    expectQuarters(Picture::load(path, QSize(32, 32)).image());
    EXPECT_EQ(Picture::load(path, QSize(1, 1)).size(), QSize(64, 32));
    const Picture zoomed = Picture::load(path, QSize(128, 64));
    expectQuarters(zoomed.image());
    expectQuarters(zoomed.render(QSize(256, 128)));
}

// A progressive frame keeps every coefficient of the picture in memory whatever the output
// scale: past the decoder's memory bound it gives no picture, before taking the memory.
TEST(JpegDecoder, ProgressiveFrameOverTheMemoryBoundIsRefused)
{
    const QByteArray progressive = jpegOf(quarters(QSize(800, 600)), true);
    // 800 × 600 in 4:2:0 colours: 100 × 75 + 2 × 50 × 38 blocks of 128 bytes, 1.4 MB.
    EXPECT_TRUE(decodeBytes(progressive, QSize(100, 75), noLimit, 1024 * 1024).image.isNull());
    EXPECT_EQ(decodeBytes(progressive, QSize(100, 75), noLimit, 4 * 1024 * 1024).image.size(), QSize(100, 75));
}

// A few hundred bytes declaring 16384 × 16384 in a progressive frame would take 1.5 GB: every
// way a JPEG is read (cell, zoom, print, thumbnail) gives no picture. A baseline frame needs
// no such buffer and shows the grey its missing data gives.
TEST(JpegDecoder, ProgressiveMemoryBombGivesNoPicture)
{
    TempFolder folder;
    const QString bomb = folder.filePath("bombe.jpg");
    const QByteArray bytes = declaring(jpegOf(quarters(QSize(16, 16)), true), QSize(16384, 16384));
    ASSERT_LT(bytes.size(), 1000);
    ASSERT_TRUE(testsupport::writeBytes(bomb, bytes));
    EXPECT_EQ(Picture::ownSize(bomb), QSize(16384, 16384));
    EXPECT_TRUE(Picture::load(bomb, QSize(71, 71)).isNull());
    EXPECT_TRUE(Picture::load(bomb, QSize(1, 1)).isNull());
    EXPECT_TRUE(Picture::load(bomb, QSize(500, 500)).isNull());
    EXPECT_TRUE(Picture::loadWithin(bomb, QSize(256, 256)).isNull());
    EXPECT_TRUE(tk::loadCellPicture(bomb, QSize(71, 71)).isNull());

    const QString baseline = folder.filePath("grande.jpg");
    ASSERT_TRUE(testsupport::writeBytes(baseline, declaring(jpegOf(quarters(QSize(16, 16))), QSize(16384, 16384))));
    EXPECT_EQ(Picture::load(baseline, QSize(71, 71)).size(), QSize(16384, 16384));
}

// A file that starts with the start-of-image marker and then strays before its next marker
// is a JPEG to libjpeg and to Qt's reader: it goes through the bounded decoder too.
TEST(JpegDecoder, StrayBytesAfterTheStartMarkerStillUseTheBoundedDecoder)
{
    TempFolder folder;
    const QString path = folder.filePath("bombe.jpg");
    QByteArray bytes = declaring(jpegOf(quarters(QSize(16, 16)), true), QSize(16384, 16384));
    bytes.insert(2, QByteArray("\0\0", 2));
    ASSERT_TRUE(testsupport::writeBytes(path, bytes));
    EXPECT_TRUE(Picture::load(path, QSize(500, 500)).isNull());

    QByteArray small = jpegOf(quarters(QSize(64, 32)));
    small.insert(2, QByteArray("\0\0", 2));
    ASSERT_TRUE(testsupport::writeBytes(path, small));
    expectQuarters(Picture::load(path, QSize(64, 32)).image());
}

QByteArray exifSegment(const QByteArray &tiff)
{
    return QByteArray("Exif\0\0", 6) + tiff;
}

// A big-endian TIFF header whose first directory is at `directory` and holds `entries`
// entries, followed by `body`.
QByteArray tiffWith(quint32 directory, quint16 entries, const QByteArray &body)
{
    QByteArray tiff("MM\x00\x2a", 4);
    for (int shift : {24, 16, 8, 0})
        tiff.append(char(directory >> shift));
    tiff.append(char(entries >> 8)).append(char(entries & 0xff));
    return tiff + body;
}

// One big-endian directory entry.
QByteArray entry(quint16 tag, quint16 type, quint32 count, quint16 value)
{
    QByteArray bytes;
    bytes.append(char(tag >> 8)).append(char(tag)).append(char(type >> 8)).append(char(type));
    for (int shift : {24, 16, 8, 0})
        bytes.append(char(count >> shift));
    bytes.append(char(value >> 8)).append(char(value)).append(2, char(0));
    return bytes;
}

// The EXIF segment comes from the file: every offset and count in it is checked against it.
TEST(JpegDecoder, ExifOrientationIsReadSafely)
{
    const QByteArray six = entry(0x0112, 3, 1, 6);
    QByteArray littleEndian("II\x2a\x00\x08\x00\x00\x00\x01\x00", 10);
    littleEndian += QByteArray("\x12\x01\x03\x00\x01\x00\x00\x00\x08\x00\x00\x00", 12);
    struct Row {
        const char *name;
        QByteArray segment;
        int orientation;
    };
    const Row rows[] = {
        {"big-endian", exifSegment(tiffWith(8, 1, six)), 6},
        {"little-endian", exifSegment(littleEndian), 8},
        {"tag after another", exifSegment(tiffWith(8, 2, entry(0x010f, 2, 4, 0) + six)), 6},
        {"not EXIF", QByteArray("http://ns.adobe.com/xap/1.0/") + six, 1},
        {"header only", QByteArray("Exif\0\0", 6), 1},
        {"TIFF header cut", exifSegment(QByteArray("MM\x00", 3)), 1},
        {"unknown byte order", exifSegment(QByteArray("XX\x00\x2a\x00\x00\x00\x08\x00\x00", 10)), 1},
        {"wrong magic", exifSegment(QByteArray("MM\x00\x2b\x00\x00\x00\x08\x00\x00", 10)), 1},
        {"directory past the end", exifSegment(tiffWith(0x7fffffff, 1, six)), 1},
        {"directory at the very end", exifSegment(tiffWith(8 + 2 + 12 - 1, 1, six)), 1},
        {"directory inside the header", exifSegment(tiffWith(2, 1, six)), 1},
        {"largest offset", exifSegment(tiffWith(0xffffffff, 1, six)), 1},
        {"more entries than the segment holds", exifSegment(tiffWith(8, 0xffff, six)), 1},
        {"entry cut", exifSegment(tiffWith(8, 1, six.left(9))), 1},
        {"orientation of another type", exifSegment(tiffWith(8, 1, entry(0x0112, 4, 1, 6))), 1},
        {"several orientation values", exifSegment(tiffWith(8, 1, entry(0x0112, 3, 0xffffffff, 6))), 1},
        {"orientation out of range", exifSegment(tiffWith(8, 1, entry(0x0112, 3, 1, 9))), 1},
        {"orientation zero", exifSegment(tiffWith(8, 1, entry(0x0112, 3, 1, 0))), 1},
        // The next directory points back at the first: a reader following the chain would loop.
        {"chain looping on itself", exifSegment(tiffWith(8, 1, entry(0x010f, 2, 4, 0) + QByteArray("\0\0\0\x08", 4))), 1},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(tk::jpeg::exifOrientation(row.segment), row.orientation);
    }

    // Such a segment in a file: the picture is shown as stored.
    TempFolder folder;
    const QString path = folder.filePath("hostile.jpg");
    const QByteArray segment = exifSegment(tiffWith(0xfffffff0, 0xffff, six));
    QByteArray bytes = jpegOf(quarters(QSize(64, 32)));
    const int length = int(segment.size()) + 2;
    bytes.insert(2, QByteArray("\xff\xe1", 2) + char(length >> 8) + char(length & 0xff) + segment);
    ASSERT_TRUE(testsupport::writeBytes(path, bytes));
    const Picture picture = Picture::load(path, QSize(32, 32));
    EXPECT_EQ(picture.size(), QSize(64, 32));
    expectQuarters(picture.image());
}

// The file is opened by the bytes of its name, whatever they are.
TEST(JpegDecoder, NameThatIsNotUtf8)
{
    TempFolder folder;
    const QString path = tk::fromFileName(tk::toFileName(folder.path()) + "/caf\xe9 \xff.jpg");
    ASSERT_TRUE(testsupport::writeBytes(path, jpegOf(quarters(QSize(64, 32)))));
    const Picture picture = Picture::load(path, QSize(32, 32));
    EXPECT_EQ(picture.filePath(), path);
    EXPECT_EQ(picture.size(), QSize(64, 32));
    expectQuarters(picture.image());
    expectQuarters(tk::loadCellPicture(path, QSize(16, 16)).image());
}

} // namespace
