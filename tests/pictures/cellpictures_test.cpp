#include "platform/pictures/cellpictures.h"
#include "platform/pictures/picturecache.h"
#include "platform/pictures/thumbnails.h"
#include "platform/pictures/metafile.h"
#include "tests/support/metafilewriter.h"
#include "tests/support/testfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>

using testsupport::TempFolder;
using testsupport::near;
using tk::CellPictures;
using tk::Picture;
using tk::PictureCache;

namespace {

const QSize cell(71, 71);

QRgb leftColor(const Picture &picture)
{
    const QImage image = picture.image();
    return image.pixel(image.width() / 4, image.height() / 2);
}

bool setModified(const QString &path, qint64 seconds, qint64 nanoseconds)
{
    const struct timespec times[2] = {{seconds, nanoseconds}, {seconds, nanoseconds}};
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
}

// The threads of this process, by id.
QSet<QString> threads()
{
    const QStringList ids = QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    return QSet<QString>(ids.begin(), ids.end());
}

// Whether every thread of the process is one of `before` (a thread whose work has ended may
// take a moment to leave the system's list).
bool noThreadBut(const QSet<QString> &before)
{
    return threads().subtract(before).isEmpty();
}

// Each test has an empty picture cache and a thumbnail cache of its own, or none at all.
class CellPicturesTest : public ::testing::Test {
protected:
    CellPicturesTest() : m_oldCache(qgetenv("XDG_CACHE_HOME"))
    {
        qputenv("XDG_CACHE_HOME", cache.path().toUtf8());
        PictureCache::shared().clear();
    }
    ~CellPicturesTest() override
    {
        tk::thumbnails::waitForStores();
        PictureCache::shared().clear();
        PictureCache::shared().setBudget(PictureCache::DefaultBudget);
        qputenv("XDG_CACHE_HOME", m_oldCache);
    }

    // No thumbnail can be read or written: what is shown comes from the file or from memory.
    void withoutThumbnails()
    {
        const QString blocked = cache.filePath(QStringLiteral("blocked"));
        ASSERT_TRUE(testsupport::writeBytes(blocked, "file"));
        qputenv("XDG_CACHE_HOME", blocked.toUtf8());
    }

    QStringList writePhotos(int count, int width, int height, const QColor &color = Qt::red)
    {
        QStringList paths;
        for (int i = 0; i < count; ++i) {
            paths << pictures.filePath(QStringLiteral("p%1.jpg").arg(i));
            EXPECT_TRUE(testsupport::writeJpeg(paths.back(), width, height, color));
        }
        return paths;
    }

    // The pictures of `paths` as show() hands them, once every one was handed.
    static std::vector<Picture> shown(CellPictures &pages, const QStringList &paths, const QSize &size = cell)
    {
        std::vector<Picture> pictures(std::size_t(paths.size()));
        std::vector<int> handed(std::size_t(paths.size()), 0);
        bool complete = false;
        pages.show(
            paths, size,
            [&](int index, const Picture &picture) {
                pictures[std::size_t(index)] = picture;
                ++handed[std::size_t(index)];
            },
            [&] { complete = true; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return complete; }, 60000)) << "every picture is handed";
        for (std::size_t i = 0; i < handed.size(); ++i)
            EXPECT_EQ(handed[i], 1) << "picture " << i << " is handed once";
        return pictures;
    }

    TempFolder cache;
    TempFolder pictures;

private:
    QByteArray m_oldCache;
};

} // namespace

TEST_F(CellPicturesTest, AFileChangedOnDiskIsDecodedAgain)
{
    const QString path = pictures.filePath(QStringLiteral("a.bmp"));
    ASSERT_TRUE(testsupport::writeImage(path, "BMP", 300, 200, Qt::red));
    ASSERT_TRUE(setModified(path, 1700000000, 0));
    const Picture first = tk::loadCellPicture(path, cell);
    ASSERT_TRUE(near(leftColor(first), Qt::red));
    // Shown again unchanged: the very pixels kept in memory.
    EXPECT_EQ(tk::loadCellPicture(path, cell).image().cacheKey(), first.image().cacheKey());

    // Rewritten with other pixels, same name, later modification time.
    ASSERT_TRUE(testsupport::writeImage(path, "BMP", 300, 200, Qt::green));
    ASSERT_TRUE(setModified(path, 1700000010, 0));
    EXPECT_TRUE(near(leftColor(tk::loadCellPicture(path, cell)), Qt::green));

    // Replaced by another file of the same size and the same time: another inode. Its
    // thumbnail, which cannot tell the two files apart, is not trusted either.
    const QString other = pictures.filePath(QStringLiteral("other.bmp"));
    ASSERT_TRUE(testsupport::writeImage(other, "BMP", 300, 200, Qt::blue));
    ASSERT_TRUE(setModified(other, 1700000010, 0));
    ASSERT_EQ(QFileInfo(other).size(), QFileInfo(path).size());
    tk::thumbnails::waitForStores();
    ASSERT_EQ(std::rename(QFile::encodeName(other).constData(), QFile::encodeName(path).constData()), 0);
    EXPECT_TRUE(near(leftColor(tk::loadCellPicture(path, cell)), Qt::blue));

    // Deleted: never shown from memory.
    ASSERT_TRUE(QFile::remove(path));
    EXPECT_TRUE(tk::loadCellPicture(path, cell).isNull());
}

