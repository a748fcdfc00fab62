/*
 * Exercises Picture on real files: tests that need input write it through testsupport into a
 * TempFolder of their own, load it, then check size(), the held pixels and fresh renders.
 * Malformed files start as valid small ones whose header fields are overwritten or whose bytes are
 * cut, and a table of bad inputs runs through one parameterised test. Test pictures have a red
 * left half and a cyan right half, so sampling one point on either side shows orientation,
 * mirroring and scaling at once. Metafiles are checked the same way with red against white.
 */
#include "platform/pictures/picture.h"
#include "tests/support/testfiles.h"

#include <QFile>
#include <QDir>
#include <QPainter>
#include <gtest/gtest.h>

#include <ostream>
#include <sys/stat.h>

using testsupport::TempFolder;
using testsupport::near;
using tk::Picture;

namespace {

// Square on purpose of the checks: pictures of other proportions are expected to fill it exactly,
// so 800 x 600 comes out as 71 x 71 rather than 71 x 53. The middle is at 35.5, so x = 10 and x =
// 60 fall in different halves.
const QSize cell(71, 71);

// Most significant byte first, as JPEG headers store numbers: 60000 is 0xEA60 and is written as EA
// 60. It overwrites in place, so both `at` and `at + 1` must lie inside the array, and bits above
// the sixteenth are dropped.
void putBig16(QByteArray &bytes, qsizetype at, int value)
{
    bytes[at] = char(value >> 8);
    bytes[at + 1] = char(value & 0xff);
}

// Least significant byte first, as BMP, GIF, icon and metafile headers store numbers: 60000
// becomes 60 EA.
void putLittle16(QByteArray &bytes, qsizetype at, int value)
{
    bytes[at] = char(value & 0xff);
    bytes[at + 1] = char(value >> 8);
}

// Writes the low half, then the high half. Negative values come out in two's complement: -16 gives
// F0 FF from the masked low half and FF FF from the shifted high half, which is what the negative
// width case relies on.
void putLittle32(QByteArray &bytes, qsizetype at, int value)
{
    putLittle16(bytes, at, value & 0xffff);
    putLittle16(bytes, at + 2, value >> 16);
}

// A small real JPEG whose frame header declares width × height.
QByteArray jpegDeclaring(const TempFolder &folder, int width, int height)
{
    const QString path = folder.filePath("small.jpg");
    EXPECT_TRUE(testsupport::writeJpeg(path, 16, 16));
    QByteArray bytes = testsupport::readBytes(path);
    // FF C0 is the marker of a baseline frame header. After its two bytes come a two-byte length
    // and a one-byte precision, so the height sits at +5 and the width at +7, height first. The
    // compressed data still describes 16 x 16 pixels.
    const qsizetype frame = bytes.indexOf("\xff\xc0");
    EXPECT_GT(frame, 0);
    putBig16(bytes, frame + 5, height);
    putBig16(bytes, frame + 7, width);
    return bytes;
}

QByteArray bmpDeclaring(const TempFolder &folder, int width, int height)
{
    const QString path = folder.filePath("small.bmp");
    EXPECT_TRUE(testsupport::writeImage(path, "BMP", 16, 16));
    QByteArray bytes = testsupport::readBytes(path);
    // The file header takes 14 bytes and the info header opens with its own four-byte size, which
    // puts the width at 18 and the height at 22.
    putLittle32(bytes, 18, width);
    putLittle32(bytes, 22, height);
    return bytes;
}

QByteArray gifDeclaring(const TempFolder &folder, int width, int height)
{
    const QString path = folder.filePath("small.gif");
    EXPECT_TRUE(testsupport::writeGif(path, QSize(4, 4), {Qt::red}));
    QByteArray bytes = testsupport::readBytes(path);
    putLittle16(bytes, 6, width);  // logical screen
    putLittle16(bytes, 8, height);
    // 0x2C introduces an image block; its left and top positions take four bytes, so the width is
    // at +5 and the height at +7. The first such byte in the file is taken, so a dimension written
    // above that contains 0x2C, such as 44, would be found instead. 60000 (60 EA) does not.
    const qsizetype image = bytes.indexOf(char(0x2c));
    putLittle16(bytes, image + 5, width);
    putLittle16(bytes, image + 7, height);
    return bytes;
}

// Leaves some.jpg behind and replaces it on the next call with the same folder, so callers store
// their altered bytes under another name.
QByteArray someJpeg(const TempFolder &folder, int width, int height)
{
    const QString path = folder.filePath("some.jpg");
    EXPECT_TRUE(testsupport::writeJpeg(path, width, height));
    return testsupport::readBytes(path);
}

// The name serves both as the printed value and, after replacement of its punctuation, as the
// test's name, so it must stay unique. `make` is a plain function pointer, so the lambdas below
// cannot capture anything and get the folder as an argument.
struct BadInput {
    const char *name;
    // Makes the file or thing to load in `folder` and gives its path.
    QString (*make)(const TempFolder &folder);
};

const BadInput badInputs[] = {
    {"missing file", [](const TempFolder &f) { return f.filePath("none.jpg"); }},
    {"zero-byte file",
     [](const TempFolder &f) {
         testsupport::writeBytes(f.filePath("empty.jpg"), {});
         return f.filePath("empty.jpg");
     }},
    {"text named .jpg",
     [](const TempFolder &f) {
         // Repeated to 1050 bytes, so that the content is what gets it refused and not a length
         // too short for a header.
         testsupport::writeBytes(f.filePath("text.jpg"), QByteArray("not a picture at all\n").repeated(50));
         return f.filePath("text.jpg");
     }},
    {"JPEG cut inside its header",
     [](const TempFolder &f) {
         testsupport::writeBytes(f.filePath("cut.jpg"), someJpeg(f, 64, 48).left(40));
         return f.filePath("cut.jpg");
     }},
    {"BMP cut inside its header",
     [](const TempFolder &f) {
         testsupport::writeImage(f.filePath("whole.bmp"), "BMP", 64, 48);
         // Twenty bytes hold the 14-byte file header and six bytes of the info header, ending
         // halfway through the width field at 18 to 21.
         testsupport::writeBytes(f.filePath("cut.bmp"), testsupport::readBytes(f.filePath("whole.bmp")).left(20));
         return f.filePath("cut.bmp");
     }},
    {"directory named x.jpg",
     [](const TempFolder &f) {
         QDir(f.path()).mkdir("x.jpg");
         return f.filePath("x.jpg");
     }},
    {"FIFO named x.jpg",
     [](const TempFolder &f) {
         const QString path = f.filePath("x.jpg");
         // Opening a FIFO for reading normally blocks until someone opens it for writing, and
         // nobody does here: a load that opened it that way would hang the test instead of failing
         // it. mkfifo takes the path in the file system's encoding, hence encodeName.
         EXPECT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
         return path;
     }},
    {"symbolic link to /dev/zero",
     [](const TempFolder &f) {
         // This device never reaches an end of file, so a load that read everything first would
         // not return.
         QFile::link("/dev/zero", f.filePath("zero.jpg"));
         return f.filePath("zero.jpg");
     }},
    {"symbolic link to /dev/null",
     [](const TempFolder &f) {
         // Reads as empty like the zero-byte file, but through a device instead of a regular file.
         QFile::link("/dev/null", f.filePath("null.bmp"));
         return f.filePath("null.bmp");
     }},
    {"JPEG declaring 60000 x 60000",
     [](const TempFolder &f) {
         // 60000 still fits the 16-bit fields, so the header is well formed, but 3.6 billion
         // pixels at four bytes each would need 14.4 GB. Unlike the 8000 x 6000 photo below, this
         // must be refused even when a small shown size is asked for.
         testsupport::writeBytes(f.filePath("huge.jpg"), jpegDeclaring(f, 60000, 60000));
         return f.filePath("huge.jpg");
     }},
    {"BMP declaring 60000 x 60000",
     [](const TempFolder &f) {
         testsupport::writeBytes(f.filePath("huge.bmp"), bmpDeclaring(f, 60000, 60000));
         return f.filePath("huge.bmp");
     }},
    {"GIF declaring 60000 x 60000",
     [](const TempFolder &f) {
         testsupport::writeBytes(f.filePath("huge.gif"), gifDeclaring(f, 60000, 60000));
         return f.filePath("huge.gif");
     }},
    {"BMP declaring a negative width",
     [](const TempFolder &f) {
         // A BMP may have a negative height, meaning rows stored from the top down; a negative
         // width has no such meaning.
         testsupport::writeBytes(f.filePath("negative.bmp"), bmpDeclaring(f, -16, 16));
         return f.filePath("negative.bmp");
     }},
};

// GoogleTest finds this through argument-dependent lookup, so it must stay in the namespace of
// BadInput. Without it a failure would print the struct's raw bytes.
void PrintTo(const BadInput &input, std::ostream *out)
{
    *out << input.name;
}

class PictureBadInput : public ::testing::TestWithParam<BadInput> {};

TEST_P(PictureBadInput, GivesTheEmptyPicture)
{
    TempFolder folder;
    const QString path = GetParam().make(folder);
    // The input is made once and loaded twice, with a fixed shown size and with the invalid
    // QSize(), so neither kind of request gets past the checks.
    for (const QSize &shown : {cell, QSize()}) {
        const Picture picture = Picture::load(path, shown);
        EXPECT_TRUE(picture.isNull());
        EXPECT_TRUE(picture.image().isNull());
        // An invalid size is asked for, not merely an empty one: QSize(0, 0) counts as valid and
        // would fail here.
        EXPECT_FALSE(picture.size().isValid());
        // render() can go back to the file, so a refused file must stay refused there too.
        EXPECT_TRUE(picture.render(QSize(300, 300)).isNull());
    }
}

INSTANTIATE_TEST_SUITE_P(All, PictureBadInput, ::testing::ValuesIn(badInputs),
                         [](const auto &info) {
                             std::string name;
                             // Parameterised test names may hold only letters, digits and
                             // underscores: "zero-byte file" becomes zero_byte_file. The cast is
                             // needed because isalnum is undefined for negative char values.
                             for (const char *c = info.param.name; *c; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

TEST(Picture, EmptyPictureHasNothing)
{
    const Picture picture;
    EXPECT_TRUE(picture.isNull());
    EXPECT_TRUE(picture.filePath().isEmpty());
    EXPECT_FALSE(picture.size().isValid());
    EXPECT_TRUE(picture.render(cell).isNull());
}

// Formats are told from the content: a bitmap named .dib, a JPEG named .bmp, a GIF named .jpg.
TEST(Picture, FormatComesFromTheContent)
{
    TempFolder folder;
    struct Row {
        const char *name;
        const char *format;
    };
    for (const Row &row : {Row{"bitmap.dib", "BMP"}, Row{"photo.bmp", "JPEG"}, Row{"plain.dib", "BMP"}}) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(testsupport::writeImage(folder.filePath(row.name), row.format, 40, 30, Qt::red));
        const Picture picture = Picture::load(folder.filePath(row.name));
        ASSERT_FALSE(picture.isNull());
        EXPECT_EQ(picture.filePath(), folder.filePath(row.name));
        EXPECT_EQ(picture.size(), QSize(40, 30));
        EXPECT_EQ(picture.image().size(), QSize(40, 30));
        // The halves meet at x = 20. Points 5 and 35 keep clear of that edge, where JPEG
        // compression mixes the colours, and near() allows for small changes elsewhere.
        EXPECT_TRUE(near(picture.image().pixel(5, 15), Qt::red));
        EXPECT_TRUE(near(picture.image().pixel(35, 15), Qt::cyan));
    }
    ASSERT_TRUE(testsupport::writeGif(folder.filePath("anim.jpg"), QSize(20, 10), {Qt::green}));
    EXPECT_EQ(Picture::load(folder.filePath("anim.jpg")).size(), QSize(20, 10));
}

// The stored picture has its left half red; the orientation tag says how to turn it upright.
TEST(Picture, ExifOrientationTurnsThePictureUpright)
{
    struct Row {
        int orientation;
        QSize upright;
        QPoint red;  // a point of the upright picture that comes from the stored left half
        QPoint cyan; // one from the stored right half
    };
    // For orientation 6, the stored 40 x 20 picture turns clockwise: its left edge becomes the
    // top, so red, stored around (5, 10), ends up around (10, 5) of a 20 x 40 picture. Width and
    // height swap for 6 and 8 only.
    const Row rows[] = {
        {1, QSize(40, 20), QPoint(5, 10), QPoint(35, 10)},
        {3, QSize(40, 20), QPoint(35, 10), QPoint(5, 10)},  // turned 180°
        {6, QSize(20, 40), QPoint(10, 5), QPoint(10, 35)},  // turned 90° clockwise
        {8, QSize(20, 40), QPoint(10, 35), QPoint(10, 5)},  // turned 90° anticlockwise
    };
    TempFolder folder;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.orientation);
        const QString path = folder.filePath(QString("o%1.jpg").arg(row.orientation));
        ASSERT_TRUE(testsupport::writeJpeg(path, 40, 20, Qt::red, row.orientation));

        const Picture own = Picture::load(path);
        EXPECT_EQ(own.size(), row.upright);
        ASSERT_EQ(own.image().size(), row.upright);
        EXPECT_TRUE(near(own.image().pixel(row.red), Qt::red));
        EXPECT_TRUE(near(own.image().pixel(row.cyan), Qt::cyan));

        // Decoded at the shown size, upright: a box narrower than tall keeps the halves.
        const Picture shown = Picture::load(path, QSize(20, 40));
        EXPECT_EQ(shown.size(), row.upright);
        ASSERT_EQ(shown.image().size(), QSize(20, 40));
        const QImage rendered = shown.render(QSize(10, 20));
        ASSERT_EQ(rendered.size(), QSize(10, 20));
        // Maps the sample points from the upright picture to the 10 x 20 render, each axis by its
        // own factor. For orientation 1 the factors are 0.25 and 1, so (35, 10) becomes (8, 10);
        // for 6 both are 0.5, so (10, 35) becomes (5, 17).
        const QPointF scale(10.0 / row.upright.width(), 20.0 / row.upright.height());
        EXPECT_TRUE(near(rendered.pixel(int(row.red.x() * scale.x()), int(row.red.y() * scale.y())), Qt::red));
        EXPECT_TRUE(near(rendered.pixel(int(row.cyan.x() * scale.x()), int(row.cyan.y() * scale.y())), Qt::cyan));
    }
}

// The pixels are held at the shown size whatever the format; size() stays the picture's own.
TEST(Picture, DecodesAtTheShownSize)
{
    TempFolder folder;
    for (const char *format : {"JPEG", "BMP", "PNG"}) {
        SCOPED_TRACE(format);
        const QString path = folder.filePath(QString("p.") + format);
        ASSERT_TRUE(testsupport::writeImage(path, format, 800, 600, Qt::red));
        const Picture picture = Picture::load(path, cell);
        EXPECT_EQ(picture.size(), QSize(800, 600));
        ASSERT_EQ(picture.image().size(), cell);
        EXPECT_TRUE(near(picture.image().pixel(10, 35), Qt::red));
        EXPECT_TRUE(near(picture.image().pixel(60, 35), Qt::cyan));
    }
}

// 48 megapixels: too large for Qt's default allocation limit when decoded whole.
TEST(Picture, LargePhotoLoadsAtTheShownSize)
{
    TempFolder folder;
    const QString path = folder.filePath("large.jpg");
    // Whole, it would take 192 million bytes at four bytes a pixel. Both the cell load and the
    // later 1000 x 750 render have to succeed without holding that much.
    ASSERT_TRUE(testsupport::writeJpeg(path, 8000, 6000, Qt::red));
    const Picture picture = Picture::load(path, cell);
    EXPECT_EQ(picture.size(), QSize(8000, 6000));
    ASSERT_EQ(picture.image().size(), cell);
    EXPECT_TRUE(near(picture.image().pixel(10, 35), Qt::red));
    EXPECT_EQ(picture.render(QSize(1000, 750)).size(), QSize(1000, 750));
}

TEST(Picture, IconGivesItsLargestImage)
{
    TempFolder folder;
    const QString path = folder.filePath("several.ico");
    // The largest image stands in the middle, so picking the first or the last entry would fail,
    // and it is not square, so swapped dimensions would show.
    ASSERT_TRUE(testsupport::writeIcon(path, {QSize(16, 16), QSize(48, 40), QSize(32, 32)}, Qt::blue));
    const Picture picture = Picture::load(path);
    EXPECT_EQ(picture.size(), QSize(48, 40));
    ASSERT_EQ(picture.image().size(), QSize(48, 40));
    EXPECT_TRUE(near(picture.image().pixel(24, 20), Qt::blue));
    EXPECT_EQ(Picture::load(path, cell).image().size(), cell);

    // A cursor is an icon file with another type number.
    QByteArray cursor = testsupport::readBytes(path);
    // Byte 2 is the low byte of the little-endian type number, which follows two reserved bytes: 1
    // means icon, 2 means cursor.
    cursor[2] = 2;
    ASSERT_TRUE(testsupport::writeBytes(folder.filePath("several.cur"), cursor));
    EXPECT_EQ(Picture::load(folder.filePath("several.cur")).size(), QSize(48, 40));
}

// Read system calls made by this process so far; -1 where the system does not count them.
qint64 readCalls()
{
    QFile io("/proc/self/io");
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    // The line looks like "syscr: 1234"; mid(6) drops the label with its colon and trimmed() the
    // space after it.
    for (const QByteArray &line : io.readAll().split('\n'))
        if (line.startsWith("syscr:"))
            return line.mid(6).trimmed().toLongLong();
    return -1;
}

// An icon directory claiming 65 535 entries in a 70-byte file is looked at only as far as the
// file goes: each entry looked at past the end costs a read, so reads count the work done.
TEST(Picture, IconDirectoryIsReadOnlyAsFarAsTheFileGoes)
{
    if (readCalls() < 0)
        GTEST_SKIP() << "the system does not count read calls";
    TempFolder folder;
    const QString whole = folder.filePath("whole.ico");
    ASSERT_TRUE(testsupport::writeIcon(whole, {QSize(16, 16), QSize(24, 24), QSize(20, 20), QSize(8, 8)}));
    // The header and the four entries, pointing past the end.
    QByteArray directory = testsupport::readBytes(whole).left(6 + 4 * 16);
    // The entry count is the word at offset 4, after the reserved and type words. The four real
    // entries stay intact, but the image data they point to has been cut off, so no entry can give
    // a picture.
    putLittle16(directory, 4, 0xffff);
    const QString path = folder.filePath("claims.ico");
    ASSERT_TRUE(testsupport::writeBytes(path, directory));

    const qint64 before = readCalls();
    EXPECT_TRUE(Picture::load(path, cell).isNull());
    // One read for each claimed entry would already make 65 535. The limit leaves ample room for
    // the load's ordinary reads and for those readCalls() itself makes.
    EXPECT_LT(readCalls() - before, 1000);
}

TEST(Picture, AnimatedGifGivesItsFirstFrame)
{
    TempFolder folder;
    const QString path = folder.filePath("anim.gif");
    ASSERT_TRUE(testsupport::writeGif(path, QSize(20, 10), {Qt::red, Qt::green}));
    const Picture picture = Picture::load(path, cell);
    EXPECT_EQ(picture.size(), QSize(20, 10));
    ASSERT_EQ(picture.image().size(), cell);
    // The second frame is green, so a later frame or a blend of the two would fail.
    EXPECT_TRUE(near(picture.image().pixel(35, 35), Qt::red));
}

// A JPEG cut after its header shows the part decoded: its top rows keep their colours.
TEST(Picture, CutJpegShowsWhatWasDecoded)
{
    TempFolder folder;
    const QByteArray whole = someJpeg(folder, 400, 300);
    const QString path = folder.filePath("cut.jpg");
    // Keeps 60 % of the bytes, enough for the header, so size() must still be the full 400 x 300.
    // Only row 5 is sampled, well inside the part that was decoded; nothing is promised about the
    // rows that were lost.
    ASSERT_TRUE(testsupport::writeBytes(path, whole.left(whole.size() * 6 / 10)));
    const Picture picture = Picture::load(path);
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), QSize(400, 300));
    EXPECT_TRUE(near(picture.image().pixel(50, 5), Qt::red));
    EXPECT_TRUE(near(picture.image().pixel(350, 5), Qt::cyan));
}

