/*
 * Tests the directory window as a person uses it: the folder tree (Ramivue1), the file list
 * (File1), the type box and the buttons, with simulated mouse and key events. The start folder is
 * the one asked for, else the remembered one, else the pictures folder, else the home folder.
 * Calling setChemin moves only the tree; the list follows once the node is clicked or chosen by
 * key. Tests that open the window several times unload it and deliver its put-off deletion between
 * rounds.
 */
#include "tests/directory/fenetresfixture.h"

#include "platform/com/host.h"
#include "platform/toolkit/combobox.h"
#include "platform/toolkit/commandbutton.h"
#include "platform/toolkit/filelistbox.h"
#include "platform/toolkit/label.h"
#include "program/shared/reglages.h"

#include <QFileInfo>
#include <QMimeData>
#include <QTest>
#include <QTreeView>
#include <QUrl>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Clicks, as a person does, the node the tree has selected.
void cliquerNoeudSelectionne(LireRepertoire &fenetre)
{
    // The control wraps the tree view somewhere inside its widget, so it is looked up by type.
    auto *arbre = fenetre.Ramivue1->widget()->findChild<QTreeView *>();
    // A failed ASSERT leaves only this helper; the calling test runs on with the failure recorded.
    ASSERT_NE(arbre, nullptr);
    const QModelIndex noeud = arbre->currentIndex();
    ASSERT_TRUE(noeud.isValid());
    // The scroll comes first, because a row outside the visible part has no place where it could
    // be clicked.
    arbre->scrollTo(noeud);
    // A long name runs past the tree's right edge, the more so once many folders bring the
    // vertical scroll bar: the click goes where the row is seen.
    const QRect vu = arbre->visualRect(noeud).intersected(arbre->viewport()->rect());
    QTest::mouseClick(arbre->viewport(), Qt::LeftButton, {}, vu.center());
}

// A click in the tree on `dossier`: the tree opens down to it, then the person clicks it.
void cliquerDossier(LireRepertoire &fenetre, const QString &dossier)
{
    fenetre.setChemin(dossier);
    cliquerNoeudSelectionne(fenetre);
}

// Clicks entry `ligne` of the file list, as a person does.
void cliquerFichier(LireRepertoire &fenetre, int ligne)
{
    // Here the control's widget is itself the item view, unlike the tree, which holds one inside.
    auto *liste = qobject_cast<QAbstractItemView *>(fenetre.File1->widget());
    ASSERT_NE(liste, nullptr);
    const QModelIndex index = liste->model()->index(ligne, 0);
    QTest::mouseClick(liste->viewport(), Qt::LeftButton, {}, liste->visualRect(index).center());
}

// Visibility of the two button pairs: creer and fermer while browsing, effacer and annuler once a
// file has been clicked.
struct Boutons {
    bool creer, fermer, effacer, annuler;
};

// The order in the braces must match the members of Boutons: four bools in the wrong order would
// still compile.
Boutons boutons(const LireRepertoire &f)
{
    return {f.Command1->isVisible(), f.Command2->isVisible(), f.Command3->isVisible(), f.Command5->isVisible()};
}

// Compares the buttons one by one, so that a failure names the button, and `quand` names the step
// of the test.
void attendreBoutons(const LireRepertoire &f, Boutons attendus, const char *quand)
{
    SCOPED_TRACE(quand);
    const Boutons vus = boutons(f);
    EXPECT_EQ(vus.creer, attendus.creer);
    EXPECT_EQ(vus.fermer, attendus.fermer);
    EXPECT_EQ(vus.effacer, attendus.effacer);
    EXPECT_EQ(vus.annuler, attendus.annuler);
}

using LireRepertoireTest = FenetresTest;

