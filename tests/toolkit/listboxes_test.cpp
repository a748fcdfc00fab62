/*
 * Exercises the folder list, drive list, image box and label of the toolkit on one real window.
 * ListWindow holds the four controls and counts the change events of the two lists; the ListBoxes
 * fixture shows it and supplies a temporary folder and recorded dialogs. Tests drive the controls
 * through their own methods, which raise tk::Error on bad input, or through the underlying Qt
 * widgets as a person would, where a failure ends in a message. Paths are compared as bytes where
 * names are not UTF-8.
 */
#include "platform/toolkit/dirlistbox.h"
#include "platform/toolkit/drivelistbox.h"
#include "platform/toolkit/error.h"
#include "platform/files/filenames.h"
#include "platform/toolkit/forms.h"
#include "platform/toolkit/imagebox.h"
#include "platform/toolkit/label.h"
#include "platform/pictures/picture.h"
#include "platform/toolkit/scriptedservices.h"
#include "platform/toolkit/window.h"
#include "tests/support/qstringprint.h"
#include "tests/support/testfiles.h"

#include <QAccessible>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <unistd.h>

using testsupport::TempFolder;

namespace {

class ListWindow : public tk::Window {
public:
    explicit ListWindow(tk::Forms &forms) : Window(forms, QStringLiteral("Essai"))
    {
        setClientSizeTwips(8000, 6000);
        dossiers = add<tk::DirListBox>(QStringLiteral("Dir1"));
        dossiers->setGeometry(120, 120, 2115, 1665);
        lecteurs = add<tk::DriveListBox>(QStringLiteral("Drive1"));
        lecteurs->setGeometry(2400, 120, 2115, 315);
        image = add<tk::ImageBox>(QStringLiteral("Image1"));
        image->setGeometry(120, 2000, 1065, 1065);
        legende = add<tk::Label>(QStringLiteral("label1"));
        legende->setGeometry(120, 3100, 1065, 255);
        // The counters have their initial zero before the constructor body runs, and the handlers
        // are attached after the controls are set up, so counting starts from a known state.
        dossiers->onChange([this] { ++changementsDossier; });
        lecteurs->onChange([this] { ++changementsLecteur; });
    }

    tk::DirListBox *dossiers;
    tk::DriveListBox *lecteurs;
    tk::ImageBox *image;
    tk::Label *legende;
    int changementsDossier = 0;
    int changementsLecteur = 0;
};

class ListBoxes : public ::testing::Test {
protected:
    ListBoxes() { fenetre.show(); }

    // Gives the number of the tk::Error raised by the action, or 0 when it raises none. Other
    // exceptions pass through and fail the test.
    int erreur(const std::function<void()> &action)
    {
        try {
            action();
        } catch (const tk::Error &e) {
            return e.number();
        }
        return 0;
    }

