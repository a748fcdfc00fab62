/*
 * Plays the user's commands on an open album (close, save, zoom, rename, help, web page, print)
 * and reads back what they caused. Answers are queued in `dialogues` before the command that asks
 * for them, because the question is put and answered inside that call. The same object records
 * messages and save requests in order, while `lanceur` and `imprimante` record opened documents
 * and printed pages. After a close, the checks look windows up by name in `forms` and leave the
 * `album` reference alone, since its window has been unloaded.
 */
#include "albumfixture.h"

#include "platform/toolkit/checkbox.h"
#include "platform/toolkit/commandbutton.h"
#include "program/shared/reglages.h"

using tk::MessageAnswer;

namespace {

// True when a window of that name is loaded, shown or not; visibility needs its own check, as at
// the end of the first test.
bool ouverte(tk::Forms &forms, const char *nom)
{
    return forms.find(QString::fromLatin1(nom)) != nullptr;
}

} // namespace

TEST_F(AlbumTest, CloseWithoutSavingGoesBackToTheDirectoryWindow)
{
    creerImages(3);
    Album &album = ouvrirAlbum();
    // The zoom window is opened first so that closing has a second window to take down; without
    // it, its absence afterwards would prove nothing.
    album.Image2_Click(0);
    ASSERT_TRUE(ouverte(forms, "VoirImage"));
    dialogues.answers = {MessageAnswer::No};
    album.fermer_Click();
    ASSERT_EQ(dialogues.messages.size(), 1u);
    EXPECT_EQ(dialogues.messages[0].text, QStringLiteral("Voulez-vous enregistrer cette Album ?"));
    EXPECT_EQ(dialogues.messages[0].title, QStringLiteral("Enregistrer ?"));
    EXPECT_EQ(dialogues.messages[0].icon, tk::MessageIcon::Question);
    // Answering No skips the save dialog altogether, so no request is recorded.
    EXPECT_TRUE(dialogues.saveRequests.empty());
    EXPECT_FALSE(ouverte(forms, "Album"));
    EXPECT_FALSE(ouverte(forms, "VoirImage"));
    // Asserted, not just expected, because the next line dereferences the window found.
    ASSERT_TRUE(ouverte(forms, "LireRepertoire"));
    EXPECT_TRUE(forms.find(QStringLiteral("LireRepertoire"))->isVisible());
}

TEST_F(AlbumTest, SavingWritesTheAlbumFileUnderTheNameTyped)
{
    creerImages(3);
    Album &album = ouvrirAlbum();
    testsupport::TempFolder cible;
    // Typed without an extension although the dialog filters on *.alb: the file must get exactly
    // this name.
    const QString nom = cible.filePath(QStringLiteral("vacances"));
    dialogues.answers = {MessageAnswer::Yes};
    dialogues.saveNames = {nom};
    album.fermer_Click();
    ASSERT_EQ(dialogues.saveRequests.size(), 1u);
    EXPECT_EQ(dialogues.saveRequests[0].title, QStringLiteral("Enregistrer sous"));
    EXPECT_EQ(dialogues.saveRequests[0].filter, QStringLiteral("Fichier Album|*.alb"));
    // The album file is one line, the folder's path in UTF-8 ended by CR LF. The three pictures
    // are not listed in it.
    EXPECT_EQ(testsupport::readBytes(nom), images.path().toUtf8() + "\r\n");
    EXPECT_FALSE(QFile::exists(nom + QStringLiteral(".alb"))) << "no extension added";
    // Message 0 is the question about saving, message 1 the notice of success.
    ASSERT_EQ(dialogues.messages.size(), 2u);
    EXPECT_EQ(dialogues.messages[1].text, QStringLiteral("Album enregistrer avec succès"));
    EXPECT_EQ(dialogues.messages[1].buttons, tk::MessageButtons::Ok);
    EXPECT_FALSE(ouverte(forms, "Album"));
}