TEST(Picture, RenderDecodesAnewOrScalesWhatItHolds)
{
    TempFolder folder;
    const QString path = folder.filePath("p.jpg");
    ASSERT_TRUE(testsupport::writeJpeg(path, 600, 400, Qt::red));
    const Picture picture = Picture::load(path, cell);

    // Larger than the cell and of other proportions than the file, so the result must be stretched
    // to exactly the size asked for. The same checks are repeated after the file is removed:
    // callers get the same layout from either source.
    const QImage fromFile = picture.render(QSize(300, 100));
    ASSERT_EQ(fromFile.size(), QSize(300, 100));
    EXPECT_TRUE(near(fromFile.pixel(20, 50), Qt::red));
    EXPECT_TRUE(near(fromFile.pixel(280, 50), Qt::cyan));

    // The file is gone: the pixels held since loading are scaled instead.
    ASSERT_TRUE(QFile::remove(path));
    const QImage scaled = picture.render(QSize(300, 100));
    ASSERT_EQ(scaled.size(), QSize(300, 100));
    EXPECT_TRUE(near(scaled.pixel(20, 50), Qt::red));
    EXPECT_TRUE(near(scaled.pixel(280, 50), Qt::cyan));
}

TEST(Picture, LoadAllKeepsTheOrderOfThePaths)
{
    TempFolder folder;
    QStringList paths;
    for (int i = 0; i < 40; ++i) {
        paths << folder.filePath(QString("p%1.jpg").arg(i));
        // Damages 3, 10, 17, 24, 31 and 38, spread among good files. The others have widths of 100
        // + i, all different, so two pictures that changed places would be noticed.
        if (i % 7 == 3)
            ASSERT_TRUE(testsupport::writeBytes(paths.last(), "damaged"));
        else
            ASSERT_TRUE(testsupport::writeJpeg(paths.last(), 100 + i, 50));
    }
    // A file that cannot be loaded keeps its place as an empty picture instead of being left out,
    // so index i in the result belongs to index i in the paths.
    const std::vector<Picture> pictures = Picture::loadAll(paths, cell);
    ASSERT_EQ(pictures.size(), std::size_t(paths.size()));
    for (int i = 0; i < 40; ++i) {
        SCOPED_TRACE(i);
        if (i % 7 == 3) {
            EXPECT_TRUE(pictures[i].isNull());
            continue;
        }
        EXPECT_EQ(pictures[i].filePath(), paths[i]);
        EXPECT_EQ(pictures[i].size(), QSize(100 + i, 50));
        EXPECT_EQ(pictures[i].image().size(), cell);
    }
    EXPECT_TRUE(Picture::loadAll({}).empty());
}

