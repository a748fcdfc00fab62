/*
 * Checks how loading a picture for a cell works with the thumbnails kept on disk: a thumbnail
 * whose keys match the file is shown, any other in these tests is ignored, and a decoded picture
 * leaves a thumbnail for the next load. Colours tell where the pixels came from, since the
 * thumbnails planted are green while the pictures are red on their left half. Loads also go
 * through a picture cache shared by the process, and thumbnails may still be being stored after a
 * load returns. Tests therefore wait for the stores before looking at the disk, and clear the
 * shared cache when a load has to reach it.
 */
#include "platform/pictures/cellpictures.h"
#include "platform/files/filenames.h"
#include "platform/pictures/picturecache.h"
#include "platform/pictures/thumbnails.h"
#include "tests/support/testfiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QImageReader>
#include <QImageWriter>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using testsupport::TempFolder;
using testsupport::near;
namespace thumbnails = tk::thumbnails;

namespace {

const QSize cell(71, 71);

// The colour of the left half of a picture written by testsupport::writeImage().
QRgb leftColor(const tk::Picture &picture)
{
    // A quarter of the width is the middle of the left half, far from the edge between the two
    // colours, where scaling and JPEG compression mix them.
    const QImage image = picture.image();
    return image.pixel(image.width() / 4, image.height() / 2);
}

mode_t modeOf(const QString &path)
{
    // The mask drops the file type and keeps the permission bits. A path that cannot be examined
    // gives 0, which differs from the modes the tests expect, so a missing file fails the
    // comparison.
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 07777 : 0;
}

// Each test has a thumbnail cache of its own and an empty picture cache.
class ThumbnailsTest : public ::testing::Test {
protected:
    // The old value is read in the initialiser list, before the body replaces the variable.
    // `cache` is declared before it and so already exists when its path is used here.
    ThumbnailsTest() : m_oldCache(qgetenv("XDG_CACHE_HOME"))
    {
        qputenv("XDG_CACHE_HOME", cache.path().toUtf8());
        tk::PictureCache::shared().clear();
    }
    // The order matters: a store still running writes below `cache`, which is removed only after
    // this body, when the members are destroyed. Waiting first also keeps a late store from seeing
    // the restored variable.
    ~ThumbnailsTest() override
    {
        thumbnails::waitForStores();
        tk::PictureCache::shared().clear();
        qputenv("XDG_CACHE_HOME", m_oldCache);
    }

    // The name is the MD5 of the picture's URI in hexadecimal, below the folder of its kind.
    // Working it out here lets a test plant a file where the loader looks, or check that none was
    // written.
    QString thumbnailPath(const QString &picture, const char *kind) const
    {
        const QByteArray uri = thumbnails::fileUri(tk::toFileName(picture));
        return cache.filePath(QStringLiteral("thumbnails/%1/%2.png")
                                  .arg(QLatin1String(kind),
                                       QLatin1String(QCryptographicHash::hash(uri, QCryptographicHash::Md5).toHex())));
    }

    // Writes a thumbnail of `size` filled with `color` for `picture`, with the keys given.
    void writeThumbnail(const QString &picture, const char *kind, const QSize &size, const QColor &color,
                        const QString &uri, qint64 modified, qint64 bytes = -1) const
    {
        // The folders are made first because the image writer does not create them. The texts set
        // on the image are saved as PNG text entries, and these are the keys the loader compares.
        // A negative `bytes` leaves the size key out.
        const QString path = thumbnailPath(picture, kind);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        QImage image(size, QImage::Format_RGB32);
        image.fill(color);
        image.setText(QStringLiteral("Thumb::URI"), uri);
        image.setText(QStringLiteral("Thumb::MTime"), QString::number(modified));
        if (bytes >= 0)
            image.setText(QStringLiteral("Thumb::Size"), QString::number(bytes));
        ASSERT_TRUE(QImageWriter(path, "png").write(image));
    }

    // Stands in for the user's cache folder. Pictures live in a separate folder, because a picture
    // inside the thumbnail folder gets no thumbnail.
    TempFolder cache;
    TempFolder pictures;

private:
    QByteArray m_oldCache;
};

} // namespace