TEST_F(AlbumTest, CancellingTheSaveDialogWritesNothingAndCloses)
{
    creerImages(1);
    Album &album = ouvrirAlbum();
    dialogues.answers = {MessageAnswer::Yes};
    // An empty optional plays the cancelled dialog: no name at all, which is not the same as an
    // empty name.
    dialogues.saveNames = {std::nullopt};
    album.fermer_Click();
    EXPECT_EQ(dialogues.messages.size(), 1u) << "no success message";
    // Cancelling gives up the save but not the close: the album goes and the directory window
    // comes back.
    EXPECT_FALSE(ouverte(forms, "Album"));
    EXPECT_TRUE(ouverte(forms, "LireRepertoire"));
}

TEST_F(AlbumTest, AnAlbumFileThatCannotBeWrittenKeepsTheAlbumOpen)
{
    creerImages(1);
    Album &album = ouvrirAlbum();
    // Under a regular file: no folder can hold it, whoever runs the test.
    const QString nom = images.filePath(QStringLiteral("img1.jpg/vacances.alb"));
    dialogues.answers = {MessageAnswer::Yes};
    dialogues.saveNames = {nom};
    album.fermer_Click();
    ASSERT_EQ(dialogues.messages.size(), 2u);
    // The wording is left open: the message has to differ from the success notice and name the
    // file.
    EXPECT_NE(dialogues.messages[1].text, QStringLiteral("Album enregistrer avec succès"));
    EXPECT_TRUE(dialogues.messages[1].text.contains(QStringLiteral("vacances.alb")));
    EXPECT_EQ(dialogues.messages[1].icon, tk::MessageIcon::Critical);
    // A failed write stops the close, unlike a cancelled dialog, so the user keeps the album and
    // can try another name.
    EXPECT_TRUE(ouverte(forms, "Album"));
    EXPECT_FALSE(ouverte(forms, "LireRepertoire"));
}

TEST_F(AlbumTest, ACellClickHandsItsOwnFileToTheZoomWindow)
{
    creerImages(40);
    // Written before the album opens, so that the file list takes it in as the 41st entry.
    ASSERT_TRUE(testsupport::writeBytes(images.filePath(QStringLiteral("zz_abime.jpg")), "pas une image"));
    Album &album = ouvrirAlbum();
    album.Suivant_Click();
    // A click on a cell without a picture opens nothing, so the page's pictures must have arrived
    // before the clicks below.
    attendrePage(album);
    dialogues.inputs = {QStringLiteral("Autre nom")};
    album.label1_Click(1);
    album.Image2_Click(1);
    // Page 2 starts at entry 36, so cell 1 is entry 36 + 1 = 37.
    EXPECT_EQ(Donnees::NomImage, album.File1->list(37)) << "the file's name, not the edited caption";
    EXPECT_TRUE(ouverte(forms, "VoirImage"));

    // Closed here so that the last check can tell whether the second click opened it.
    forms.unload(QStringLiteral("VoirImage"));
    // Turns an entry of the list into a cell of page 2: the last of 41 entries is 40, hence cell
    // 4. A name missing from the list gives -1 - 36 = -37, which the assertion below stops before
    // it is used as a cell.
    const int abimee = int(album.File1->entries().indexOf(QStringLiteral("zz_abime.jpg"))) - 36;
    ASSERT_GE(abimee, 0);
    album.Image2_Click(abimee);
    // The click records the name even though the cell has no picture to zoom.
    EXPECT_EQ(Donnees::NomImage, QStringLiteral("zz_abime.jpg"));
    EXPECT_FALSE(ouverte(forms, "VoirImage")) << "a cell without a picture opens nothing";
}

