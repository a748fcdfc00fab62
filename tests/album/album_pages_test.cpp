/*
 * Follows the album from page to page: which files fill the 36 cells, which buttons show, what the
 * counter files hold and when the pictures arrive. Cell k of page p, counted from 0, shows entry
 * 36 × p + k of `File1`. `PageCourante` and `PageAffichee` are shared state outside the window,
 * and the second lets a rebuilt album return to its page. A move goes through the counter files
 * before the page is shown, so a counter that cannot be written stops it. Captions are there at
 * once, while pictures may come later through the event loop, hence `attendrePage` before pictures
 * are checked.
 */
#include "albumfixture.h"

#include "platform/toolkit/commandbutton.h"
#include "platform/files/filenames.h"
#include "platform/toolkit/frame.h"
#include "platform/toolkit/imagebox.h"
#include "platform/pictures/picturecache.h"

#include <QFileInfo>
#include <QSignalSpy>

using Donnees::PageAffichee;
using Donnees::PageCourante;

namespace {

// Gives the raw bytes, so that spaces and line ends count: "0" from a reset and " 0 " written by a
// move are told apart.
QByteArray compteur(Fichiers::Sens sens)
{
    return testsupport::readBytes(sens == Fichiers::Sens::Suivant ? Fichiers::cheminSuivantPage()
                                                                  : Fichiers::cheminPrecedentPage());
}

} // namespace

