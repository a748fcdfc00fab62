/*
 * Checks the words under the pictures and the folder's name beside them. A caption is made from
 * the file's name in the list, in lower or upper case according to `Check1`; a name typed by the
 * user replaces that caption on screen and is lost when the page is shown again. Expected values
 * are therefore often computed from `File1->list`, with the case applied. The last test sets the
 * screen size before building the album, since the layout of the texts depends on it.
 */
#include "albumfixture.h"

#include "platform/toolkit/checkbox.h"
#include "platform/toolkit/commandbutton.h"
#include "program/frame/formzoomed.h"

#include <QDir>
#include <QFile>

namespace {

// Compared letter for letter with the prompt the window shows, so the two have to change together.
const QString Invite = QStringLiteral("Entrer le nouveau nom (le nom ne sera que changer pour l'impression)");

} // namespace

TEST_F(AlbumTest, CaptionsOpenInLowerCaseWithTheFolderShown)
{
    // Capitals with accents, and in the extension, show that lowering covers more than the ASCII
    // letters.
    ASSERT_TRUE(testsupport::writeJpeg(images.filePath(QStringLiteral("Été À Nice.JPG")), 8, 8));
    ASSERT_TRUE(testsupport::writeJpeg(images.filePath(QStringLiteral("IMG_2.jpg")), 8, 8));
    Album &album = ouvrirAlbum();
    EXPECT_EQ(album.Check1->value(), 0);
    EXPECT_EQ(album.label1(0).caption(), QStringLiteral("img_2.jpg"));
    EXPECT_EQ(album.label1(1).caption(), QStringLiteral("été à nice.jpg"));
    // The two options start opposite: upper case unticked, folder name ticked.
    EXPECT_EQ(album.VoirRep->value(), 1);
    EXPECT_TRUE(album.NomRep->isVisible());
    EXPECT_EQ(album.NomRep->caption(), images.path());
}

TEST_F(AlbumTest, RenamingKeepsTheCaptionOnCancelOrEmptyAnswer)
{
    creerImages(4);
    Album &album = ouvrirAlbum();
    // Answers are used in order: the null string, which is also empty, serves the first click and
    // the new name the second.
    dialogues.inputs = {QString(), QStringLiteral("Plage du Prado")};
    album.label1_Click(3);
    EXPECT_EQ(album.label1(3).caption(), QStringLiteral("img4.jpg"));
    ASSERT_EQ(dialogues.inputRequests.size(), 1u);
    EXPECT_EQ(dialogues.inputRequests[0].prompt, Invite);
    EXPECT_EQ(dialogues.inputRequests[0].title, QStringLiteral("Nom d'origine : img4.jpg"));

    album.label1_Click(3);
    // The capitals stay although the upper-case option is unticked: a typed name does not go
    // through the option.
    EXPECT_EQ(album.label1(3).caption(), QStringLiteral("Plage du Prado")) << "taken as typed";
    // The edit touches this one caption; the file's own name stays in the shared state and the
    // neighbouring cell is unchanged.
    EXPECT_EQ(Donnees::NomFichier, QStringLiteral("img4.jpg"));
    EXPECT_EQ(album.label1(2).caption(), QStringLiteral("img3.jpg"));
}

TEST_F(AlbumTest, AnEditedNameLastsUntilThePageIsShownAgain)
{
    // Forty pictures make two pages, so there is a page to leave for and come back from.
    creerImages(40);
    Album &album = ouvrirAlbum();
    dialogues.inputs = {QStringLiteral("Mamie")};
    album.label1_Click(3);
    ASSERT_EQ(album.label1(3).caption(), QStringLiteral("Mamie"));
    album.Suivant_Click();
    album.Precedent_Click();
    EXPECT_EQ(album.label1(3).caption(), album.File1->list(3).toLower());
}

TEST_F(AlbumTest, UpperCaseOptionReachesAnEditedNameOnlyWhenClickedAgain)
{
    creerImages(40);
    Album &album = ouvrirAlbum();
    // Changing the value runs the option's handler, so the captions follow without a further call.
    album.Check1->setValue(1);
    EXPECT_EQ(album.label1(0).caption(), album.File1->list(0).toUpper());

    dialogues.inputs = {QStringLiteral("mamie")};
    album.label1_Click(3);
    EXPECT_EQ(album.label1(3).caption(), QStringLiteral("mamie")) << "as typed until the option runs again";
    // The box is already ticked, so the handler is called directly to run it again without
    // changing the value.
    album.Check1_Click();
    // The option works on the caption on screen, not on the file's name: "mamie" becomes "MAMIE"
    // and the edit survives.
    EXPECT_EQ(album.label1(3).caption(), QStringLiteral("MAMIE"));

    album.Suivant_Click();
    EXPECT_EQ(album.label1(0).caption(), album.File1->list(36).toUpper()) << "the option holds across pages";
    album.Precedent_Click();
    // Coming back rebuilds the caption from the list, so the edit is gone while the option still
    // applies.
    EXPECT_EQ(album.label1(3).caption(), album.File1->list(3).toUpper());

    album.Check1->setValue(0);
    EXPECT_EQ(album.label1(3).caption(), album.File1->list(3).toLower()) << "unticking gives lower case";
}

