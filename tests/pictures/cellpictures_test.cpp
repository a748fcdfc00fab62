#include "platform/pictures/cellpictures.h"
#include "platform/pictures/picturecache.h"
#include "platform/pictures/thumbnails.h"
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
        const std::vector<Picture> shown = pages.load(paths.mid(first, 36), cell);
        for (const Picture &picture : shown)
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

    const std::vector<Picture> shown = pages.load(paths, cell);
    ASSERT_EQ(shown.size(), paths.size());
    for (std::size_t i = 0; i < shown.size(); ++i) {
        EXPECT_EQ(shown[i].filePath(), paths.at(qsizetype(i)));
        EXPECT_EQ(shown[i].image().cacheKey(), prepared[i]);
    }
}

TEST_F(CellPicturesTest, AMoveDuringThePreparationGetsEveryPictureOnce)
{
    withoutThumbnails();
    const QStringList paths = writePhotos(36, 800, 600);
    CellPictures pages;
    pages.prepare(paths, cell);
    // Asked for at once: some pictures are done, some being decoded, most not started.
    const std::vector<Picture> shown = pages.load(paths, cell);
    ASSERT_EQ(shown.size(), paths.size());
    for (std::size_t i = 0; i < shown.size(); ++i) {
        EXPECT_EQ(shown[i].filePath(), paths.at(qsizetype(i)));
        EXPECT_EQ(shown[i].image().size(), cell);
        EXPECT_TRUE(near(leftColor(shown[i]), Qt::red));
    }
    EXPECT_EQ(PictureCache::shared().count(), 36);

    // Another page asked for in place of this one: what was queued is dropped.
    const QStringList next = paths.mid(0, 2);
    PictureCache::shared().clear();
    pages.prepare(paths, cell);
    pages.cancel();
    pages.waitForPrepared();
    EXPECT_LT(PictureCache::shared().count(), 36);
    EXPECT_EQ(pages.load(next, cell).size(), 2U);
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
    QTRY_VERIFY_WITH_TIMEOUT(noThreadBut(before), 10000);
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
    const std::vector<Picture> shown = pages.load(paths, cell);
    ASSERT_EQ(shown.size(), paths.size());
    for (const Picture &picture : shown)
        EXPECT_TRUE(near(leftColor(picture), Qt::red));
}