TEST_F(CellPicturesTest, TwoHundredPicturesShownThroughASmallBudgetStayWithinIt)
{
    withoutThumbnails();
    const qint64 budget = 50 * cell.width() * cell.height() * 4;
    PictureCache::shared().setBudget(budget);
    const QStringList paths = writePhotos(200, 40, 30);
    CellPictures pages;
    for (qsizetype first = 0; first < paths.size(); first += 36) {
        const std::vector<Picture> page = shown(pages, paths.mid(first, 36));
        for (const Picture &picture : page)
            ASSERT_FALSE(picture.isNull());
        EXPECT_LE(PictureCache::shared().bytes(), budget);
    }
    EXPECT_GT(PictureCache::shared().count(), 30);
    EXPECT_LT(PictureCache::shared().count(), 50);
    // The last pictures shown are the ones kept.
    const std::optional<tk::FileState> last = tk::fileState(paths.back());
    const std::optional<tk::FileState> firstShown = tk::fileState(paths.front());
    EXPECT_TRUE(PictureCache::shared().find(*last, cell).has_value());
    EXPECT_FALSE(PictureCache::shared().find(*firstShown, cell).has_value());
}

TEST_F(CellPicturesTest, APreparedPageIsShownFromMemory)
{
    withoutThumbnails();
    const QStringList paths = writePhotos(12, 320, 240);
    CellPictures pages;
    pages.prepare(paths, cell);
    pages.waitForPrepared();
    EXPECT_EQ(PictureCache::shared().count(), 12);
    std::vector<qint64> prepared;
    for (const QString &path : paths)
        prepared.push_back(PictureCache::shared().find(*tk::fileState(path), cell)->image().cacheKey());

    const std::vector<Picture> page = shown(pages, paths);
    ASSERT_EQ(page.size(), paths.size());
    for (std::size_t i = 0; i < page.size(); ++i) {
        EXPECT_EQ(page[i].filePath(), paths.at(qsizetype(i)));
        EXPECT_EQ(page[i].image().cacheKey(), prepared[i]);
    }
}

TEST_F(CellPicturesTest, AMoveDuringThePreparationGetsEveryPictureOnce)
{
    withoutThumbnails();
    const QStringList paths = writePhotos(36, 800, 600);
    CellPictures pages;
    pages.prepare(paths, cell);
    // Asked for at once: some pictures are done, some being decoded, most not started.
    const std::vector<Picture> page = shown(pages, paths);
    ASSERT_EQ(page.size(), paths.size());
    for (std::size_t i = 0; i < page.size(); ++i) {
        EXPECT_EQ(page[i].filePath(), paths.at(qsizetype(i)));
        EXPECT_EQ(page[i].image().size(), cell);
        EXPECT_TRUE(near(leftColor(page[i]), Qt::red));
    }
    EXPECT_EQ(PictureCache::shared().count(), 36);

    // Another page asked for in place of this one: what was queued is dropped.
    const QStringList next = paths.mid(0, 2);
    PictureCache::shared().clear();
    pages.prepare(paths, cell);
    pages.cancel();
    pages.waitForPrepared();
    EXPECT_LT(PictureCache::shared().count(), 36);
    EXPECT_EQ(shown(pages, next).size(), 2U);
}

TEST_F(CellPicturesTest, DestroyedWhilePreparingLeavesNoThreadRunning)
{
    withoutThumbnails();
    const QStringList paths = writePhotos(36, 800, 600);
    const QSet<QString> before = threads();
    {
        CellPictures pages;
        pages.prepare(paths, cell);
        EXPECT_FALSE(noThreadBut(before));
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return noThreadBut(before); }, 10000));
    EXPECT_LT(PictureCache::shared().count(), 36);
}

TEST_F(CellPicturesTest, AMoveWaitingForLargePicturesBeingPreparedEnds)
{
    // Photos large enough for Qt to scale them on its shared thread pool: a move must not hold
    // that pool's threads while it waits for the preparation.
    withoutThumbnails();
    const QStringList paths = writePhotos(4, 4000, 3000);
    CellPictures pages;
    pages.prepare(paths, cell);
    const std::vector<Picture> page = shown(pages, paths);
    ASSERT_EQ(page.size(), paths.size());
    for (const Picture &picture : page)
        EXPECT_TRUE(near(leftColor(picture), Qt::red));
}