TEST(ThumbnailUri, EscapesThePathAsFileManagersDo)
{
    struct Row {
        QByteArray path;
        QByteArray uri;
    };
    // The input is taken as bytes, not as text: "é" in UTF-8 becomes %C3%A9, while the lone byte
    // E9, which is not valid UTF-8, becomes %E9. The last row shows that ".", ".." and doubled
    // slashes are resolved before escaping, so that one file has one URI and one thumbnail name.
    const Row rows[] = {
        {"/home/léa/photo 1.jpg", "file:///home/l%C3%A9a/photo%201.jpg"},
        {"/pics/caf\xE9.jpg", "file:///pics/caf%E9.jpg"},
        {"/a/!$&'()*+,-.:=@_~/b", "file:///a/!$&'()*+,-.:=@_~/b"},
        {"/a/#?%;[]^`{|}\"<>\\", "file:///a/%23%3F%25%3B%5B%5D%5E%60%7B%7C%7D%22%3C%3E%5C"},
        {"/a/./b//c/../d.png", "file:///a/b/d.png"},
    };
    for (const Row &row : rows)
        EXPECT_EQ(thumbnails::fileUri(row.path), row.uri) << row.path.constData();
    // A relative path is resolved against the current folder, so it names the same thumbnail as
    // the absolute path does.
    const QByteArray here = QDir::currentPath().toUtf8();
    EXPECT_EQ(thumbnails::fileUri("x.jpg"), thumbnails::fileUri(here + "/x.jpg"));
}

