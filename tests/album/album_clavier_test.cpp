/*
 * Presses keys in the album window and checks what follows: which cell has the focus, which page
 * shows, and which dialogs, windows, print jobs or help documents result. The tests create
 * numbered pictures and open the album through the fixture; where several keys follow one another,
 * each starts from the focus the one before it left. The focus is read back as a cell index from 0
 * to 35, separately for pictures and captions. Dialog answers come from lists that must be filled
 * before the key that asks.
 */
#include "albumfixture.h"

#include "platform/toolkit/commandbutton.h"
#include "platform/toolkit/imagebox.h"
#include "platform/toolkit/label.h"
#include "program/shared/reglages.h"

#include <QCloseEvent>
#include <QTest>

using tk::MessageAnswer;

namespace {

// The key pressed where the album's focus is, as a person presses it.
void touche(Album &album, int cle, Qt::KeyboardModifiers modificateurs = Qt::NoModifier)
{
    // focusWidget() gives the child that last took the focus in this window, even while the window
    // is not active; with none, the key goes to the window itself. It is looked up at each call
    // because the previous key may have moved it.
    QWidget *cible = album.focusWidget() ? album.focusWidget() : &album;
    QTest::keyClick(cible, Qt::Key(cle), modificateurs);
}

// Returns the cell index of the focused picture, or -1 when the focus is on a caption, elsewhere
// or nowhere. A cell's picture and caption share one index, so legendeAuFocus tells the two apart.
int imageAuFocus(const Album &album)
{
    for (int k = 0; k < 36; ++k) {
        if (album.Image2(k).widget() == album.focusWidget())
            return k;
    }
    return -1;
}

int legendeAuFocus(const Album &album)
{
    for (int k = 0; k < 36; ++k) {
        if (album.label1(k).widget() == album.focusWidget())
            return k;
    }
    return -1;
}

} // namespace

TEST_F(AlbumTest, TheArrowsWalkThePicturesAndCaptionsInReadingOrderWithinThePage)
{
    // Eight pictures fill a first row of six and two cells of the second, so cell 7 is the last
    // one the focus may reach.
    creerImages(8);
    Album &album = ouvrirAlbum();
    ASSERT_EQ(imageAuFocus(album), 0) << "the first picture has the focus when the album opens";

    struct Pas {
        int cle;
        int image;   // the picture that has the focus after the key, or -1
        int legende; // the caption that has it, or -1
    };
    // The steps are one continuous walk: adding or moving one changes what the later ones must
    // expect. Down from caption 1 reaches picture 1 + 6 = 7, and Up from picture 7 goes back to
    // caption 1, not to picture 1.
    const Pas pas[] = {
        {Qt::Key_Left, 0, -1}, // nothing before the first picture
        {Qt::Key_Right, 1, -1}, {Qt::Key_Down, -1, 1}, // under a picture, its caption
        {Qt::Key_Right, -1, 2}, {Qt::Key_Left, -1, 1},
        {Qt::Key_Down, 7, -1},  // from a caption to the picture below
        {Qt::Key_Right, 7, -1}, // past the album's last picture: stays
        {Qt::Key_Up, -1, 1},    {Qt::Key_Up, 1, -1}, {Qt::Key_Up, 1, -1}, // nothing above the first row
        {Qt::Key_Down, -1, 1},  {Qt::Key_Down, 7, -1}, {Qt::Key_Down, -1, 7},
        {Qt::Key_Down, -1, 7},  // no picture below
        {Qt::Key_End, 7, -1},   {Qt::Key_Up, -1, 1},   {Qt::Key_Home, 0, -1}, // to the pictures
        {Qt::Key_Left, 0, -1},
    };
    for (const Pas &p : pas) {
        touche(album, p.cle);
        SCOPED_TRACE(QKeySequence(p.cle).toString().toStdString());
        EXPECT_EQ(imageAuFocus(album), p.image);
        EXPECT_EQ(legendeAuFocus(album), p.legende);
    }

    // Only the picture reached last stays a stop of the tab order, so Tab leaves the grid.
    touche(album, Qt::Key_Right);
    // The walk ended on picture 0 and Right has just moved to picture 1, so cell 1 must be the
    // single stop.
    int arrets = 0;
    for (int k = 0; k < 36; ++k) {
        arrets += album.Image2(k).widget()->focusPolicy() == Qt::StrongFocus ? 1 : 0;
        EXPECT_NE(album.label1(k).widget()->focusPolicy(), Qt::StrongFocus);
    }
    EXPECT_EQ(arrets, 1);
    EXPECT_EQ(album.Image2(1).widget()->focusPolicy(), Qt::StrongFocus);
}