TEST_F(LireRepertoireTest, TheWindowFollowsItsDesignAndTheTreeShowsTheComputersDrives)
{
    LireRepertoire &f = ouvrir();

    EXPECT_TRUE(f.isVisible());
    EXPECT_TRUE(f.windowTitle().isEmpty());
    EXPECT_EQ(f.Label1->caption(), QStringLiteral("Recherche Du Répertoire"));
    ASSERT_EQ(f.ChoixTypeDeFichier->listCount(), 9);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(f.ChoixTypeDeFichier->list(i), LireRepertoire::TypesDeFichier[i].entree);
    // Also checked against a literal text, since the loop above only compares the box with the
    // program's own table.
    EXPECT_EQ(f.ChoixTypeDeFichier->list(1), QStringLiteral("Album (*.alb)"));
    // The root is the computer: its only drive here is "/".
    EXPECT_EQ(f.Ramivue1->get(QStringLiteral("Root")).toInt(), 17);
    // The two pairs share their places; Lire lines the browsing pair up under Talvik.
    EXPECT_EQ(f.Command1->left(), f.Command3->left());
    EXPECT_EQ(f.Command2->left(), f.Command5->left());
    EXPECT_EQ(f.Command1->left(), f.Talvik->left());
    EXPECT_EQ(f.Command2->left(), f.Command1->left() + f.Command1->width());
    // Scaled to the 1024 × 768 screen: 123 % for the controls, and the window as wide as they
    // need, with no empty band beside them.
    EXPECT_EQ(f.widthTwips(), std::round(4545.0 / 100 * 123 / 15) * 15);
    EXPECT_DOUBLE_EQ(f.File1->top(), 3063.0 / 100 * 123);
    EXPECT_EQ(f.mousePointer(), 0);
    EXPECT_EQ(Donnees::PageAffichee, 0);
}

