#include "albumfixture.h"

#include "platform/toolkit/checkbox.h"

namespace {

const QString Invite = QStringLiteral("Entrer le nouveau nom (le nom ne sera que changer pour l'impression)");

} // namespace

TEST_F(AlbumTest, CaptionsOpenInLowerCaseWithTheFolderShown)
{
    ASSERT_TRUE(testsupport::writeJpeg(images.filePath(QStringLiteral("Été À Nice.JPG")), 8, 8));
    ASSERT_TRUE(testsupport::writeJpeg(images.filePath(QStringLiteral("IMG_2.jpg")), 8, 8));
    Album &album = ouvrirAlbum();
    EXPECT_EQ(album.Check1->value(), 0);
    EXPECT_EQ(album.label1(0).caption(), QStringLiteral("img_2.jpg"));
    EXPECT_EQ(album.label1(1).caption(), QStringLiteral("été à nice.jpg"));
    EXPECT_EQ(album.VoirRep->value(), 1);
    EXPECT_TRUE(album.NomRep->isVisible());
    EXPECT_EQ(album.NomRep->caption(), images.path());
}

TEST_F(AlbumTest, RenamingKeepsTheCaptionOnCancelOrEmptyAnswer)
{
    creerImages(4);
    Album &album = ouvrirAlbum();
    dialogues.inputs = {QString(), QStringLiteral("Plage du Prado")};
    album.label1_Click(3);
    EXPECT_EQ(album.label1(3).caption(), QStringLiteral("img4.jpg"));
    ASSERT_EQ(dialogues.inputRequests.size(), 1u);
    EXPECT_EQ(dialogues.inputRequests[0].prompt, Invite);
    EXPECT_EQ(dialogues.inputRequests[0].title, QStringLiteral("Nom d'origine : img4.jpg"));

    album.label1_Click(3);
    EXPECT_EQ(album.label1(3).caption(), QStringLiteral("Plage du Prado")) << "taken as typed";
    EXPECT_EQ(Donnees::NomFichier, QStringLiteral("img4.jpg"));
    EXPECT_EQ(album.label1(2).caption(), QStringLiteral("img3.jpg"));
}

TEST_F(AlbumTest, AnEditedNameLastsUntilThePageIsShownAgain)
{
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
    album.Check1->setValue(1);
    EXPECT_EQ(album.label1(0).caption(), album.File1->list(0).toUpper());

    dialogues.inputs = {QStringLiteral("mamie")};
    album.label1_Click(3);
    EXPECT_EQ(album.label1(3).caption(), QStringLiteral("mamie")) << "as typed until the option runs again";
    album.Check1_Click();
    EXPECT_EQ(album.label1(3).caption(), QStringLiteral("MAMIE"));

    album.Suivant_Click();
    EXPECT_EQ(album.label1(0).caption(), album.File1->list(36).toUpper()) << "the option holds across pages";
    album.Precedent_Click();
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
    EXPECT_TRUE(album.NomRep->caption().isEmpty());
    album.VoirRep->setValue(1);
    EXPECT_TRUE(album.NomRep->isVisible());
    EXPECT_EQ(album.NomRep->caption(), images.path());
}