TEST_F(AlbumTest, EnterOpensTheFocusedPictureAndF2OrEnterOnTheCaptionRenamesIt)
{
    creerImages(3);
    Album &album = ouvrirAlbum();
    // Cells count from 0 and file names from 1: Right leads from cell 0 to cell 1, which holds
    // img2.jpg.
    touche(album, Qt::Key_Right);
    touche(album, Qt::Key_Return);
    ASSERT_NE(forms.find(QStringLiteral("VoirImage")), nullptr);
    EXPECT_EQ(Donnees::NomImage, QStringLiteral("img2.jpg"));
    // Unloaded here so that the last check can tell that Enter on a caption opened no zoom window.
    forms.unload(QStringLiteral("VoirImage"));

    // One answer for each rename, in order: picture 1, caption 1, then caption 2. The second
    // request's title quotes Mamie, so it carries the caption as already renamed, not the file
    // name.
    dialogues.inputs = {QStringLiteral("Mamie"), QStringLiteral("Papi"), QStringLiteral("Tata")};
    touche(album, Qt::Key_F2); // on the picture: renames its caption
    touche(album, Qt::Key_Down);
    touche(album, Qt::Key_Return);
    touche(album, Qt::Key_Right);
    touche(album, Qt::Key_F2);
    ASSERT_EQ(dialogues.inputRequests.size(), 3u);
    EXPECT_EQ(dialogues.inputRequests[0].title, QStringLiteral("Nom d'origine : img2.jpg"));
    EXPECT_EQ(dialogues.inputRequests[1].title, QStringLiteral("Nom d'origine : Mamie"));
    EXPECT_EQ(album.label1(1).caption(), QStringLiteral("Papi"));
    EXPECT_EQ(album.label1(2).caption(), QStringLiteral("Tata"));
    EXPECT_EQ(forms.find(QStringLiteral("VoirImage")), nullptr) << "Enter on a caption does not zoom";
}

TEST_F(AlbumTest, ThePageKeysAreThePageButtonsOnlyWhileTheyShow)
{
    // Forty pictures make two pages, numbered from 0: 36 on page 0, and the last four in cells 0
    // to 3 of page 1.
    creerImages(40);
    Album &album = ouvrirAlbum();
    // Active, as on a desktop: a focused control that is hidden hands the focus on.
    album.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&album));
    ASSERT_FALSE(album.Precedent->widget()->isVisibleTo(&album));
    touche(album, Qt::Key_PageUp);
    EXPECT_EQ(Donnees::PageCourante, 0) << "no page before the first";

    touche(album, Qt::Key_End);
    ASSERT_EQ(imageAuFocus(album), 35);
    touche(album, Qt::Key_PageDown);
    EXPECT_EQ(Donnees::PageCourante, 1);
    EXPECT_EQ(imageAuFocus(album), 3) << "the last page holds four pictures: the focus stays on one";
    touche(album, Qt::Key_Return);
    // Cell 3 of page 1 is picture 36 + 3 + 1 = 40.
    EXPECT_EQ(Donnees::NomImage, QStringLiteral("img40.jpg"));
    forms.unload(QStringLiteral("VoirImage"));

    touche(album, Qt::Key_PageDown);
    EXPECT_EQ(Donnees::PageCourante, 1) << "no page after the last";
    touche(album, Qt::Key_PageUp);
    EXPECT_EQ(Donnees::PageCourante, 0);
    EXPECT_EQ(album.label1(0).caption(), QStringLiteral("img1.jpg"));
    EXPECT_EQ(imageAuFocus(album), 3) << "the focus stays on its cell";
}

TEST_F(AlbumTest, CtrlPPrintsF1OpensTheHelpAndCtrlQOrTheFramesCloseAskAsFermerDoes)
{
    creerImages(2);
    Album &album = ouvrirAlbum();
    touche(album, Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(imprimante.documents().size(), 1u);
    touche(album, Qt::Key_F1);
    QCoreApplication::processEvents();
    ASSERT_EQ(lanceur.opened.size(), 1u);
    EXPECT_EQ(lanceur.opened[0], Reglages::documentAide());

    // "Non" to the question keeps nothing open but the directory window; a failed save keeps
    // the album, whichever way the close was asked for.
    struct Cas {
        const char *nom;
        std::function<void(Album &)> fermer;
    };
    const Cas cas[] = {
        {"Ctrl+Q", [](Album &a) { touche(a, Qt::Key_Q, Qt::ControlModifier); }},
        {"Alt+F4", [](Album &a) { touche(a, Qt::Key_F4, Qt::AltModifier); }},
        {"the frame's close", [](Album &a) { a.close(); }},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        Album &ouvert = ouvrirAlbum();
        // Cleared so that the count below covers this case's question alone.
        dialogues.messages.clear();
        dialogues.answers = {MessageAnswer::No};
        c.fermer(ouvert);
        ASSERT_EQ(dialogues.messages.size(), 1u);
        EXPECT_EQ(dialogues.messages[0].text, QStringLiteral("Voulez-vous enregistrer cette Album ?"));
        EXPECT_EQ(forms.find(QStringLiteral("Album")), nullptr);
        EXPECT_NE(forms.find(QStringLiteral("LireRepertoire")), nullptr);
        // Objects handed to deleteLater() are destroyed now, before the next case opens another
        // album.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(AlbumTest, TheShortcutsAreInTheTooltips)
{
    // With one picture 35 cells stay empty, yet the loop expects the tooltip on all 36.
    creerImages(1);
    Album &album = ouvrirAlbum();
    EXPECT_TRUE(album.imprimer->toolTipText().contains(QStringLiteral("Ctrl+P")));
    EXPECT_TRUE(album.Suivant->toolTipText().contains(QStringLiteral("Pg Suiv")));
    EXPECT_TRUE(album.Precedent->toolTipText().contains(QStringLiteral("Pg Préc")));
    EXPECT_TRUE(album.fermer->toolTipText().contains(QStringLiteral("Ctrl+Q")));
    EXPECT_TRUE(album.Command1->toolTipText().contains(QStringLiteral("F1")));
    for (int k = 0; k < 36; ++k) {
        EXPECT_TRUE(album.Image2(k).toolTipText().startsWith(QStringLiteral("Cliquez pour zoomer sur l'image...")));
        EXPECT_TRUE(album.Image2(k).toolTipText().contains(QStringLiteral("Entrée")));
        EXPECT_TRUE(album.Image2(k).toolTipText().contains(QStringLiteral("F2")));
    }
}