TEST_F(CellPicturesTest, APageShownInPlaceOfAnotherGetsOnlyItsOwnPictures)
{
    withoutThumbnails();
    const QStringList first = writePhotos(36, 800, 600, Qt::red);
    QStringList second;
    for (int i = 0; i < 36; ++i) {
        second << pictures.filePath(QStringLiteral("q%1.jpg").arg(i));
        ASSERT_TRUE(testsupport::writeJpeg(second.back(), 800, 600, Qt::blue));
    }
    CellPictures pages;
    int handedFirst = 0;
    bool firstComplete = false;
    pages.show(first, cell, [&](int, const Picture &) { ++handedFirst; }, [&] { firstComplete = true; });
    // The first page is left before the event loop ran: nothing of it is handed any more.
    const std::vector<Picture> page = shown(pages, second);
    EXPECT_EQ(handedFirst, 0);
    EXPECT_FALSE(firstComplete);
    for (std::size_t i = 0; i < page.size(); ++i) {
        EXPECT_EQ(page[i].filePath(), second.at(qsizetype(i)));
        EXPECT_TRUE(near(leftColor(page[i]), Qt::blue));
    }
}

TEST_F(CellPicturesTest, AnEmptyPageIsCompleteFromTheEventLoop)
{
    CellPictures pages;
    EXPECT_TRUE(shown(pages, {}).empty());
}

TEST_F(CellPicturesTest, TheCacheKeepsOnePicturePerDeviceSize)
{
    withoutThumbnails();
    const QStringList paths = writePhotos(1, 800, 600);
    const QSize twice = cell * 2;
    const Picture single = tk::loadCellPicture(paths.front(), cell);
    const Picture doubled = tk::loadCellPicture(paths.front(), twice);
    EXPECT_EQ(single.image().size(), cell);
    EXPECT_EQ(doubled.image().size(), twice) << "a cell on a screen scaled by 2 gets twice the pixels each way";
    EXPECT_EQ(PictureCache::shared().count(), 2);
    const tk::FileState state = *tk::fileState(paths.front());
    EXPECT_EQ(PictureCache::shared().find(state, cell)->image().cacheKey(), single.image().cacheKey());
    EXPECT_EQ(PictureCache::shared().find(state, twice)->image().cacheKey(), doubled.image().cacheKey());
    EXPECT_EQ(tk::keptCellPicture(paths.front(), twice)->image().cacheKey(), doubled.image().cacheKey());
    EXPECT_FALSE(tk::keptCellPicture(paths.front(), QSize(50, 50)).has_value()) << "nothing decoded at that size";
}

TEST_F(CellPicturesTest, AMetafileCellIsPlayedAtTheCellsSizeAndNeverThumbnailed)
{
    // A tall, narrow drawing: 12 times as high as wide, black on white with a red band on top.
    namespace wmf = testsupport::wmf;
    const QByteArray bytes = wmf::Writer(QRect(0, 0, 20, 240))
                                 .brush(0, qRgb(255, 255, 255))
                                 .select(0)
                                 .rectangle(0, 0, 20, 240)
                                 .brush(0, qRgb(255, 0, 0))
                                 .select(1)
                                 .rectangle(0, 0, 20, 20)
                                 .bytes();
    const QString path = pictures.filePath(QStringLiteral("etroit.wmf"));
    ASSERT_TRUE(testsupport::writeBytes(path, bytes));

    for (const QSize &size : {cell, cell * 2}) {
        SCOPED_TRACE(size.width());
        const Picture picture = tk::loadCellPicture(path, size);
        ASSERT_FALSE(picture.isNull());
        EXPECT_TRUE(picture.isVector()) << "its records stay for printing";
        EXPECT_EQ(picture.image().size(), size);
        // Played straight at the cell's size, not drawn small and stretched.
        EXPECT_EQ(picture.image(), tk::Metafile::parse(bytes).render(size));
    }
    tk::thumbnails::waitForStores();
    EXPECT_TRUE(tk::thumbnails::find(*tk::fileState(path), cell).isNull()) << "no thumbnail written for it";
}

TEST_F(CellPicturesTest, ThumbnailsAreWrittenOnlyOnceThePageIsComplete)
{
    const QStringList paths = writePhotos(12, 800, 600);
    CellPictures pages;
    int handed = 0;
    int thumbnailsBeforeComplete = 0;
    bool complete = false;
    pages.show(
        paths, cell,
        [&](int, const Picture &) {
            ++handed;
            tk::thumbnails::waitForStores();
            for (const QString &path : paths)
                thumbnailsBeforeComplete += tk::thumbnails::find(*tk::fileState(path), cell).isNull() ? 0 : 1;
        },
        [&] { complete = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return complete; }, 60000));
    EXPECT_EQ(handed, 12);
    EXPECT_EQ(thumbnailsBeforeComplete, 0) << "no thumbnail takes processor time from the page";
    tk::thumbnails::waitForStores();
    for (const QString &path : paths)
        EXPECT_FALSE(tk::thumbnails::find(*tk::fileState(path), cell).isNull()) << "written once the page is there";
}