TEST_F(AlbumTest, PagesHoldThirtySixPicturesAndTheLastOneShowsWhatIsLeft)
{
    struct Cas {
        int images;
        int pages;
        int visiblesSurLaDerniere;
    };
    // The counts sit on each side of a full page: 36 fills one page, 37 leaves 37 - 36 = 1 picture
    // for a second, 72 fills two and 73 leaves 73 - 72 = 1 for a third.
    for (const Cas &cas : {Cas{36, 1, 36}, Cas{37, 2, 1}, Cas{72, 2, 36}, Cas{73, 3, 1}}) {
        SCOPED_TRACE(cas.images);
        // A new folder for each case, so that the files of the case before are not counted again.
        testsupport::TempFolder dossier;
        for (int i = 1; i <= cas.images; ++i)
            ASSERT_TRUE(testsupport::writeJpeg(dossier.filePath(QStringLiteral("p%1.jpg").arg(i)), 8, 8));
        // The shared state outlives the window, so it is reset before this case's values are set;
        // resetting later would wipe them.
        Donnees::reinitialiser();
        Donnees::NomRepertoire = dossier.path();
        Donnees::NombreImages = cas.images;
        Donnees::NombrePages = Pages::nombrePages(cas.images);
        Fichiers::reinitialiserCompteurs();
        Album &album = forms.load<Album>(QStringLiteral("Album"));
        // The list needs its folder and pattern before Travail, which fills the page from it.
        album.File1->setPath(dossier.path());
        album.File1->setPattern(QStringLiteral("*.jpg"));
        album.Travail();
        EXPECT_EQ(Donnees::NombrePages, cas.pages);
        EXPECT_EQ(casesVisibles(album), cas.pages == 1 ? cas.images : 36);
        for (int page = 1; page < cas.pages; ++page)
            album.Suivant_Click();
        attendrePage(album);
        EXPECT_EQ(casesVisibles(album), cas.visiblesSurLaDerniere);
        // Cells past the last picture must be hidden and emptied, or they would keep the captions
        // of the page before.
        for (int k = cas.visiblesSurLaDerniere; k < 36; ++k) {
            EXPECT_FALSE(album.label1(k).isVisible()) << k;
            EXPECT_TRUE(album.label1(k).caption().isEmpty()) << k;
        }
        // First entry of the last page: with 73 pictures and 3 pages, 36 × 2 = 72.
        const int premiere = 36 * (cas.pages - 1);
        EXPECT_EQ(album.label1(0).caption(), album.File1->list(premiere));
        EXPECT_FALSE(album.Image2(0).picture().isNull());
        forms.unload(QStringLiteral("Album"));
        // Runs deletions left for later, so that the old window is gone before the next case
        // resets the shared state.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(AlbumTest, CellsShowTheirPictureStretchedAndTheFileNameAsCaption)
{
    creerImages(3);
    // Two kinds of unusable file: one starts with the two bytes of a JPEG and goes on as text, the
    // other is empty. The space after \xD8 also ends the escape, which would otherwise take in any
    // hex digit that followed.
    ASSERT_TRUE(testsupport::writeBytes(images.filePath(QStringLiteral("abime.jpg")), QByteArrayLiteral("\xFF\xD8 pas une image")));
    ASSERT_TRUE(testsupport::writeBytes(images.filePath(QStringLiteral("vide.jpg")), QByteArray()));
    Album &album = ouvrirAlbum();
    ASSERT_EQ(Donnees::NombreImages, 5);
    // A file that cannot be decoded still has its cell and its caption; just the picture is
    // missing.
    EXPECT_EQ(casesVisibles(album), 5);
    for (int k = 0; k < 5; ++k) {
        const QString nom = album.File1->list(k);
        SCOPED_TRACE(nom.toStdString());
        EXPECT_TRUE(album.label1(k).isVisible());
        EXPECT_EQ(album.label1(k).caption(), nom.toLower());
        const bool abimee = nom == QStringLiteral("abime.jpg") || nom == QStringLiteral("vide.jpg");
        EXPECT_EQ(album.Image2(k).picture().isNull(), abimee);
        EXPECT_TRUE(album.Image2(k).stretch());
    }
    EXPECT_FALSE(album.Image2_test->isVisible());
}

TEST_F(AlbumTest, TwoNamesThatAreNotUtf8AreTwoCellsEachWithItsOwnPicture)
{
    // Latin-1 names from an old archive: "café.jpg" is red, "cafè.jpg" blue.
    const QByteArray dossier = tk::toFileName(images.path());
    // A lone E9 or E8 byte is not valid UTF-8. An ordinary decoding could turn both into the same
    // replacement character and make the two names one, so the bytes go through tk::fromFileName.
    ASSERT_TRUE(testsupport::writeJpeg(tk::fromFileName(dossier + "/caf\xe9.jpg"), 16, 16, Qt::red));
    ASSERT_TRUE(testsupport::writeJpeg(tk::fromFileName(dossier + "/caf\xe8.jpg"), 16, 16, Qt::blue));
    Album &album = ouvrirAlbum();

    ASSERT_EQ(Donnees::NombreImages, 2);
    struct Attendu {
        QByteArray octets;
        QString legende;
        QColor couleur;
    };
    // E8 sorts before E9, so the blue picture comes first. The caption is readable text, while the
    // name in the list still leads back to the file's exact bytes.
    const Attendu attendus[] = {{"caf\xe8.jpg", QString::fromUtf8("caf\xc3\xa8.jpg"), Qt::blue},
                                {"caf\xe9.jpg", QString::fromUtf8("caf\xc3\xa9.jpg"), Qt::red}};
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(tk::toFileName(album.File1->list(k)), attendus[k].octets);
        EXPECT_EQ(album.label1(k).caption(), attendus[k].legende);
        const QImage image = album.Image2(k).picture().image();
        ASSERT_FALSE(image.isNull()) << "the cell shows the file's own picture";
        // The left quarter of the picture holds its colour (JPEG keeps it close).
        const QColor lu = image.pixelColor(image.width() / 4, image.height() / 2);
        // JPEG shifts colours a little, hence the margin of 40; swapped pictures would be off by
        // about 255.
        EXPECT_NEAR(lu.red(), attendus[k].couleur.red(), 40);
        EXPECT_NEAR(lu.blue(), attendus[k].couleur.blue(), 40);
    }
}

TEST_F(AlbumTest, PageButtonsShowOnlyTheMovesThatExist)
{
    // Eighty pictures make pages of 36, 36 and 8: a first, a middle and a last page, one for each
    // state of the buttons.
    creerImages(80);
    Album &album = ouvrirAlbum();
    // First the way back, then the way on. A move counts as offered when both the button and its
    // frame are visible.
    auto boutons = [&] {
        return std::pair{album.Frame1->isVisible() && album.Precedent->isVisible(),
                         album.Frame2->isVisible() && album.Suivant->isVisible()};
    };
    EXPECT_EQ(boutons(), std::pair(false, true));
    // The label counts pages from 1, while PageCourante counts from 0.
    EXPECT_EQ(album.Label4->caption(), QStringLiteral(" Page =====>>   1"));
    album.Suivant_Click();
    EXPECT_EQ(boutons(), std::pair(true, true));
    album.Suivant_Click();
    EXPECT_EQ(boutons(), std::pair(true, false));
    EXPECT_EQ(album.Label4->caption(), QStringLiteral(" Page =====>>   3"));
    album.Precedent_Click();
    EXPECT_EQ(boutons(), std::pair(true, true));
    EXPECT_EQ(album.Label4->caption(), QStringLiteral(" Page =====>>   2"));
}

TEST_F(AlbumTest, OnePageAlbumHasNoPageButtons)
{
    creerImages(2);
    Album &album = ouvrirAlbum();
    // Frames and buttons are checked one by one, since a hidden frame says nothing of the button's
    // own state.
    EXPECT_FALSE(album.Frame1->isVisible());
    EXPECT_FALSE(album.Frame2->isVisible());
    EXPECT_FALSE(album.Precedent->isVisible());
    EXPECT_FALSE(album.Suivant->isVisible());
}

TEST_F(AlbumTest, PageCounterFilesHoldThePageShownAndMovesStopAtTheEnds)
{
    creerImages(40);
    Album &album = ouvrirAlbum();
    // Without spaces: no move has rewritten the files since they were reset.
    EXPECT_EQ(compteur(Fichiers::Sens::Suivant), QByteArray("0\r\n"));
    EXPECT_EQ(compteur(Fichiers::Sens::Precedent), QByteArray("0\r\n"));

    // Going back from the first page leaves the number at 0, but the files are rewritten, as the
    // added spaces show.
    album.Precedent_Click();
    EXPECT_EQ(compteur(Fichiers::Sens::Suivant), QByteArray(" 0 \r\n"));
    EXPECT_EQ(compteur(Fichiers::Sens::Precedent), QByteArray(" 0 \r\n"));
    EXPECT_EQ(PageCourante, 0);

    album.Suivant_Click();
    // Both files get the same number whichever way the move goes.
    EXPECT_EQ(compteur(Fichiers::Sens::Suivant), QByteArray(" 1 \r\n"));
    EXPECT_EQ(compteur(Fichiers::Sens::Precedent), QByteArray(" 1 \r\n"));
    EXPECT_EQ(PageCourante, 1);
    EXPECT_EQ(PageAffichee, 1);

    album.Suivant_Click();
    EXPECT_EQ(compteur(Fichiers::Sens::Suivant), QByteArray(" 1 \r\n")) << "never past the last page";
    EXPECT_EQ(PageCourante, 1);

    album.Precedent_Click();
    EXPECT_EQ(compteur(Fichiers::Sens::Suivant), QByteArray(" 0 \r\n"));
    EXPECT_EQ(compteur(Fichiers::Sens::Precedent), QByteArray(" 0 \r\n"));
    EXPECT_EQ(PageAffichee, 0);
    EXPECT_EQ(album.label1(0).caption(), QStringLiteral("img1.jpg"));
}

TEST_F(AlbumTest, ARebuiltAlbumReturnsToThePageShownOrTheLastOne)
{
    // A hundred pictures make pages of 36, 36 and 28, so the last page is number 2.
    creerImages(100);
    // Set before the album opens, because opening it reads the page to return to.
    Donnees::PageAffichee = 2;
    Album &album = ouvrirAlbum();
    EXPECT_EQ(PageCourante, 2);
    EXPECT_EQ(album.Label4->caption(), QStringLiteral(" Page =====>>   3"));
    EXPECT_EQ(album.label1(0).caption(), album.File1->list(72).toLower());
    EXPECT_FALSE(album.Image2(0).picture().isNull()) << "the page returned to has its pictures";
    forms.unload(QStringLiteral("Album"));

    // Page 7 is past the end, so the album settles on page 2, which holds 100 - 72 = 28 pictures.
    Donnees::PageAffichee = 7;
    Album &encore = ouvrirAlbum();
    EXPECT_EQ(PageCourante, 2) << "fewer pages than before: the last one";
    EXPECT_EQ(compteur(Fichiers::Sens::Suivant), QByteArray(" 2 \r\n"));
    EXPECT_EQ(casesVisibles(encore), 28);
}

TEST_F(AlbumTest, UnreadableOrOutOfRangeCounterIsRewrittenFromThePageShown)
{
    creerImages(40);
    Album &album = ouvrirAlbum();
    album.Suivant_Click();
    // Two pages allow 0 and 1, so 9 is brought down to 1 and the file corrected.
    ASSERT_TRUE(testsupport::writeBytes(Fichiers::cheminSuivantPage(), " 9 \r\n"));
    album.Affiche();
    EXPECT_EQ(PageCourante, 1) << "clamped to the album's pages";
    EXPECT_EQ(compteur(Fichiers::Sens::Suivant), QByteArray(" 1 \r\n"));

    // With no number to read, the page already shown, 1, is used and written back; as with the 9,
    // the user gets no message.
    ASSERT_TRUE(testsupport::writeBytes(Fichiers::cheminSuivantPage(), "abc"));
    album.Affiche();
    EXPECT_EQ(PageCourante, 1);
    EXPECT_EQ(compteur(Fichiers::Sens::Suivant), QByteArray(" 1 \r\n"));
    EXPECT_TRUE(dialogues.messages.empty());
}

TEST_F(AlbumTest, ACounterFileThatCannotBeWrittenGivesAFrenchMessageAndTheMoveDoesNotHappen)
{
    creerImages(80);
    Album &album = ouvrirAlbum();
    album.Suivant_Click();
    attendrePage(album);
    // The middle page of three: both moves exist from here, so a move that does not happen is
    // stopped by the write and not by an end of the album.
    ASSERT_EQ(PageCourante, 1);
    // The folder standing for drive C: becomes a regular file: nothing can be written there.
    qputenv("XDG_STATE_HOME", images.filePath(QStringLiteral("img1.jpg")).toUtf8());
    // Going on is tried twice to show that the first failure leaves nothing behind that changes
    // the second; then comes the way back.
    for (const auto &[bouton, nom] : {std::pair{&Album::Suivant_Click, "==>"}, std::pair{&Album::Suivant_Click, "==> again"},
                                      std::pair{&Album::Precedent_Click, "<=="}}) {
        SCOPED_TRACE(nom);
        // Cleared on each pass, so that the count below is the messages of this one move.
        dialogues.messages.clear();
        (album.*bouton)();
        ASSERT_EQ(dialogues.messages.size(), 1u);
        EXPECT_TRUE(dialogues.messages[0].text.startsWith(QStringLiteral("Impossible"))) << dialogues.messages[0].text.toStdString();
        EXPECT_EQ(dialogues.messages[0].icon, tk::MessageIcon::Critical);
        EXPECT_EQ(PageCourante, 1) << "the page shown is still the current page";
        EXPECT_EQ(PageAffichee, 1);
        EXPECT_EQ(album.Label4->caption(), QStringLiteral(" Page =====>>   2"));
        // Cell 0 is entry 36, which is img37.jpg because the list puts img2 before img10.
        EXPECT_EQ(album.label1(0).caption(), QStringLiteral("img37.jpg"));
        EXPECT_FALSE(album.Image2(0).picture().isNull());
    }
}

TEST_F(AlbumTest, ARebuildStoppedByACounterThatCannotBeWrittenShowsThePageReachedWhole)
{
    creerImages(100);
    ASSERT_TRUE(CreerAlbum(forms, images.path(), QStringLiteral("*.jpg")));
    Album &album = *forms.find<Album>(QStringLiteral("Album"));
    // Changed after the album is built, so the first build can write its counters and just the
    // rebuild below fails.
    qputenv("XDG_STATE_HOME", images.filePath(QStringLiteral("img1.jpg")).toUtf8());
    dialogues.messages.clear();
    // Asks the rebuild to return to page 2, which it cannot reach without writing the counters.
    Donnees::PageAffichee = 2;

    album.Travail();
    attendrePage(album);

    EXPECT_FALSE(dialogues.messages.empty());
    EXPECT_EQ(PageCourante, 0) << "the way back stopped on the first page";
    // Brought back from the 2 asked for to the page really on screen.
    EXPECT_EQ(PageAffichee, 0);
    EXPECT_EQ(album.Label4->caption(), QStringLiteral(" Page =====>>   1"));
    EXPECT_EQ(casesVisibles(album), 36);
    // The first and last cells stand for the full page.
    for (int k : {0, 35}) {
        SCOPED_TRACE(k);
        EXPECT_EQ(album.label1(k).caption(), album.File1->list(k).toLower());
        EXPECT_FALSE(album.Image2(k).picture().isNull()) << "the page on screen has its pictures";
    }
}

TEST_F(AlbumTest, WithNoPictureTheAlbumGoesBackToTheDirectoryWindow)
{
    // Loaded directly because CreerAlbum refuses a folder without pictures, as the next test
    // shows.
    Album &album = forms.load<Album>(QStringLiteral("Album"));
    Donnees::NombreImages = 0;
    // The album unloads itself during this call, so `album` is not used after it.
    album.Travail();
    EXPECT_EQ(forms.find(QStringLiteral("Album")), nullptr);
    ASSERT_NE(forms.find(QStringLiteral("LireRepertoire")), nullptr);
    EXPECT_TRUE(forms.find(QStringLiteral("LireRepertoire"))->isVisible());
}

TEST_F(AlbumTest, AFolderWithoutPicturesIsRefusedWithAWarning)
{
    ASSERT_TRUE(testsupport::writeBytes(images.filePath(QStringLiteral("notes.txt")), "pas une image"));
    // A folder with no file matching the pattern and a folder that does not exist get the same
    // answer.
    for (const QString &dossier : {images.path(), images.filePath(QStringLiteral("absent"))}) {
        SCOPED_TRACE(dossier.toStdString());
        dialogues.messages.clear();
        EXPECT_FALSE(CreerAlbum(forms, dossier, QStringLiteral("*.jpg")));
        ASSERT_EQ(dialogues.messages.size(), 1u);
        EXPECT_EQ(dialogues.messages[0].text, QStringLiteral("Aucune image dans ce répertoire"));
        EXPECT_EQ(dialogues.messages[0].title, QStringLiteral("Album"));
        EXPECT_EQ(dialogues.messages[0].icon, tk::MessageIcon::Warning);
        // The refusal leaves no half-built album loaded.
        EXPECT_EQ(forms.find(QStringLiteral("Album")), nullptr);
    }
}

TEST_F(AlbumTest, ThePageShowsItsCaptionsAtOnceAndEachPictureAsItArrives)
{
    for (int i = 1; i <= 40; ++i)
        ASSERT_TRUE(testsupport::writeJpeg(images.filePath(QStringLiteral("img%1.jpg").arg(i)), 400, 300));
    // Pictures still in memory would complete the page at once and leave nothing to wait for.
    tk::PictureCache::shared().clear();
    // Not ouvrirAlbum, which returns once the pictures are there; here the page is examined before
    // they arrive.
    ASSERT_TRUE(CreerAlbum(forms, images.path(), QStringLiteral("*.jpg")));
    Album &album = *forms.find<Album>(QStringLiteral("Album"));
    // Connected before the event loop runs, so that no completion is missed.
    QSignalSpy complete(&album, &Album::pageComplete);

    // Before the event loop ran again: the page is there, captions and labels, pictures to come.
    EXPECT_TRUE(album.isVisible());
    EXPECT_EQ(album.Label4->caption(), QStringLiteral(" Page =====>>   1"));
    EXPECT_EQ(casesVisibles(album), 36);
    EXPECT_EQ(album.label1(35).caption(), album.File1->list(35).toLower());
    EXPECT_TRUE(album.casesEnAttente());
    EXPECT_TRUE(album.Image2(0).picture().isNull());

    // "==>" before any picture arrived: page 2 gets its own pictures and nothing of page 1.
    album.Suivant_Click();
    EXPECT_EQ(album.Label4->caption(), QStringLiteral(" Page =====>>   2"));
    // Of the 40 pictures, 40 - 36 = 4 are left for page 2.
    EXPECT_EQ(casesVisibles(album), 4);
    ASSERT_TRUE(complete.wait(60000));
    EXPECT_FALSE(album.casesEnAttente());
    // Each picture's own path is compared with the list, so a late one from page 1 would be caught
    // in a used cell as well as in an empty one.
    for (int k = 0; k < 36; ++k) {
        SCOPED_TRACE(k);
        if (k < 4)
            EXPECT_EQ(QFileInfo(album.Image2(k).picture().filePath()).fileName(), album.File1->list(36 + k));
        else
            EXPECT_TRUE(album.Image2(k).picture().isNull());
    }
    // Gives a late signal from page 1 the chance to arrive before the count is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(complete.count(), 1) << "the page left never completes";

    // Back to page 1, whose pictures were dropped: they come again, each in its own cell.
    album.Precedent_Click();
    ASSERT_TRUE(complete.wait(60000));
    for (int k = 0; k < 36; ++k)
        EXPECT_EQ(QFileInfo(album.Image2(k).picture().filePath()).fileName(), album.File1->list(k)) << k;
}

TEST_F(AlbumTest, APageFromMemoryIsCompleteAtOnce)
{
    creerImages(3);
    Album &album = ouvrirAlbum();
    QSignalSpy complete(&album, &Album::pageComplete);
    // The pictures are already in memory, so the signal is sent inside this call: the count is 1
    // without the event loop running.
    album.Affiche();
    EXPECT_FALSE(album.casesEnAttente());
    EXPECT_EQ(complete.count(), 1);
    EXPECT_FALSE(album.Image2(2).picture().isNull());
}