TEST_F(ThumbnailsTest, AValidThumbnailIsShownAndAStaleOneIgnored)
{
    // The picture is red and blue; every thumbnail is green, a colour the picture lacks.
    struct Row {
        const char *name;
        const char *kind;
        QSize size;
        bool otherUri;
        // Both shifts are added to the file's real values before these are written as keys: 0
        // gives a matching key, 1 a stale one.
        qint64 modifiedShift;
        qint64 sizeShift;
        bool shown;
    };
    // The sizes follow from a 600x400 picture: 128 wide gives 128 * 400 / 600 = 85 high, and 256
    // wide gives 171. In the last two rows all keys are right and only the size is wrong: 70 is
    // one pixel short of the 71 pixel cell, and 256 is too wide for the "normal" kind.
    const Row rows[] = {
        {"normal, keys right", "normal", QSize(128, 85), false, 0, 0, true},
        {"large, keys right", "large", QSize(256, 171), false, 0, 0, true},
        {"wrong modification time", "normal", QSize(128, 85), false, 1, 0, false},
        {"wrong URI", "normal", QSize(128, 85), true, 0, 0, false},
        {"wrong file size", "normal", QSize(128, 85), false, 0, 1, false},
        {"smaller than the cell", "normal", QSize(70, 47), false, 0, 0, false},
        {"larger than its kind allows", "normal", QSize(256, 171), false, 0, 0, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Each row has a picture of its own, hence its own thumbnail name and its own entry in the
        // shared cache, so no row can be answered by what an earlier one left.
        const QString path = pictures.filePath(QStringLiteral("%1.jpg").arg(row.name));
        ASSERT_TRUE(testsupport::writeJpeg(path, 600, 400, Qt::red));
        const std::optional<tk::FileState> state = tk::fileState(path);
        ASSERT_TRUE(state.has_value());
        const QString uri = QString::fromLatin1(thumbnails::fileUri(state->path));
        writeThumbnail(path, row.kind, row.size, Qt::green, row.otherUri ? uri + QStringLiteral("x") : uri,
                       state->modifiedSeconds + row.modifiedShift, state->size + row.sizeShift);

        const tk::Picture picture = tk::loadCellPicture(path, cell);
        ASSERT_FALSE(picture.isNull());
        EXPECT_EQ(picture.image().size(), cell);
        // The size reported is the file's own, even when the pixels shown come from a thumbnail
        // 128 wide.
        EXPECT_EQ(picture.size(), QSize(600, 400));
        EXPECT_EQ(picture.filePath(), path);
        EXPECT_TRUE(near(leftColor(picture), row.shown ? QColor(Qt::green) : QColor(Qt::red)));
        // Zooming and printing decode the file itself.
        const QImage rendered = picture.render(QSize(300, 200));
        // Column 75 of 300 is the middle of the left half. It must be red in every row, also in
        // those where the cell shows the green thumbnail.
        EXPECT_TRUE(near(rendered.pixel(75, 100), Qt::red));
    }
}

TEST_F(ThumbnailsTest, ADecodedPictureLeavesAThumbnailThatTheNextLoadReads)
{
    // A bitmap keeps its size when its pixels change, which lets the test put other pixels
    // in the file with the same size and time: only the thumbnail still has the old ones.
    const QString path = pictures.filePath(QStringLiteral("vacances.bmp"));
    ASSERT_TRUE(testsupport::writeImage(path, "BMP", 300, 200, Qt::red));
    ASSERT_TRUE(near(leftColor(tk::loadCellPicture(path, cell)), Qt::red));
    // Without this wait the reader below could look for the thumbnail before it has been written.
    thumbnails::waitForStores();

    const QString normal = thumbnailPath(path, "normal");
    QImageReader reader(normal, "png");
    const QImage thumbnail = reader.read();
    ASSERT_FALSE(thumbnail.isNull()) << qPrintable(normal);
    // 300x200 brought to a width of 128 gives 128 * 200 / 300 = 85 rows. A 71 pixel cell fits in
    // this kind, so no "large" thumbnail is expected further down.
    EXPECT_EQ(thumbnail.size(), QSize(128, 85));
    const std::optional<tk::FileState> state = tk::fileState(path);
    ASSERT_TRUE(state.has_value());
    EXPECT_EQ(thumbnail.text(QStringLiteral("Thumb::URI")).toLatin1(), thumbnails::fileUri(state->path));
    EXPECT_EQ(thumbnail.text(QStringLiteral("Thumb::MTime")), QString::number(state->modifiedSeconds));
    EXPECT_EQ(thumbnail.text(QStringLiteral("Thumb::Size")), QString::number(state->size));
    EXPECT_EQ(modeOf(normal), mode_t(0600));
    EXPECT_EQ(modeOf(cache.filePath(QStringLiteral("thumbnails"))), mode_t(0700));
    EXPECT_EQ(modeOf(cache.filePath(QStringLiteral("thumbnails/normal"))), mode_t(0700));
    EXPECT_FALSE(QFileInfo::exists(thumbnailPath(path, "large")));
    // Nothing is left under a temporary name.
    EXPECT_EQ(QDir(cache.filePath(QStringLiteral("thumbnails/normal"))).entryList(QDir::Files).size(), 1);

    // The first element is the access time and the second the modification time. The nanoseconds
    // are put back too, so that the whole recorded time is the same as before the rewrite.
    const struct timespec times[2] = {{state->modifiedSeconds, state->modifiedNanoseconds},
                                      {state->modifiedSeconds, state->modifiedNanoseconds}};
    ASSERT_TRUE(testsupport::writeImage(path, "BMP", 300, 200, Qt::green));
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
    // The picture in memory would also be red, so it has to go before red can prove that the
    // thumbnail on disk was read.
    tk::PictureCache::shared().clear();
    const tk::Picture again = tk::loadCellPicture(path, cell);
    EXPECT_TRUE(near(leftColor(again), Qt::red));
    EXPECT_EQ(again.size(), QSize(300, 200));
}

TEST_F(ThumbnailsTest, NoThumbnailWhereNoneMayBeWritten)
{
    const QString photo = pictures.filePath(QStringLiteral("photo.jpg"));
    ASSERT_TRUE(testsupport::writeJpeg(photo, 300, 200, Qt::red));

    // The cache folder is a regular file: the picture is shown all the same.
    const QString blocked = cache.filePath(QStringLiteral("file"));
    ASSERT_TRUE(testsupport::writeBytes(blocked, "not a folder"));
    // No folder can be created below a regular file, so storing a thumbnail has to fail here.
    qputenv("XDG_CACHE_HOME", blocked.toUtf8());
    EXPECT_TRUE(near(leftColor(tk::loadCellPicture(photo, cell)), Qt::red));
    thumbnails::waitForStores();
    EXPECT_EQ(testsupport::readBytes(blocked), QByteArray("not a folder"));

    // A picture inside the thumbnail folder itself gets no thumbnail.
    qputenv("XDG_CACHE_HOME", cache.path().toUtf8());
    const QString inside = cache.filePath(QStringLiteral("thumbnails/large/own.bmp"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(inside).path()));
    ASSERT_TRUE(testsupport::writeImage(inside, "BMP", 300, 200, Qt::red));
    EXPECT_FALSE(tk::loadCellPicture(inside, cell).isNull());
    thumbnails::waitForStores();
    EXPECT_FALSE(QFileInfo::exists(thumbnailPath(inside, "normal")));

    // A cell larger than the largest thumbnail decodes the file and writes nothing.
    EXPECT_FALSE(tk::loadCellPicture(photo, QSize(300, 300)).isNull());
    thumbnails::waitForStores();
    // The earlier load of this photo ran while the cache folder was blocked, so it left no
    // thumbnail either. It was also for another cell size, so the picture kept from it cannot
    // answer this load.
    EXPECT_FALSE(QFileInfo::exists(thumbnailPath(photo, "large")));
    EXPECT_FALSE(QFileInfo::exists(thumbnailPath(photo, "normal")));
}

namespace {

// The checksum that PNG chunks carry, worked out bit by bit from the lowest bit up. A wrong
// checksum could get a chunk refused for that alone, and the test would then prove nothing about
// its content.
quint32 crc32(QByteArrayView bytes)
{
    quint32 crc = 0xffffffff;
    for (const char c : bytes) {
        // The cast matters where char is signed: a byte such as E9 would otherwise be widened with
        // ones and disturb the upper 24 bits. In the loop below, 0u - (crc & 1) is all ones when
        // the low bit is set and zero when it is not, so the constant is applied only in the first
        // case.
        crc ^= quint8(c);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320 & (0u - (crc & 1)));
    }
    return ~crc;
}

// A PNG chunk of `type` holding `data`, with its checksum.
QByteArray chunk(const char *type, const QByteArray &data)
{
    // The length counts the data alone, while the checksum covers the type and the data but not
    // the length. Both numbers are written with the highest byte first: a length of 1000 gives 00
    // 00 03 E8.
    QByteArray bytes;
    const quint32 length = quint32(data.size());
    for (int shift : {24, 16, 8, 0})
        bytes.append(char(length >> shift));
    const QByteArray body = QByteArray(type) + data;
    const quint32 crc = crc32(body);
    bytes += body;
    for (int shift : {24, 16, 8, 0})
        bytes.append(char(crc >> shift));
    return bytes;
}

} // namespace

