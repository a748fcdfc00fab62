#include "albumfixture.h"

#include "platform/pictures/picturecache.h"

#include <QDir>
#include <QSet>
#include <QTest>

namespace {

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

// Albums whose pictures are large enough for their decoding to take a while, with no
// thumbnail cache (so that no thread writes thumbnails) and an empty picture cache.
class AlbumPreparationTest : public AlbumTest {
protected:
    AlbumPreparationTest() : m_oldCache(qgetenv("XDG_CACHE_HOME"))
    {
        const QString blocked = etat.filePath(QStringLiteral("cache"));
        EXPECT_TRUE(testsupport::writeBytes(blocked, "file"));
        qputenv("XDG_CACHE_HOME", blocked.toUtf8());
        tk::PictureCache::shared().clear();
    }
    ~AlbumPreparationTest() override
    {
        tk::PictureCache::shared().clear();
        qputenv("XDG_CACHE_HOME", m_oldCache);
    }

    void creerPhotos(int nombre)
    {
        for (int i = 1; i <= nombre; ++i)
            ASSERT_TRUE(testsupport::writeJpeg(images.filePath(QStringLiteral("img%1.jpg").arg(i)), 400, 300));
    }

    bool enMemoire(int entree, const Album &album) const
    {
        const std::optional<tk::FileState> etatFichier =
            tk::fileState(images.filePath(album.File1->list(entree)));
        return etatFichier && tk::PictureCache::shared().find(*etatFichier, album.Image2(0).shownPixels());
    }

    // The first entry of [debut, fin] not in memory, or -1. Two threads prepare a page, so
    // its pictures arrive in no set order.
    int absente(int debut, int fin, const Album &album) const
    {
        for (int entree = debut; entree <= fin; ++entree)
            if (!enMemoire(entree, album))
                return entree;
        return -1;
    }

    void fermer()
    {
        forms.unload(QStringLiteral("Album"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

private:
    QByteArray m_oldCache;
};

} // namespace

TEST_F(AlbumPreparationTest, ClosingWhileTheNextPageIsPreparedLeavesNoThreadRunning)
{
    creerPhotos(80);
    // A first album starts what the process starts once (the pool of the page's decoding).
    ouvrirAlbum();
    fermer();
    tk::PictureCache::shared().clear();
    const QSet<QString> avant = threads();

    Album &album = ouvrirAlbum();
    EXPECT_EQ(casesVisibles(album), 36);
    // The next page is being prepared.
    EXPECT_FALSE(noThreadBut(avant));
    fermer();
    EXPECT_TRUE(QTest::qWaitFor([&] { return noThreadBut(avant); }, 10000));
}

TEST_F(AlbumPreparationTest, TheNextPageIsPreparedAndThePreviousOneWhenGoingBack)
{
    creerPhotos(80);
    Album &album = ouvrirAlbum();
    ASSERT_TRUE(QTest::qWaitFor([&] { return absente(36, 71, album) == -1; }, 60000)) << absente(36, 71, album);
    EXPECT_FALSE(enMemoire(72, album));

    // Page 3 may be left before its pictures arrive: going back from it is still going back.
    album.Suivant_Click();
    album.Suivant_Click();
    tk::PictureCache::shared().clear();
    // Back from page 3 to page 2: page 3 is prepared again, and page 1 after it.
    album.Precedent_Click();
    EXPECT_EQ(album.label1(0).caption(), album.File1->list(36));
    EXPECT_TRUE(QTest::qWaitFor([&] { return absente(0, 79, album) == -1; }, 60000)) << absente(0, 79, album);
    fermer();
}