TEST_F(LireRepertoireTest, FirstStartListsThePicturesFolderWithEveryPictureTypeAndOffersCreationOnlyForPictures)
{
    struct Cas {
        const char *nom;
        QStringList fichiers;
        bool creer;
    };
    // The second row shows that an album file alone does not offer creation, because the starting
    // type lists pictures only.
    const Cas cas[] = {
        {"empty folder", {}, false},
        {"an album file only", {QStringLiteral("vacances.alb")}, false},
        {"pictures", {QStringLiteral("b.jpg"), QStringLiteral("a.GIF"), QStringLiteral("notes.txt")}, true},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        testsupport::TempFolder dossier;
        dossier.createFiles(c.fichiers);
        // Has to come before ouvrir, as the window picks its start folder while it loads.
        parent.nommerImages(dossier.path());

        LireRepertoire &f = ouvrir();

        EXPECT_EQ(f.File1->path(), dossier.path());
        EXPECT_EQ(f.chemin(), dossier.path()) << "the tree shows it too";
        EXPECT_EQ(f.ChoixTypeDeFichier->listIndex(), 0);
        EXPECT_EQ(f.File1->pattern(), QStringLiteral("*.bmp;*.cur;*.ico;*.jpg;*.gif;*.wmf;*.dib"));
        EXPECT_EQ(f.Command1->isVisible(), c.creer);
        EXPECT_TRUE(f.Command2->isVisible());
        EXPECT_TRUE(dialogues.messages.empty());
        forms.unload(QStringLiteral("LireRepertoire"));
        // Delivers the deletions the unload put off, so that nothing of this window remains when
        // its folder goes and the next round begins.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(LireRepertoireTest, WithNothingRememberedTheWindowOpensOnThePicturesFolderElseTheHomeFolderNeverTheCurrentOne)
{
    creerImages(images.path(), 2);
    struct Cas {
        const char *nom;
        QByteArray userDirs; // user-dirs.dirs, as xdg-user-dirs writes it
        QString attendu;
    };
    // The last three rows all lead to the home folder, for different reasons: the entry is the
    // home folder itself, it names a folder that was not made, or the file speaks of the desktop
    // only.
    const Cas cas[] = {
        {"pictures named", "XDG_PICTURES_DIR=\"" + tk::toFileName(images.path()) + "\"\n", images.path()},
        {"pictures as the home folder (removed)", "XDG_PICTURES_DIR=\"$HOME/\"\n", parent.maison()},
        {"pictures folder gone", "XDG_PICTURES_DIR=\"$HOME/Images\"\n", parent.maison()},
        {"no pictures folder named", "XDG_DESKTOP_DIR=\"$HOME/Bureau\"\n", parent.maison()},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        // Called for its side effect: it makes the settings folder, without which the file could
        // not be opened below. What it writes is then replaced by the row's own text.
        parent.nommerImages(QString());
        QFile reglages(tk::fromFileName(qgetenv("XDG_CONFIG_HOME") + "/user-dirs.dirs"));
        ASSERT_TRUE(reglages.open(QIODevice::WriteOnly));
        reglages.write(c.userDirs);
        reglages.close();
        // "Fermer" empties "lire.txt": the next start remembers nothing.
        Fichiers::viderDernierRepertoire();

        LireRepertoire &f = ouvrir();

        EXPECT_EQ(f.File1->path(), c.attendu);
        EXPECT_EQ(f.chemin(), c.attendu);
        EXPECT_NE(f.File1->path(), courant.path());
        EXPECT_TRUE(dialogues.messages.empty());
        forms.unload(QStringLiteral("LireRepertoire"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(LireRepertoireTest, AFolderAskedForOnTheCommandLineOpensInPlaceOfTheRememberedOneOnce)
{
    testsupport::TempFolder retenu;
    retenir(retenu.path());
    // A name that is not UTF-8 is opened by its bytes.
    const QString demande = tk::fromFileName(tk::toFileName(images.path()) + "/\xe9t\xe9 2025");
    // The system calls take the bytes as they are, so the folder on disk has a name in which E9
    // stands alone, not the two bytes UTF-8 uses for é.
    ASSERT_EQ(::mkdir(tk::toFileName(demande).constData(), 0755), 0);
    ASSERT_EQ(::close(::creat((tk::toFileName(demande) + "/plage.jpg").constData(), 0644)), 0);
    // A static call made before the window exists: the request waits outside the window and is
    // taken up by the next load.
    LireRepertoire::demanderDossier(demande);

    LireRepertoire &f = ouvrir();

    EXPECT_EQ(f.File1->path(), demande);
    EXPECT_EQ(f.chemin(), demande);
    EXPECT_EQ(f.File1->listCount(), 1);
    EXPECT_TRUE(f.Command1->isVisible());
    EXPECT_TRUE(dialogues.messages.empty());

    // Asked for once: the window loaded again (after an album) restores the remembered folder.
    forms.unload(QStringLiteral("LireRepertoire"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(ouvrir().File1->path(), retenu.path());
}

TEST_F(LireRepertoireTest, AFolderAskedForThatCannotBeListedIsToldAndTheUsualStartFollows)
{
    testsupport::TempFolder retenu;
    images.createFiles({QStringLiteral("pas un dossier.jpg")});
    struct Cas {
        const char *nom;
        QString demande;
        bool retenir;
        QString attendu;
    };
    // A regular file is refused just like a missing folder. With nothing remembered, the usual
    // start is the pictures folder, which the fixture has set to courant.
    const Cas cas[] = {
        {"missing, a folder remembered", images.filePath(QStringLiteral("parti")), true, retenu.path()},
        {"a file, nothing remembered", images.filePath(QStringLiteral("pas un dossier.jpg")), false, courant.path()},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        // The dialogs belong to the fixture and would still hold the previous row's message, which
        // would spoil the count below.
        dialogues.messages.clear();
        if (c.retenir)
            retenir(retenu.path());
        else
            Fichiers::viderDernierRepertoire();
        LireRepertoire::demanderDossier(c.demande);

        LireRepertoire &f = ouvrir();

        ASSERT_EQ(dialogues.messages.size(), 1u);
        EXPECT_EQ(dialogues.messages[0].text, QStringLiteral("Lecteur non prêt ! Insérez un disque dans le lecteur."));
        EXPECT_EQ(f.File1->path(), c.attendu);
        EXPECT_EQ(f.chemin(), c.attendu);
        EXPECT_TRUE(f.isVisible());
        forms.unload(QStringLiteral("LireRepertoire"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(LireRepertoireTest, TheTreeFollowsTheKeysAndTheFileListFollowsTheTree)
{
    // The three folders are siblings without subfolders, so one press of Down goes from each to
    // the next.
    testsupport::TempFolder racine;
    for (const char *nom : {"a", "b", "c"})
        ASSERT_TRUE(QDir(racine.path()).mkdir(QString::fromLatin1(nom)));
    creerImages(racine.filePath(QStringLiteral("b")), 2);
    LireRepertoire &f = ouvrir();
    f.setChemin(racine.filePath(QStringLiteral("a")));
    auto *arbre = f.Ramivue1->widget()->findChild<QTreeView *>();
    ASSERT_NE(arbre, nullptr);
    EXPECT_EQ(f.focusWidget(), arbre) << "the keyboard starts in the tree";

    // An arrow key chooses the folder at once: the list follows with no need for Enter, unlike
    // after setChemin.
    QTest::keyClick(arbre, Qt::Key_Down);
    EXPECT_EQ(f.chemin(), racine.filePath(QStringLiteral("b")));
    EXPECT_EQ(f.File1->path(), racine.filePath(QStringLiteral("b")));
    EXPECT_EQ(f.File1->listCount(), 2);
    EXPECT_TRUE(f.Command1->isVisible());

    QTest::keyClick(arbre, Qt::Key_Down);
    EXPECT_EQ(f.File1->path(), racine.filePath(QStringLiteral("c")));
    // "c" holds no files, so there is nothing to make an album from.
    EXPECT_FALSE(f.Command1->isVisible());

    // A folder shown by the program, then chosen with Enter or Space.
    for (int touche : {Qt::Key_Return, Qt::Key_Space}) {
        f.setChemin(racine.filePath(QStringLiteral("b")));
        EXPECT_EQ(f.File1->path(), racine.filePath(QStringLiteral("c"))) << "showing is not choosing";
        QTest::keyClick(arbre, Qt::Key(touche));
        EXPECT_EQ(f.File1->path(), racine.filePath(QStringLiteral("b")));
        // Puts the tree and the list back on "c", so that the second key starts from the same
        // state as the first.
        f.setChemin(racine.filePath(QStringLiteral("c")));
        QTest::keyClick(arbre, Qt::Key_Space);
    }
    EXPECT_TRUE(dialogues.messages.empty());
}

TEST_F(LireRepertoireTest, AFolderDroppedOnTheFileListOpensThere)
{
    creerImages(images.path(), 2);
    testsupport::TempFolder autre;
    autre.createFiles({QStringLiteral("a.jpg")});
    LireRepertoire &f = ouvrir();
    auto *liste = qobject_cast<QAbstractItemView *>(f.File1->widget());
    ASSERT_NE(liste, nullptr);

    // Drops `chemin` as a file manager would: an enter event, then the drop, both sent to the
    // list's viewport. The path travels as a percent-encoded URL, so bytes that are not UTF-8
    // would pass too. The result is true only if both events were accepted.
    const auto deposer = [&](const QString &chemin) {
        QMimeData donnees;
        donnees.setUrls({QUrl::fromEncoded("file://" + tk::toFileName(chemin).toPercentEncoding("/"))});
        const QPoint point = liste->viewport()->rect().center();
        QDragEnterEvent entree(point, Qt::CopyAction, &donnees, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(liste->viewport(), &entree);
        const bool pris = entree.isAccepted();
        QDropEvent depot(QPointF(point), Qt::CopyAction, &donnees, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(liste->viewport(), &depot);
        return pris && depot.isAccepted();
    };

    EXPECT_FALSE(deposer(autre.filePath(QStringLiteral("a.jpg")))) << "a file is not taken";
    // The refused drop leaves the list on the start folder.
    EXPECT_EQ(f.File1->path(), courant.path());
    EXPECT_TRUE(deposer(images.path()));
    EXPECT_EQ(f.File1->path(), images.path());
    EXPECT_EQ(f.chemin(), images.path());
    EXPECT_EQ(f.File1->listCount(), 2);
    EXPECT_TRUE(f.Command1->isVisible());
    EXPECT_TRUE(dialogues.messages.empty());
}

TEST_F(LireRepertoireTest, F1OpensTheHelpAndTheButtonsAreNamedWithTheirKeys)
{
    LireRepertoire &f = ouvrir();
    // The key goes to a child control, so the help has to open from inside the file list and not
    // only from the window itself.
    QTest::keyClick(f.File1->widget(), Qt::Key_F1);
    QCoreApplication::processEvents();
    ASSERT_EQ(lanceur.opened.size(), 1u);
    EXPECT_EQ(lanceur.opened[0], Reglages::documentAide());
    EXPECT_TRUE(f.Command4->toolTipText().contains(QStringLiteral("F1")));

    // A focused button is pressed by Enter as by Space.
    QTest::keyClick(f.Command4->widget(), Qt::Key_Return);
    QTest::keyClick(f.Command4->widget(), Qt::Key_Space);
    QCoreApplication::processEvents();
    // One opening each for F1, Enter and Space.
    EXPECT_EQ(lanceur.opened.size(), 3u);
}

TEST_F(LireRepertoireTest, ARememberedFolderIsRestoredIntoTheListAndTheTreeOnce)
{
    creerImages(images.path(), 3);
    retenir(images.path());

    LireRepertoire &f = ouvrir();

    EXPECT_EQ(f.File1->path(), images.path());
    EXPECT_EQ(f.File1->listCount(), 3);
    EXPECT_EQ(f.chemin(), images.path());
    EXPECT_TRUE(f.Command1->isVisible());
    // The shared value is emptied once used; left filled, it could bring the restore about again.
    EXPECT_TRUE(Donnees::DernierRepertoire.isEmpty());
    EXPECT_TRUE(dialogues.messages.empty());
}

TEST_F(LireRepertoireTest, ARememberedFolderThatCannotBeListedIsToldOnceAndTheNextTreeClickListsTheClickedFolder)
{
    // "parti" is not created; its parent exists, so only the last step of the path fails.
    retenir(images.filePath(QStringLiteral("parti")));

    LireRepertoire &f = ouvrir();

    ASSERT_EQ(dialogues.messages.size(), 1u);
    EXPECT_EQ(dialogues.messages[0].text, QStringLiteral("Lecteur non prêt ! Insérez un disque dans le lecteur."));
    EXPECT_EQ(dialogues.messages[0].title, QStringLiteral("Erreur de lecture"));
    EXPECT_EQ(dialogues.messages[0].icon, tk::MessageIcon::Critical);
    EXPECT_EQ(f.File1->path(), courant.path());
    EXPECT_TRUE(f.isVisible());

    creerImages(images.path(), 2);
    cliquerDossier(f, images.path());

    // Still the single message from the start: the click neither tries the lost folder again nor
    // reports it again.
    EXPECT_EQ(dialogues.messages.size(), 1u);
    EXPECT_EQ(f.File1->path(), images.path());
    EXPECT_EQ(f.File1->listCount(), 2);
    EXPECT_TRUE(f.Command1->isVisible());
}

TEST_F(LireRepertoireTest, AFolderGoneSinceTheTreeShowedItKeepsTheListAndTellsThePerson)
{
    creerImages(images.path(), 1);
    // Made before the tree lists the folders on its way to the start folder.
    testsupport::TempFolder autre;
    const QString parti = autre.filePath(QStringLiteral("parti"));
    ASSERT_TRUE(QDir().mkdir(parti));
    LireRepertoire &f = ouvrir();
    // The tree selects the folder while it still exists; removing it afterwards leaves a selected
    // node with no folder behind it.
    f.setChemin(parti);
    ASSERT_TRUE(QDir().rmdir(parti));

    // Called directly and not through a mouse event, so the handler works on the selection exactly
    // as it stands.
    f.Ramivue1_Click();

    ASSERT_EQ(dialogues.messages.size(), 1u);
    EXPECT_EQ(dialogues.messages[0].title, QStringLiteral("Erreur de lecture"));
    // The list did not follow setChemin and does not follow the failed click, so it still shows
    // the start folder.
    EXPECT_EQ(f.File1->path(), courant.path());
}

TEST_F(LireRepertoireTest, TheButtonPairsTakeTurnsAndAnotherTypeShowsCreerAlbumBesideAnnuler)
{
    creerImages(images.path(), 2);
    testsupport::TempFolder dossier;
    dossier.createFiles({QStringLiteral("photo.jpg"), QStringLiteral("dessin.bmp")});
    // Remembered so that Annuler, at the end, has a folder to come back to.
    retenir(images.path());
    LireRepertoire &f = ouvrir();
    attendreBoutons(f, {true, true, false, false}, "browsing");

    cliquerFichier(f, 0);
    attendreBoutons(f, {false, false, true, true}, "after a file click");

    // Type 3 lists *.jpg, which both pictures match, so creer appears while the file pair stays.
    f.ChoixTypeDeFichier->setListIndex(3);
    EXPECT_EQ(f.File1->pattern(), QStringLiteral("*.jpg"));
    attendreBoutons(f, {true, false, true, true}, "another type with files");
    // Both buttons count as visible here although they share one place.
    EXPECT_EQ(f.Command1->left(), f.Command3->left());

    f.ChoixTypeDeFichier->setListIndex(4);
    attendreBoutons(f, {false, false, true, true}, "a type without files");

    // Type 4 is still chosen, so the new folder lists nothing although it holds two pictures.
    cliquerDossier(f, dossier.path());
    EXPECT_EQ(f.File1->listCount(), 0);
    // Type 2 finds dessin.bmp. The file pair has stayed through the change of folder, since only
    // Annuler ends it in this test.
    f.ChoixTypeDeFichier->setListIndex(2);
    attendreBoutons(f, {true, false, true, true}, "another folder, then bitmaps");

    f.Command5->click();
    attendreBoutons(f, {true, true, false, false}, "after Annuler");
    // Annuler brings the remembered folder back, with every picture type.
    EXPECT_EQ(f.File1->path(), images.path());
    EXPECT_EQ(f.ChoixTypeDeFichier->listIndex(), 0);
}

TEST_F(LireRepertoireTest, AlbumFilesShowCreerAlbumOnlyWhereThereAreSome)
{
    testsupport::TempFolder avec;
    avec.createFiles({QStringLiteral("noel.alb"), QStringLiteral("a.jpg")});
    testsupport::TempFolder sans;
    // Both folders hold a.jpg, so a button shown for this one would mean that pictures were
    // counted under the album type.
    sans.createFiles({QStringLiteral("a.jpg")});
    LireRepertoire &f = ouvrir();
    f.ChoixTypeDeFichier->setListIndex(1);

    cliquerDossier(f, avec.path());
    EXPECT_EQ(f.File1->entries(), QStringList{QStringLiteral("noel.alb")});
    EXPECT_TRUE(f.Command1->isVisible());

    cliquerDossier(f, sans.path());
    EXPECT_EQ(f.File1->listCount(), 0);
    EXPECT_FALSE(f.Command1->isVisible());
}

TEST_F(LireRepertoireTest, EffacerWithoutASelectionDoesNothing)
{
    // The pictures go into courant because the window opens there when nothing is remembered.
    creerImages(courant.path(), 2);
    LireRepertoire &f = ouvrir();

    // No file has been clicked, so the browsing pair is up and this button is hidden; the click is
    // made by program.
    f.Command3->click();

    EXPECT_EQ(f.File1->listCount(), 2);
    EXPECT_TRUE(QFile::exists(courant.filePath(QStringLiteral("img1.jpg"))));
    EXPECT_TRUE(dialogues.messages.empty());
}

TEST_F(LireRepertoireTest, EffacerDeletesTheSelectedFileWithoutAskingAndKeepsTheFilePair)
{
    creerImages(courant.path(), 3);
    LireRepertoire &f = ouvrir();
    // Rows count from zero, so this selects img2.jpg.
    cliquerFichier(f, 1);

    f.Command3->click();

    EXPECT_FALSE(QFile::exists(courant.filePath(QStringLiteral("img2.jpg"))));
    EXPECT_EQ(f.File1->entries(), (QStringList{QStringLiteral("img1.jpg"), QStringLiteral("img3.jpg")}));
    // The shared name keeps the full path of the file after the file itself is gone.
    EXPECT_EQ(Donnees::NomFichier, courant.filePath(QStringLiteral("img2.jpg")));
    EXPECT_TRUE(dialogues.messages.empty());
    attendreBoutons(f, {false, false, true, true}, "after Effacer");
}

TEST_F(LireRepertoireTest, EffacerThatCannotDeleteTellsThePersonAndChangesNothingElse)
{
    struct Cas {
        const char *nom;
        std::function<void(const QString &)> empecher;
    };
    // Each row makes the deletion fail between the selection and the click. A folder in the file's
    // place stops it for every user, whereas taking away write permission would not stop root.
    const Cas cas[] = {
        {"a folder now", [](const QString &chemin) {
             ASSERT_TRUE(QFile::remove(chemin));
             ASSERT_TRUE(QDir().mkdir(chemin));
         }},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        testsupport::TempFolder dossier;
        creerImages(dossier.path(), 2);
        parent.nommerImages(dossier.path());
        dialogues.messages.clear();
        LireRepertoire &f = ouvrir();
        cliquerFichier(f, 0);
        // Done after the selection, so the list still offers the entry as the file it was.
        c.empecher(dossier.filePath(QStringLiteral("img1.jpg")));

        f.Command3->click();

        ASSERT_EQ(dialogues.messages.size(), 1u);
        EXPECT_TRUE(dialogues.messages[0].text.startsWith(QStringLiteral("Impossible d'effacer « ")))
            << dialogues.messages[0].text.toStdString();
        EXPECT_TRUE(dialogues.messages[0].text.contains(QStringLiteral("img1.jpg")));
        // The entry and its selection stay, so the person still sees which file the message is
        // about.
        EXPECT_EQ(f.File1->listCount(), 2);
        EXPECT_EQ(f.File1->listIndex(), 0);
        attendreBoutons(f, {false, false, true, true}, "after the failure");
        forms.unload(QStringLiteral("LireRepertoire"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(LireRepertoireTest, FermerEmptiesLireTxtRemovesOnlyTheProgramsShapeFileAndEndsTheProgram)
{
    retenir(images.path());
    // Two files that must not be confused: the program's shape file, written here, and a file
    // called "form" that belongs to the person and lies in the current folder.
    Fichiers::ecrireForme(500);
    ASSERT_TRUE(testsupport::writeBytes(courant.filePath(QStringLiteral("form")), "à moi"));
    LireRepertoire &f = ouvrir();
    // A second window is opened so that the end of the program can be seen to take it away as
    // well.
    forms.show(QStringLiteral("VoirImage"));

    f.Command2->click();

    EXPECT_EQ(testsupport::readBytes(Fichiers::cheminDernierRepertoire()), QByteArray());
    // Emptied, not deleted: the file is still there with no bytes in it, and reading it gives no
    // folder.
    EXPECT_TRUE(QFileInfo::exists(Fichiers::cheminDernierRepertoire()));
    EXPECT_FALSE(QFileInfo::exists(courant.filePath(QStringLiteral("lire.txt")))) << "nothing is left in the current folder";
    EXPECT_FALSE(QFileInfo::exists(Fichiers::cheminForme()));
    EXPECT_EQ(testsupport::readBytes(courant.filePath(QStringLiteral("form"))), QByteArray("à moi"));
    EXPECT_EQ(forms.find(QStringLiteral("LireRepertoire")), nullptr);
    EXPECT_EQ(forms.find(QStringLiteral("VoirImage")), nullptr);
    EXPECT_TRUE(dechargements.empty()) << "no handler runs when the program ends";
    EXPECT_TRUE(Fichiers::lireDernierRepertoire().isEmpty());
}

TEST_F(LireRepertoireTest, LisezMoiOpensTheFrenchGuideAndTalvikTheMakersPage)
{
    LireRepertoire &f = ouvrir();

    f.Command4->click();
    f.Talvik->click();
    QCoreApplication::processEvents();

    ASSERT_EQ(lanceur.opened.size(), 2u);
    EXPECT_EQ(lanceur.opened[0], Reglages::documentAide());
    // The guide is there, beside the built program as beside an installed one.
    EXPECT_TRUE(QFileInfo(lanceur.opened[0]).isFile()) << lanceur.opened[0].toStdString();
    EXPECT_EQ(lanceur.opened[1], Reglages::AdresseTalvikRepertoire);
    EXPECT_TRUE(dialogues.messages.empty());

    // Nothing to start: told at once; an opener that fails: told once it has ended.
    lanceur.result = 0;
    // With a result of 0 the message is there as soon as the click returns, before any events are
    // processed.
    f.Command4->click();
    ASSERT_EQ(dialogues.messages.size(), 1u);
    EXPECT_EQ(dialogues.messages[0].text, QStringLiteral("Impossible d'ouvrir l'aide « %1 ».").arg(Reglages::documentAide()));
    lanceur.result = 1;
    lanceur.opens = false;
    f.Talvik->click();
    // Still one message: the opener did start, and its failure is only told once the event loop
    // has run.
    EXPECT_EQ(dialogues.messages.size(), 1u);
    QCoreApplication::processEvents();
    ASSERT_EQ(dialogues.messages.size(), 2u);
    EXPECT_EQ(dialogues.messages[1].text,
              QStringLiteral("Impossible d'ouvrir la page « %1 ».").arg(Reglages::AdresseTalvikRepertoire));
    EXPECT_EQ(dialogues.messages[1].title, QStringLiteral("Album"));
}

} // namespace