// The bounds leave out white, whose green and blue are high, and black, whose red is low, while
// accepting slightly altered reds.
bool isRedPixel(QRgb pixel)
{
    return qRed(pixel) > 200 && qGreen(pixel) < 60 && qBlue(pixel) < 60;
}

// A metafile's own size: its placeable bounding box at its units per inch, or its window in
// screen pixels; its pixels are its records played at that size.
TEST(Picture, MetafileOwnSize)
{
    struct Row {
        const char *name;
        QSize size;
        int unitsPerInch;
        QSize pixels;
    };
    // Placeable sizes are converted at 96 pixels per inch: 2880 / 1440 is 2 inches, hence 192
    // pixels, and 300 / 100 is 3 inches, hence 288. Zero units per inch selects a plain metafile,
    // whose window counts directly as pixels.
    const Row rows[] = {
        {"placeable, in twips", QSize(2880, 1440), 1440, QSize(192, 96)},
        {"placeable, in hundredths of an inch", QSize(300, 150), 100, QSize(288, 144)},
        {"plain, its window in pixels", QSize(300, 200), 0, QSize(300, 200)},
    };
    TempFolder folder;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const QString path = folder.filePath("dessin.wmf");
        ASSERT_TRUE(testsupport::writeMetafile(path, row.size, row.unitsPerInch));
        const Picture picture = Picture::load(path);
        ASSERT_FALSE(picture.isNull());
        EXPECT_TRUE(picture.isVector());
        EXPECT_EQ(picture.size(), row.pixels);
        EXPECT_EQ(picture.image().size(), row.pixels);
        // Both points lie a quarter of the way down, one in the left half and one in the right.
        // For 192 x 96 they are (48, 24) and (144, 24), so the red rectangle must end between
        // them.
        EXPECT_TRUE(isRedPixel(picture.image().pixel(row.pixels.width() / 4, row.pixels.height() / 4)));
        EXPECT_TRUE(near(picture.image().pixel(row.pixels.width() * 3 / 4, row.pixels.height() / 4), Qt::white));
    }
}