TEST_F(AlbumTest, HandingOverToAWindowThatDoesNotExistFailsLoudly)
{
    creerImages(1);
    // A second set of windows on the fixture's own doubles, with Album alone registered, so the
    // close has no directory window to hand over to.
    tk::Forms seul{tk::Services{&dialogues, &ecran, &lanceur, nullptr, &imprimante, &dialogueImpression}};
    seul.registerWindow<Album>(QStringLiteral("Album"));
    ASSERT_TRUE(CreerAlbum(seul, images.path(), QStringLiteral("*.jpg")));
    Album &album = *seul.find<Album>(QStringLiteral("Album"));
    dialogues.answers = {MessageAnswer::No};
    // Through the button the failure ends as a message; the direct load further down throws
    // tk::Error instead.
    album.fermer->click();
    ASSERT_EQ(dialogues.messages.size(), 2u);
    EXPECT_EQ(dialogues.messages[1].text, QStringLiteral("La fenêtre « LireRepertoire » n'existe pas."));
    try {
        seul.load(QStringLiteral("VoirImage"));
        // Reached if the load returns normally; without it, a load that did not throw would pass
        // unnoticed.
        ADD_FAILURE() << "an unknown window loaded";
    } catch (const tk::Error &erreur) {
        EXPECT_EQ(erreur.number(), tk::ErrUnknownWindow);
    }
}

TEST_F(AlbumTest, HelpAndWebButtonsOpenTheirDocumentsOrSaySoInFrench)
{
    creerImages(1);
    Album &album = ouvrirAlbum();
    album.Command1->click();
    album.Talvik->click();
    // A failure to open is reported from the event loop, so the loop runs before the absence of
    // messages is checked.
    QCoreApplication::processEvents();
    ASSERT_EQ(lanceur.opened.size(), 2u);
    EXPECT_EQ(lanceur.opened[0], Reglages::documentAide());
    EXPECT_EQ(lanceur.opened[1], Reglages::AdresseTalvikAlbum);
    EXPECT_TRUE(dialogues.messages.empty());

    // The opener starts, then reports from the event loop that it found nothing to open with.
    lanceur.opens = false;
    album.Talvik->click();
    EXPECT_TRUE(dialogues.messages.empty()) << "the window does not wait for the opener";
    QCoreApplication::processEvents();
    ASSERT_EQ(dialogues.messages.size(), 1u);
    EXPECT_EQ(dialogues.messages[0].text, QStringLiteral("Impossible d'ouvrir la page « %1 ».").arg(Reglages::AdresseTalvikAlbum));
    EXPECT_EQ(dialogues.messages[0].icon, tk::MessageIcon::Critical);

    // The opener cannot even start.
    lanceur.result = 0;
    album.Command1->click();
    // A start that fails is known at once: the message is there before the event loop runs.
    ASSERT_EQ(dialogues.messages.size(), 2u);
    EXPECT_EQ(dialogues.messages[1].text, QStringLiteral("Impossible d'ouvrir l'aide « %1 ».").arg(Reglages::documentAide()));
    // `opens` is still false, so a late report from the loop would add a third message here.
    QCoreApplication::processEvents();
    EXPECT_EQ(dialogues.messages.size(), 2u) << "one message per failure";
}

TEST_F(AlbumTest, PrintingDrawsThePageAsTheWindowShowsIt)
{
    creerImages(2);
    Album &album = ouvrirAlbum();
    dialogues.inputs = {QStringLiteral("Mamie")};
    album.label1_Click(1);
    // Set before the click that consults it; the 2 is the number of copies, which come out as two
    // identical documents.
    dialogueImpression = printer::ScriptedPrintDialog::confirming(2);
    album.imprimer->click();
    ASSERT_EQ(imprimante.documents().size(), 2u);
    EXPECT_EQ(imprimante.documents()[0], imprimante.documents()[1]);
    QStringList textes;
    for (const auto &sortie : imprimante.documents()[0]) {
        // A page holds other drawn items besides texts; get_if gives null for those, and empty
        // texts are passed over too.
        const auto *texte = std::get_if<printer::RecordingPrinter::Text>(&sortie);
        if (texte && !texte->text.isEmpty())
            textes << texte->text;
    }
    // The folder's line comes first, then the captions in cell order. Cell 1 prints the edited
    // "Mamie" and not its file name, img2.jpg.
    EXPECT_EQ(textes, (QStringList{QStringLiteral("Répertoire : ") + images.path(), QStringLiteral("img1.jpg"),
                                   QStringLiteral("Mamie")}));
}