    // Members are destroyed in reverse order: the window first, then the registry it refers to,
    // then the dialogs, and the temporary folder last.
    TempFolder dossier;
    tk::ScriptedDialogs dialogues;
    tk::Forms forms{tk::Services{&dialogues, nullptr, nullptr, nullptr, nullptr, nullptr}};
    ListWindow fenetre{forms};
};

TEST_F(ListBoxes, theFolderListShowsThePathDownToTheFolderThenItsSubfolders)
{
    EXPECT_EQ(fenetre.dossiers->path(), tk::currentFolder());
    const QDir d(dossier.path());
    // The names are chosen for the order and the filter: img10 and img2 differ between plain and
    // numeric sorting, .cache is hidden, and the file and link added below test what counts as a
    // folder.
    for (const char *nom : {"a", "a/img10", "a/img2", "a/.cache", "a/Bureau"})
        ASSERT_TRUE(d.mkpath(QString::fromUtf8(nom)));
    dossier.createFiles({"a/fichier.jpg"});
    ASSERT_TRUE(QFile::link(dossier.filePath("a/img2"), dossier.filePath("a/lien")));

    // The trailing "/./" must be cleaned away, since path() is expected to give the plain form.
    fenetre.dossiers->setPath(dossier.filePath("a") + QStringLiteral("/./"));
    EXPECT_EQ(fenetre.dossiers->path(), dossier.filePath("a"));
    EXPECT_EQ(fenetre.changementsDossier, 1);

    const QStringList parties = dossier.filePath("a").split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QStringList attendues{QStringLiteral("/")};
    // Each level is indented by two more spaces. For a path /tmp/x/a the entries are "/", then tmp
    // after 2 spaces, x after 4 and a after 6; the subfolders follow after 2 * (3 + 1) = 8.
    for (int i = 0; i < parties.size(); ++i)
        attendues << QString((i + 1) * 2, QLatin1Char(' ')) + parties.at(i);
    const QString sous(2 * (parties.size() + 1), QLatin1Char(' '));
    // img2 stands before img10 because digits are compared as numbers. The link to a folder is
    // listed, while .cache and fichier.jpg are left out.
    attendues << sous + "Bureau" << sous + "img2" << sous + "img10" << sous + "lien";
    EXPECT_EQ(fenetre.dossiers->shownEntries(), attendues);
    // shownEntries gives the indented names, whereas list gives the full path of an entry. The
    // last but one is img10, as lien comes last.
    EXPECT_EQ(fenetre.dossiers->list(fenetre.dossiers->listCount() - 2), dossier.filePath("a/img10"));
    EXPECT_EQ(fenetre.dossiers->list(0), QStringLiteral("/"));

    // The same folder again is no change.
    fenetre.dossiers->setPath(dossier.filePath("a"));
    EXPECT_EQ(fenetre.changementsDossier, 1);
}

TEST_F(ListBoxes, openingAnEntryMakesItTheFolder)
{
    ASSERT_TRUE(QDir(dossier.path()).mkpath(QStringLiteral("haut/bas")));
    fenetre.dossiers->setPath(dossier.filePath("haut"));
    auto *liste = static_cast<QListWidget *>(fenetre.dossiers->widget());
    // bas is the sole subfolder of haut, so it is the last row.
    liste->setCurrentRow(liste->count() - 1);
    liste->setFocus();
    QTest::keyClick(liste, Qt::Key_Return);
    EXPECT_EQ(fenetre.dossiers->path(), dossier.filePath("haut/bas"));
    // One change came from setPath and one from the Return key.
    EXPECT_EQ(fenetre.changementsDossier, 2);
    // Back up through the entry of the parent folder.
    liste->setCurrentRow(liste->count() - 2);
    // bas has no subfolders and is itself the last row now, so the row above it is its parent,
    // haut.
    QTest::keyClick(liste, Qt::Key_Return);
    EXPECT_EQ(fenetre.dossiers->path(), dossier.filePath("haut"));
}

TEST_F(ListBoxes, aPathThatIsNotAFolderIsRefusedAndTheListStays)
{
    dossier.createFiles({"fichier"});
    fenetre.dossiers->setPath(dossier.path());
    const QStringList avant = fenetre.dossiers->shownEntries();
    // Three ways to fail: a missing path, a plain file, and a path that goes through a file. None
    // of them may change the folder, the entries or the change count, which stays at 1 from the
    // setPath above.
    for (const QString &chemin : {dossier.filePath("absent"), dossier.filePath("fichier"), dossier.filePath("fichier/sous")}) {
        EXPECT_EQ(erreur([&] { fenetre.dossiers->setPath(chemin); }), tk::ErrPathNotFound) << chemin.toStdString();
        EXPECT_EQ(fenetre.dossiers->path(), dossier.path());
    }
    EXPECT_EQ(fenetre.dossiers->shownEntries(), avant);
    EXPECT_EQ(fenetre.changementsDossier, 1);
}

TEST_F(ListBoxes, aFolderNameThatIsNotUtf8KeepsItsBytes)
{
    // A lone E9 byte at the end is not valid UTF-8, so the folder is created with the raw system
    // call and not from a QString.
    const QByteArray octets = QFile::encodeName(dossier.path()) + "/caf\xE9";
    ASSERT_EQ(::mkdir(octets.constData(), 0755), 0);
    fenetre.dossiers->setPath(dossier.path());
    const QString chemin = fenetre.dossiers->list(fenetre.dossiers->listCount() - 1);
    EXPECT_EQ(tk::toFileName(chemin), octets);
    // What is shown is a readable guess, é for the byte E9, while list keeps a path that converts
    // back to the exact bytes. Passing the shown text to setPath would name a different folder.
    EXPECT_TRUE(fenetre.dossiers->shownEntries().last().endsWith(QStringLiteral("café")));
    fenetre.dossiers->setPath(chemin);
    EXPECT_EQ(tk::toFileName(fenetre.dossiers->path()), octets);
    ::rmdir(octets.constData());
}

TEST_F(ListBoxes, theDriveListHasTheRootAndTellsEachNewDrive)
{
    ASSERT_GE(fenetre.lecteurs->listCount(), 1);
    EXPECT_EQ(fenetre.lecteurs->list(0), QStringLiteral("/"));
    EXPECT_EQ(fenetre.lecteurs->drive(), tk::driveOf(tk::currentFolder()));
    EXPECT_EQ(tk::driveOf(QStringLiteral("/usr/share")), QStringLiteral("/"));

    // An existing folder is accepted as a drive, which lets the test switch drives without needing
    // a second disk. Setting the same one again is no change, so the count stays at 1.
    fenetre.lecteurs->setDrive(dossier.path());
    EXPECT_EQ(fenetre.lecteurs->drive(), dossier.path());
    EXPECT_EQ(fenetre.changementsLecteur, 1);
    fenetre.lecteurs->setDrive(dossier.path());
    EXPECT_EQ(fenetre.changementsLecteur, 1);

    EXPECT_EQ(erreur([&] { fenetre.lecteurs->setDrive(dossier.filePath("absent")); }), tk::ErrDeviceUnavailable);
    EXPECT_EQ(fenetre.lecteurs->drive(), dossier.path());
    EXPECT_EQ(fenetre.changementsLecteur, 1);
}

TEST_F(ListBoxes, aDriveChosenByThePersonRaisesChangeAndOneNotReadyIsRefused)
{
    fenetre.lecteurs->setDrive(QStringLiteral("/"));
    const QString absent = dossier.filePath("absent");
    ASSERT_TRUE(QDir(dossier.path()).mkdir(QStringLiteral("absent")));
    // Choosing the folder while it exists puts it in the list. It is then removed from disk, which
    // leaves an entry for a drive that is no longer ready.
    fenetre.lecteurs->setDrive(absent);
    fenetre.lecteurs->setDrive(QStringLiteral("/"));
    // Taken after the preparation, because the number of changes so far depends on the drive the
    // list started with.
    const int avant = fenetre.changementsLecteur;
    ASSERT_TRUE(QDir(dossier.path()).rmdir(QStringLiteral("absent")));

    auto *liste = static_cast<QComboBox *>(fenetre.lecteurs->widget());
    const int indexAbsent = liste->findData(absent);
    ASSERT_GE(indexAbsent, 0);
    // Qt sends activated for a choice made by the person and not for one made by code, so the
    // signal is emitted directly. The refusal then has to appear as a message, as no caller is
    // there to catch an error.
    emit liste->activated(indexAbsent);
    ASSERT_EQ(dialogues.messages.size(), 1u);
    EXPECT_EQ(dialogues.messages.back().text, QStringLiteral("Le lecteur « %1 » n'est pas prêt.").arg(absent));
    EXPECT_EQ(fenetre.lecteurs->drive(), QStringLiteral("/"));
    // The combo box must show the drive still in use, not the one refused.
    EXPECT_EQ(liste->currentIndex(), liste->findData(QStringLiteral("/")));
    EXPECT_EQ(fenetre.changementsLecteur, avant);

    fenetre.lecteurs->setDrive(dossier.path());
    fenetre.lecteurs->setDrive(QStringLiteral("/"));
    emit liste->activated(liste->findData(dossier.path()));
    EXPECT_EQ(fenetre.lecteurs->drive(), dossier.path());
    // Two changes from the setDrive calls and one from the activated entry make 3.
    EXPECT_EQ(fenetre.changementsLecteur, avant + 3);
}

TEST_F(ListBoxes, aPictureOrACaptionIsPressedThroughAccessibilityOnlyWhenItHandlesClicks)
{
    // A name that is not UTF-8 is read out as its best guess, never as escaped bytes.
    const QString nom = tk::fromFileName(QByteArrayLiteral("caf\xE9.bmp"));
    ASSERT_TRUE(testsupport::writeImage(dossier.filePath(nom), "BMP", 10, 10));
    fenetre.image->setPicture(tk::Picture::load(dossier.filePath(nom)));
    fenetre.legende->setCaption(QStringLiteral("café.bmp"));

    struct Cas {
        QWidget *widget;
        // Wraps onClick of two unrelated classes in one signature, so the same checks run for both
        // controls.
        std::function<void(std::function<void()>)> onClick;
        QAccessible::Role auRepos;
    };
    const Cas cas[] = {
        {fenetre.image->widget(), [&](std::function<void()> f) { fenetre.image->onClick(std::move(f)); },
         QAccessible::Graphic},
        {fenetre.legende->widget(), [&](std::function<void()> f) { fenetre.legende->onClick(std::move(f)); },
         QAccessible::StaticText},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.widget->metaObject()->className());
        QAccessibleInterface *acces = QAccessible::queryAccessibleInterface(c.widget);
        ASSERT_NE(acces, nullptr);
        EXPECT_EQ(acces->text(QAccessible::Name), QStringLiteral("café.bmp"));
        EXPECT_EQ(acces->role(), c.auRepos);
        ASSERT_NE(acces->actionInterface(), nullptr);
        // Without a click handler the control must not offer a press to assistive tools.
        EXPECT_FALSE(acces->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));

        int clics = 0;
        c.onClick([&] { ++clics; });
        // The role is read again from the same interface, so setting a handler must take effect on
        // an interface that was already handed out.
        EXPECT_EQ(acces->role(), QAccessible::Button);
        ASSERT_TRUE(acces->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
        acces->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        // The action returns before the handler runs; qWaitFor below processes events until the
        // click has been counted.
        EXPECT_EQ(clics, 0) << "pressed from the event loop, as a button is";
        EXPECT_TRUE(QTest::qWaitFor([&] { return clics == 1; })) << clics;
        // A failing handler ends in the window's message, as a click does.
        dialogues.messages.clear();
        c.onClick([] { throw tk::Error(tk::ErrFileAccess, QStringLiteral("Échec")); });
        acces->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        // The handler runs from the event loop, so its error cannot reach this code and must be
        // turned into a message there.
        EXPECT_TRUE(QTest::qWaitFor([&] { return dialogues.messages.size() == 1u; })) << dialogues.messages.size();
        EXPECT_EQ(dialogues.messages.back().text, QStringLiteral("Échec"));
    }
}

} // namespace