TEST(Picture, MetafileIsRecognisedWhateverItsName)
{
    TempFolder folder;
    const QString path = folder.filePath("image.bmp");
    ASSERT_TRUE(testsupport::writeMetafile(path, QSize(2880, 1440), 1440));
    const Picture picture = Picture::load(path, cell);
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), QSize(192, 96));
    EXPECT_EQ(picture.image().size(), cell);
    EXPECT_TRUE(isRedPixel(picture.image().pixel(10, 20)));
    // A copy of a vector picture must stay loaded as well.
    EXPECT_FALSE(Picture(picture).isNull());

    // A bitmap is not a vector picture.
    ASSERT_TRUE(testsupport::writeImage(folder.filePath("vraie.bmp"), "BMP", 16, 16));
    EXPECT_FALSE(Picture::load(folder.filePath("vraie.bmp")).isVector());
}

// Shown in a cell, then zoomed: the records are played again at the larger size, so the
// edge of the rectangle stays sharp instead of spreading like a small raster scaled up.
TEST(Picture, MetafileRendersSharpAtAnySize)
{
    TempFolder folder;
    const QString path = folder.filePath("dessin.wmf");
    ASSERT_TRUE(testsupport::writeMetafile(path, QSize(2880, 1440), 1440));
    const Picture picture = Picture::load(path, cell);
    const QImage zoomed = picture.render(QSize(700, 350));
    ASSERT_EQ(zoomed.size(), QSize(700, 350));
    int blended = 0;
    // Crosses the rectangle's right edge, near x = 350. Scaling the 71-pixel raster up to 700
    // would spread that edge over about ten pixels, while replayed records leave a few at most.
    // Pixels with a gray value of 60 or less are not counted, so a dark outline does not pass for
    // blending.
    for (int x = 300; x < 400; ++x) {
        const QRgb pixel = zoomed.pixel(x, 100);
        blended += !isRedPixel(pixel) && !near(pixel, Qt::white) && qGray(pixel) > 60;
    }
    EXPECT_LE(blended, 4);

    QImage painted(100, 50, QImage::Format_RGB32);
    // A new QImage holds uninitialised pixels; without the fill, the white expected outside the
    // rectangle would mean nothing.
    painted.fill(Qt::white);
    QPainter painter(&painted);
    picture.paint(painter, QRectF(0, 0, 100, 50));
    painter.end();
    EXPECT_TRUE(isRedPixel(painted.pixel(20, 15)));
    EXPECT_TRUE(near(painted.pixel(80, 15), Qt::white));
}

TEST(Picture, DamagedMetafileIsTheEmptyPicture)
{
    TempFolder folder;
    const QString path = folder.filePath("dessin.wmf");
    ASSERT_TRUE(testsupport::writeMetafile(path, QSize(2880, 1440), 1440));
    QByteArray bytes = testsupport::readBytes(path);
    // 22 bytes of placeable header, 18 of metafile header and 3 more: the cut falls inside the
    // first record's six-byte size and function fields. `bytes` itself stays whole for the second
    // case.
    ASSERT_TRUE(testsupport::writeBytes(path, bytes.left(22 + 18 + 3)));
    EXPECT_TRUE(Picture::load(path).isNull());
    // The word at offset 14 follows the four-byte key, the two-byte handle and the eight-byte
    // bounding box. It is the divisor when the box is converted to inches, so zero leaves the
    // picture without a size, even with its records complete.
    bytes[14] = 0; // units per inch
    bytes[15] = 0;
    ASSERT_TRUE(testsupport::writeBytes(path, bytes));
    EXPECT_TRUE(Picture::load(path).isNull());
}

} // namespace