TEST_F(AlbumTest, FolderNameOptionShowsOrHidesTheFolder)
{
    creerImages(2);
    Album &album = ouvrirAlbum();
    album.VoirRep->setValue(0);
    EXPECT_FALSE(album.NomRep->isVisible());
    // Hiding also empties the label, so ticking again has to put the path back, as checked below.
    EXPECT_TRUE(album.NomRep->caption().isEmpty());
    album.VoirRep->setValue(1);
    EXPECT_TRUE(album.NomRep->isVisible());
    EXPECT_EQ(album.NomRep->caption(), images.path());
}

// On the screen the captions were seen cut on (1280 × 1024), every caption and the folder's
// path are whole: on one line, on two, or without their middle, the full text in the tooltip.
TEST_F(AlbumTest, CaptionsAndTheFolderPathStayWholeOnAZoomedScreen)
{
    // The size comes first, then the zoom is reset and the album built, so that both go by the new
    // screen.
    ecran.setSizePixels(QSize(1280, 1024));
    FormZoomed::reinitialiser();
    // For each name, the number of lines it takes at this screen size and whether its middle gives
    // way to an ellipsis.
    struct Cas {
        const char *nom;
        int lignes;
        bool elide;
    };
    // The names start with a, b and c so that the list's order is the table's: cell k shows row k.
    const Cas cas[] = {
        {"a.jpg", 1, false},
        {"b-portrait-exif.jpg", 2, false},
        {"c-IMG_20230512_123456789_HDR_panorama_version_finale.jpg", 2, true},
    };
    for (const Cas &c : cas)
        ASSERT_TRUE(testsupport::writeJpeg(images.filePath(QString::fromLatin1(c.nom)), 8, 8));
    // A folder path longer than the room beside the page.
    testsupport::TempFolder profond;
    const QString dossier = profond.filePath(QStringLiteral("Photos de famille/2023 Vacances en Bretagne chez les cousins/Jour trois"));
    ASSERT_TRUE(QDir().mkpath(dossier));
    for (const Cas &c : cas)
        ASSERT_TRUE(QFile::copy(images.filePath(QString::fromLatin1(c.nom)), QDir(dossier).filePath(QString::fromLatin1(c.nom))));
    // Opened directly because the album is on the deep folder, not on the fixture's `images`.
    ASSERT_TRUE(CreerAlbum(forms, dossier, QStringLiteral("*.jpg")));
    Album &album = *forms.find<Album>(QStringLiteral("Album"));
    attendrePage(album);

    for (int majuscules : {0, 1}) {
        album.Check1->setValue(majuscules);
        // On the first pass the box is already at 0 and setting it changes nothing; the direct
        // call makes the captions be worked out in both passes.
        album.Check1_Click();
        for (int k = 0; k < 3; ++k) {
            SCOPED_TRACE(std::string(cas[k].nom) + (majuscules ? " upper" : " lower"));
            const tk::Label &legende = album.label1(k);
            const QString nom = majuscules ? QString::fromLatin1(cas[k].nom).toUpper() : QString::fromLatin1(cas[k].nom).toLower();
            EXPECT_EQ(legende.caption(), nom);
            // The tooltip and the accessible name carry the full name even when the drawn text is
            // shortened.
            EXPECT_EQ(legende.widget()->toolTip(), nom);
            EXPECT_EQ(legende.widget()->accessibleName(), nom);
            const QStringList lignes = legende.shownLines();
            EXPECT_EQ(lignes.size(), cas[k].lignes) << lignes.join(QLatin1Char('|')).toStdString();
            // Joined with nothing between the lines: a break that dropped or added a character
            // would make an unshortened name differ.
            const QString montre = lignes.join(QString());
            if (cas[k].elide) {
                EXPECT_TRUE(montre.contains(QChar(0x2026)));
                // A shortened name keeps both ends: for the third one in lower case, "c-im" at the
                // start and ".jpg" at the end.
                EXPECT_TRUE(montre.startsWith(nom.left(4)));
                EXPECT_TRUE(montre.endsWith(nom.right(4)));
            } else {
                EXPECT_EQ(montre, nom) << "first and last letters included";
            }
            // The caption's box, two lines high, stays above the next row of pictures.
            EXPECT_LE(legende.widget()->geometry().bottom(), album.Image2(k + 6).widget()->geometry().top());
        }
    }

    const QRect chemin = album.NomRep->widget()->geometry();
    EXPECT_LE(chemin.right(), album.width()) << "the folder's path stays inside the window";
    EXPECT_LE(chemin.bottom(), album.imprimer->widget()->geometry().top());
    EXPECT_EQ(album.NomRep->caption(), dossier);
    EXPECT_EQ(album.NomRep->widget()->toolTip(), dossier);
    const QString montre = album.NomRep->shownLines().join(QString());
    EXPECT_LE(album.NomRep->shownLines().size(), 2);
    // The path follows the same rule as the captions: at most two lines, with its beginning and
    // its last folder still readable.
    EXPECT_TRUE(montre.startsWith(dossier.left(5)));
    EXPECT_TRUE(montre.endsWith(QStringLiteral("trois")));
}
