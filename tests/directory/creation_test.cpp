/*
 * Drives album creation from the directory window: a folder or an album file is chosen, Command1
 * is clicked, and the tests look at what follows. A success opens the album window, fills the
 * shared Donnees values and unloads the directory window; a refusal shows one message and leaves
 * that window open. Where a test needs a given start folder, retenir comes before ouvrir, since
 * the window takes up the remembered folder while it loads. The last test calls CreerAlbum
 * directly, without the directory window.
 */
#include "tests/directory/fenetresfixture.h"

#include "platform/toolkit/combobox.h"
#include "platform/toolkit/commandbutton.h"
#include "platform/toolkit/filelistbox.h"
#include "platform/toolkit/label.h"
#include "program/album/creation.h"

namespace {

// What both page files hold after a creation: the number as text, ended by CR LF.
const QByteArray Zero = "0\r\n";

using CreationTest = FenetresTest;

TEST_F(CreationTest, CreerAlbumOpensTheAlbumOfTheShownFolderOnPageOneAndUnloadsTheWindow)
{
    creerImages(images.path(), 3);
    retenir(images.path());
    LireRepertoire &f = ouvrir();

    f.Command1->click();

    ASSERT_NE(album(), nullptr);
    EXPECT_TRUE(album()->isVisible());
    // The directory window is no longer loaded, so `f` is not used from here on.
    EXPECT_EQ(fenetre(), nullptr);
    EXPECT_EQ(testsupport::readBytes(Fichiers::cheminDernierRepertoire()), images.path().toUtf8() + "\r\n");
    EXPECT_EQ(testsupport::readBytes(Fichiers::cheminSuivantPage()), Zero);
    EXPECT_EQ(testsupport::readBytes(Fichiers::cheminPrecedentPage()), Zero);
    EXPECT_EQ(Donnees::NombreImages, 3);
    EXPECT_EQ(Donnees::NombrePages, 1);
    // The current page counts from zero while NombrePages is a total: three pictures make one
    // page, and that page is number 0.
    EXPECT_EQ(Donnees::PageCourante, 0);
    EXPECT_EQ(Donnees::NomRepertoire, images.path());
    EXPECT_EQ(album()->File1->path(), images.path());
    EXPECT_EQ(album()->File1->pattern(), LireRepertoire::TypesDeFichier[0].motif);
    EXPECT_EQ(album()->num_p->caption(), QStringLiteral("1"));
    // Cells count from zero, so cell 2 holds the third picture.
    EXPECT_EQ(album()->label1(2).caption(), QStringLiteral("img3.jpg"));
    EXPECT_TRUE(dialogues.messages.empty());
}

TEST_F(CreationTest, TheAlbumShowsTheVeryListingThatWasCounted)
{
    creerImages(images.path(), 2);
    retenir(images.path());
    LireRepertoire &f = ouvrir();
    // A picture arrives after the window listed the folder: the count and the cells agree.
    creerImages(images.path(), 3);

    f.Command1->click();

    ASSERT_NE(album(), nullptr);
    // img3.jpg is on disk by now but was not in the window's list, so the total stays at 2.
    EXPECT_EQ(Donnees::NombreImages, 2);
    EXPECT_EQ(album()->File1->listCount(), 2);
    EXPECT_EQ(album()->File1->entries(), (QStringList{QStringLiteral("img1.jpg"), QStringLiteral("img2.jpg")}));
}

TEST_F(CreationTest, AnEmptyFolderIsRefusedButLireTxtIsRewrittenAndTheWindowStaysAsItWas)
{
    creerImages(images.path(), 1);
    // Nothing was remembered, so the window opens on courant, which the fixture names as the
    // pictures folder, and not on images.
    LireRepertoire &f = ouvrir();
    f.ChoixTypeDeFichier->setListIndex(4);
    ASSERT_EQ(f.File1->listCount(), 0);

    f.Command1->click();

    ASSERT_EQ(dialogues.messages.size(), 1u);
    EXPECT_EQ(dialogues.messages[0].text, QStringLiteral("Aucune image dans ce répertoire"));
    EXPECT_EQ(dialogues.messages[0].title, QStringLiteral("Album"));
    EXPECT_EQ(dialogues.messages[0].icon, tk::MessageIcon::Warning);
    EXPECT_EQ(dialogues.messages[0].buttons, tk::MessageButtons::Ok);
    // The folder shown is remembered even though no album came of it.
    EXPECT_EQ(testsupport::readBytes(Fichiers::cheminDernierRepertoire()), courant.path().toUtf8() + "\r\n");
    EXPECT_EQ(album(), nullptr);
    EXPECT_EQ(fenetre(), &f);
    EXPECT_EQ(f.ChoixTypeDeFichier->listIndex(), 4);
    EXPECT_EQ(f.mousePointer(), 0);
    // A refusal does not reach the page counters: their file is not even created.
    EXPECT_FALSE(QFileInfo::exists(Fichiers::cheminSuivantPage()));
}

TEST_F(CreationTest, AlbumTypeWithoutASelectedFileAsksForOne)
{
    testsupport::TempFolder albums;
    albums.createFiles({QStringLiteral("noel.alb")});
    retenir(albums.path());
    LireRepertoire &f = ouvrir();
    // Type 1 lists album files. Changing the type selects no entry, which is the state this test
    // needs.
    f.ChoixTypeDeFichier->setListIndex(1);

    f.Command1->click();

    ASSERT_EQ(dialogues.messages.size(), 1u);
    EXPECT_EQ(dialogues.messages[0].text, QStringLiteral("Veuillez sélectionner un ALBUM"));
    EXPECT_EQ(dialogues.messages[0].buttons, tk::MessageButtons::Ok);
    EXPECT_EQ(album(), nullptr);
    EXPECT_EQ(f.ChoixTypeDeFichier->listIndex(), 1);
    EXPECT_EQ(f.File1->path(), albums.path());
}

TEST_F(CreationTest, AnAlbumFileOpensItsStoredFolderWhateverFolderItSitsIn)
{
    // 40 pictures make two pages, of 36 and 4, so the page total on the label cannot be mistaken
    // for the number of the page shown.
    creerImages(images.path(), 40);
    testsupport::TempFolder albums;
    Fichiers::ecrireAlbum(albums.filePath(QStringLiteral("quarante.alb")), images.path());
    retenir(albums.path());
    LireRepertoire &f = ouvrir();
    f.ChoixTypeDeFichier->setListIndex(1);
    f.File1->setListIndex(0);

    f.Command1->click();

    ASSERT_NE(album(), nullptr);
    EXPECT_EQ(Donnees::RepertoireAlbum, images.path());
    EXPECT_EQ(Donnees::NomRepertoire, images.path());
    EXPECT_EQ(Donnees::NombreImages, 40);
    EXPECT_EQ(Donnees::NombrePages, 2);
    EXPECT_EQ(Donnees::PageCourante, 0);
    EXPECT_EQ(album()->num_p->caption(), QStringLiteral("2"));
    EXPECT_EQ(album()->File1->path(), images.path());
    EXPECT_EQ(album()->label1(0).caption(), QStringLiteral("img1.jpg"));
    // "lire.txt" remembers the folder the album file was chosen in.
    EXPECT_EQ(Fichiers::lireDernierRepertoire(), albums.path());
    EXPECT_TRUE(dialogues.messages.empty());
}

TEST_F(CreationTest, AnAlbumFileOfAnEmptyFolderLeavesTheWindowOnThatFolderWithEveryPictureType)
{
    testsupport::TempFolder vide;
    testsupport::TempFolder albums;
    Fichiers::ecrireAlbum(albums.filePath(QStringLiteral("vide.alb")), vide.path());
    retenir(albums.path());
    LireRepertoire &f = ouvrir();
    f.ChoixTypeDeFichier->setListIndex(1);
    f.File1->setListIndex(0);

    f.Command1->click();

    ASSERT_EQ(dialogues.messages.size(), 1u);
    EXPECT_EQ(dialogues.messages[0].text, QStringLiteral("Aucune image dans ce répertoire"));
    EXPECT_EQ(album(), nullptr);
    EXPECT_EQ(fenetre(), &f);
    // The refusal comes after the window has moved: it shows the folder named in the album file,
    // no longer the one where that file was chosen.
    EXPECT_EQ(f.File1->path(), vide.path());
    EXPECT_EQ(f.chemin(), vide.path());
    EXPECT_EQ(f.ChoixTypeDeFichier->text(), QStringLiteral("Tous les fichiers images"));
}

TEST_F(CreationTest, AnAlbumFileWhoseFolderIsGoneOpensNothingOfTheFolderShownBefore)
{
    testsupport::TempFolder albums;
    const auto albumsDossier = [&] { return albums.path(); };
    // The albums folder holds pictures of its own, so a creation that fell back on the folder
    // shown would succeed here and be noticed.
    creerImages(albumsDossier(), 2);
    // "parti" is not created, so the album file names a folder that does not exist.
    Fichiers::ecrireAlbum(QDir(albumsDossier()).filePath(QStringLiteral("parti.alb")), images.filePath(QStringLiteral("parti")));
    retenir(albumsDossier());
    LireRepertoire &f = ouvrir();
    f.ChoixTypeDeFichier->setListIndex(1);
    f.File1->setListIndex(0);

    f.Command1->click();

    ASSERT_EQ(dialogues.messages.size(), 1u);
    EXPECT_EQ(dialogues.messages[0].text, QStringLiteral("Lecteur non prêt ! Insérez un disque dans le lecteur."));
    EXPECT_EQ(album(), nullptr);
    EXPECT_EQ(f.File1->path(), albumsDossier());
}

TEST_F(CreationTest, CreatingFromAFolderListsItOnceAndRefusesAnEmptyOne)
{
    creerImages(images.path(), 37);
    // The 37th picture needs a second page, which it has to itself.
    ASSERT_TRUE(CreerAlbum(forms, images.path(), QStringLiteral("*.jpg")));
    EXPECT_EQ(Donnees::NombrePages, 2);
    EXPECT_EQ(album()->File1->listCount(), 37);

    testsupport::TempFolder vide;
    // Unloaded so that the second call starts without an album window, as the first did.
    forms.unload(QStringLiteral("Album"));
    EXPECT_FALSE(CreerAlbum(forms, vide.path(), QStringLiteral("*.jpg")));
    ASSERT_EQ(dialogues.messages.size(), 1u);
    EXPECT_EQ(dialogues.messages[0].text, QStringLiteral("Aucune image dans ce répertoire"));
}

} // namespace