// Anyone can plant a file in the shared thumbnail cache. A file larger than any thumbnail, or
// one whose compressed text would inflate a thousand times, is not decoded: the picture is.
TEST_F(ThumbnailsTest, AForgedThumbnailIsNotDecoded)
{
    // 32 MB of text in 32 KB.
    const QByteArray bomb = chunk("zTXt", QByteArray("Comment\0\0", 9) + qCompress(QByteArray(32 << 20, 'a')).mid(4));
    // Plain text takes its full 2 MB in the file, so this row is about the size of the file,
    // whereas the row before stays small on disk and grows only when inflated.
    const QByteArray padding = chunk("tEXt", QByteArray("Comment\0", 8) + QByteArray(2 << 20, 'a'));
    // Built like the large one but inflating to only 1000 bytes, which shows that compressed text
    // as such is accepted. The explicit 9 keeps the two zero bytes after the keyword: its
    // terminator and the compression method. qCompress() puts a four byte length before the zlib
    // data, and mid(4) removes it because PNG does not have it.
    const QByteArray shortNote = chunk("zTXt", QByteArray("Comment\0\0", 9) + qCompress(QByteArray(1000, 'a')).mid(4));
    struct Row {
        const char *name;
        QByteArray inserted;
        bool shown;
    };
    const Row rows[] = {
        {"compressed text inflating to 32 MB", bomb, false},
        {"a file of 2 MB", padding, false},
        {"a short compressed note", shortNote, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const QString path = pictures.filePath(QStringLiteral("%1.jpg").arg(row.name));
        ASSERT_TRUE(testsupport::writeJpeg(path, 600, 400, Qt::red));
        const std::optional<tk::FileState> state = tk::fileState(path);
        ASSERT_TRUE(state.has_value());
        const QString uri = QString::fromLatin1(thumbnails::fileUri(state->path));
        writeThumbnail(path, "normal", QSize(128, 85), Qt::green, uri, state->modifiedSeconds, state->size);
        const QString thumbnail = thumbnailPath(path, "normal");
        QByteArray png = testsupport::readBytes(thumbnail);
        // A PNG starts with an 8 byte signature, then the header chunk: 4 bytes of length, 4 of
        // type, 13 of data and 4 of checksum, 25 in all. The type is thus at offset 8 + 4 = 12,
        // and a chunk may be inserted at 33, since the header has to stay first.
        const qsizetype afterHeader = 8 + 25;
        ASSERT_EQ(png.mid(12, 4), QByteArray("IHDR"));
        png.insert(afterHeader, row.inserted);
        ASSERT_TRUE(testsupport::writeBytes(thumbnail, png));

        const tk::Picture picture = tk::loadCellPicture(path, cell);
        ASSERT_FALSE(picture.isNull());
        EXPECT_TRUE(near(leftColor(picture), row.shown ? QColor(Qt::green) : QColor(Qt::red)));
        thumbnails::waitForStores();
    }
}
