/*
 * Drives the folder tree control through its host, as a form would, and compares the nodes, their
 * records, the selection and the events raised with folders made on disk. A test makes its folders
 * first and then creates the control, because a level of the tree is read once and later changes
 * on disk do not show. After that it writes properties, calls methods or sends mouse and key
 * input, and reads the result back from the tree and from Chemin. The counters `changes` and
 * `clicks` keep adding up through a test, so they are set to 0 before a step that is measured on
 * its own.
 */
#include "foldertree/module_subclass.h"
#include "foldertree/module_treeview_operations.h"
#include "tests/foldertree/treefixture.h"

#include "platform/toolkit/error.h"
#include "platform/files/filenames.h"

#include <QAbstractItemModel>
#include <QKeyEvent>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace KessaRamivue;

namespace {

// Turns the outcome of a call into a number: 0 when nothing is thrown, otherwise the number of the
// tk::Error. An exception of another type is not caught and fails the test.
int errorOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (const tk::Error &error) {
        return error.number();
    }
    return 0;
}

using ControlTest = TreeFixture;

// The sort finds records by item parameter: the same records as by the parameter's key.
TEST(RecordCollection, RecordsFoundByKeyAndByParameter)
{
    TVItemCollection records;
    // Takes in a negative value and the largest 32-bit one, so that the key and the parameter must
    // agree at both signs and at the limit.
    const win::LPARAM params[] = {1, 2, 42, -7, 2147483647};
    for (const win::LPARAM param : params) {
        auto record = std::make_unique<cTVItem>();
        // Set before Add, which takes over the record and leaves this pointer empty.
        record->lParam = param;
        records.Add(std::move(record), Module_Declaration::keyOf(param));
    }
    // A key that reads as the number 7 without being the text keyOf would make for it. A search
    // that turned keys into numbers would wrongly find this record for 7.
    auto other = std::make_unique<cTVItem>();
    records.Add(std::move(other), QStringLiteral("007"));
    for (const win::LPARAM param : params) {
        SCOPED_TRACE(param);
        ASSERT_NE(records.ItemOfParam(param), nullptr);
        EXPECT_EQ(records.ItemOfParam(param), records.Item(Module_Declaration::keyOf(param)));
        EXPECT_EQ(records.ItemOfParam(param)->lParam, param);
    }
    EXPECT_EQ(records.ItemOfParam(7), nullptr) << "\"007\" is not the key of 7";
    EXPECT_EQ(records.ItemOfParam(3), nullptr);

    records.Remove(QStringLiteral("42"));
    EXPECT_EQ(records.ItemOfParam(42), nullptr);
    EXPECT_EQ(records.Item(QStringLiteral("42")), nullptr);
    EXPECT_NE(records.ItemOfParam(2), nullptr);
    // Five records by parameter and "007" make six, less the one removed.
    EXPECT_EQ(records.Count(), 5);
}

TEST_F(ControlTest, RegistrationRoundTrip)
{
    const QByteArray registry = com::registryFile();
    com::ControlHost &host = control();
    EXPECT_TRUE(host.isCreated());
    EXPECT_EQ(com::libraryOfClass(CLSID_Ramivue), libraryPath());
    host.destroy();

    // With true the call removes the registration, and with false, further down, it puts it back.
    // In between, the ProgId leads to no class and creating the control fails with 429, just as it
    // does for a name that was never registered.
    ASSERT_EQ(com::registerLibrary(libraryPath(), true), com::S_OK);
    EXPECT_FALSE(com::CLSIDFromProgID(ProgId));
    EXPECT_EQ(errorOf([&] { host.create(ProgId); }), 429);
    EXPECT_FALSE(host.isCreated());
    EXPECT_EQ(errorOf([&] { host.create(QStringLiteral("KessaRamivue.Inconnu")); }), 429);

    ASSERT_EQ(com::registerLibrary(libraryPath(), false), com::S_OK);
    EXPECT_EQ(errorOf([&] { host.create(ProgId); }), 0);
}

TEST_F(ControlTest, MembersByNameAndErrors)
{
    com::ControlHost &host = control();
    // Member names are found whatever their case: "chemin" gives the same number as Chemin.
    EXPECT_EQ(host.memberId(QStringLiteral("chemin")), DISPID_Chemin);
    EXPECT_EQ(host.memberId(QStringLiteral("Root")), DISPID_Root);
    EXPECT_EQ(host.memberId(QStringLiteral("ExpandNode")), DISPID_ExpandNode);
    EXPECT_EQ(host.memberId(QStringLiteral("InitTree")), DISPID_InitTree);
    EXPECT_EQ(errorOf([&] { host.memberId(QStringLiteral("Couleur")); }), 438);
    EXPECT_EQ(errorOf([&] { host.get(0x12345); }), 438);
    // A value that cannot be converted is refused before anything is stored, so Root still reads
    // 0. The text "17" does convert and is read back as the number 17.
    EXPECT_EQ(errorOf([&] { host.put(DISPID_Root, QStringLiteral("abc")); }), 13);
    EXPECT_EQ(host.get(DISPID_Root).toInt(), 0);
    EXPECT_EQ(errorOf([&] { host.put(DISPID_Root, QStringLiteral("17")); }), 0);
    EXPECT_EQ(host.get(DISPID_Root).toInt(), 17);
}

TEST_F(ControlTest, DesktopRoot)
{
    // Made before the control, which reads the first levels as soon as it is created.
    makeFolders({desktop() + QStringLiteral("/Vacances"), home() + QStringLiteral("/Documents")});
    control();
    ASSERT_EQ(tree().count() > 0, true);
    const win::Node root = tree().item(1);
    EXPECT_EQ(root.text(), QStringLiteral("Bureau"));
    EXPECT_EQ(recordOf(root)->Path, desktop());
    EXPECT_TRUE(root.expanded());
    EXPECT_TRUE(root.selected());
    // Vacances, the folder made inside the desktop itself, comes after the entries that lead
    // elsewhere.
    EXPECT_EQ(childTexts(root), QStringList({QStringLiteral("Poste de travail"), QStringLiteral("Documents"),
                                             QStringLiteral("maison"), QStringLiteral("Vacances")}));

    // The desktop answers for itself: it has subfolders and is not shared.
    win::TVITEMA item;
    // The mask names the fields to fill in, and stateMask limits the state to the overlay bits,
    // where a shared folder would show its mark.
    item.mask = win::TVIF_STATE | win::TVIF_CHILDREN;
    item.hItem = root.handle();
    item.stateMask = win::TVIS_OVERLAYMASK;
    ASSERT_TRUE(win::SendMessageA(tree().hWnd(), win::TVM_GETITEMA, 0, win::LPARAM(&item)));
    EXPECT_EQ(item.state & win::TVIS_OVERLAYMASK, 0u);
    EXPECT_EQ(item.cChildren, 1);
}

// The file naming the person's folders, in the temporary settings folder.
void writeUserDirs(const QString &home, const QByteArray &contents)
{
    QFile file(home + QStringLiteral("/.config/user-dirs.dirs"));
    // Truncating replaces what an earlier row wrote. A failed assertion leaves only this helper,
    // not the test that called it.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(contents);
}

// "Poste de travail" lists the home folder and the pictures folder before the drives, each
// with the path of its folder.
TEST_F(ControlTest, ComputerRootListsThePersonsFoldersThenTheDrives)
{
    makeFolders({home() + QStringLiteral("/Images"), home() + QStringLiteral("/Desktop")});
    // The entries of `first` and `paths` go in pairs. "$HOME/" names the home folder in spite of
    // its final separator, so that row expects no second entry for the same folder, and a pictures
    // folder that is not on disk is left out.
    const struct {
        const char *name;
        QByteArray userDirs; // empty: no file
        QStringList first;
        QStringList paths;
    } rows[] = {
        {"no pictures folder named", {}, {QStringLiteral("Dossier personnel"), QStringLiteral("/")}, {home(), QStringLiteral("/")}},
        {"a pictures folder", "XDG_PICTURES_DIR=\"$HOME/Images\"\n",
         {QStringLiteral("Dossier personnel"), QStringLiteral("Images"), QStringLiteral("/")},
         {home(), home() + QStringLiteral("/Images"), QStringLiteral("/")}},
        {"the pictures folder is the home folder", "XDG_PICTURES_DIR=\"$HOME/\"\n",
         {QStringLiteral("Dossier personnel"), QStringLiteral("/")}, {home(), QStringLiteral("/")}},
        {"the pictures folder does not exist", "XDG_PICTURES_DIR=\"$HOME/Absent\"\n",
         {QStringLiteral("Dossier personnel"), QStringLiteral("/")}, {home(), QStringLiteral("/")}},
    };
    com::PropertyBag properties;
    properties.set(QStringLiteral("Root"), int(PosteDeTravail));
    com::ControlHost &host = control(properties);
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // Without this, the row that has no file would still find the one written for an earlier
        // row.
        QFile::remove(home() + QStringLiteral("/.config/user-dirs.dirs"));
        if (!row.userDirs.isEmpty())
            writeUserDirs(home(), row.userDirs);
        // Writing Root builds the tree again even when the value is the same, and that is when the
        // new file takes effect.
        host.put(DISPID_Root, int(PosteDeTravail));
        const win::Node root = tree().item(1);
        EXPECT_EQ(root.text(), QStringLiteral("Poste de travail"));
        EXPECT_EQ(recordOf(root)->Path, QString());
        const QStringList children = childTexts(root);
        // Other drives of the machine may follow, so only the leading entries are compared.
        ASSERT_GE(children.size(), row.first.size());
        EXPECT_EQ(children.mid(0, row.first.size()), row.first);
        for (qsizetype i = 0; i < row.first.size(); ++i)
            EXPECT_EQ(recordOf(child(root, row.first[i]))->Path, row.paths[i]);
    }
}

TEST_F(ControlTest, SpecialFolderAloneAndMissingOneFallsBackToTheDesktop)
{
    makeFolders({desktop() + QStringLiteral("/Vacances")});
    com::ControlHost &host = control();
    host.put(DISPID_Root, int(Windows));
    ASSERT_EQ(tree().count() > 0, true);
    EXPECT_EQ(tree().item(1).text(), QStringLiteral("usr"));
    EXPECT_EQ(recordOf(tree().item(1))->Path, QStringLiteral("/usr"));
    EXPECT_FALSE(tree().item(1).parent());

    // No documents folder: the tree shows the desktop, without a path.
    host.put(DISPID_Root, int(MesDocuments));
    const win::Node root = tree().item(1);
    EXPECT_EQ(root.text(), QStringLiteral("Bureau"));
    EXPECT_EQ(recordOf(root)->Path, QString());
    EXPECT_TRUE(childTexts(root).contains(QStringLiteral("Vacances")));
    EXPECT_EQ(host.get(DISPID_Root).toInt(), int(MesDocuments));
}

// Hidden folders are left out, as file choosers do.
TEST_F(ControlTest, ChildrenInTheFolderOrderHiddenAndFilesNever)
{
    const QString sorting = desktop() + QStringLiteral("/tri");
    // The names tell the orders apart: case is ignored, so "a" comes before "B", and digits
    // compare as numbers, so "img2" comes before "img10". Character codes would give B, a, img10,
    // img2.
    makeFolders({sorting + QStringLiteral("/img10"), sorting + QStringLiteral("/img2"), sorting + QStringLiteral("/B"),
                 sorting + QStringLiteral("/.cachée"), sorting + QStringLiteral("/a")});
    QFile file(sorting + QStringLiteral("/photo.jpg"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    control();
    win::Node folder = child(tree().item(1), QStringLiteral("tri"));
    folder.setExpanded(true);
    EXPECT_EQ(childTexts(folder), QStringList({QStringLiteral("a"), QStringLiteral("B"),
                                               QStringLiteral("img2"), QStringLiteral("img10")}));
    // Node indexes stay in the order the nodes were added, whatever the sort did.
    for (int i = 1; i <= tree().count(); ++i)
        EXPECT_EQ(tree().item(i).index(), i);
}

TEST_F(ControlTest, FoldersAreReadOnceAndAnEmptyOneLosesItsButton)
{
    makeFolders({desktop() + QStringLiteral("/vide"), desktop() + QStringLiteral("/plein/un")});
    control();
    const win::Node root = tree().item(1);

    // This node is never expanded: whether it has subfolders is already known once the level above
    // has been read.
    win::Node empty = child(root, QStringLiteral("vide"));
    win::TVITEMA item;
    item.mask = win::TVIF_CHILDREN;
    item.hItem = empty.handle();
    win::SendMessageA(tree().hWnd(), win::TVM_GETITEMA, 0, win::LPARAM(&item));
    EXPECT_EQ(item.cChildren, 0) << "an empty folder shows no expand button";

    win::Node full = child(root, QStringLiteral("plein"));
    full.setExpanded(true);
    EXPECT_EQ(childTexts(full), QStringList({QStringLiteral("un")}));
    // What appears on disk later is not read again: a level is loaded once.
    makeFolders({desktop() + QStringLiteral("/plein/deux")});
    // Counted once the level is loaded, so that a second reading would show as extra records even
    // if the nodes looked the same.
    const int records = Module_Declaration::colTVItems().Count();
    full.setExpanded(false);
    full.setExpanded(true);
    EXPECT_EQ(childTexts(full), QStringList({QStringLiteral("un")}));
    EXPECT_EQ(Module_Declaration::colTVItems().Count(), records);
}

TEST_F(ControlTest, UnreadableFolderLosesItsButtonOnFirstExpansion)
{
    makeFolders({desktop() + QStringLiteral("/parti/sous")});
    control();
    win::Node gone = child(tree().item(1), QStringLiteral("parti"));
    // The order matters: the node is made while its folder still has a subfolder, and the folder
    // goes before the first expansion. The expansion then finds nothing to list and takes the
    // button away.
    ASSERT_TRUE(QDir(desktop() + QStringLiteral("/parti")).removeRecursively());
    gone.setExpanded(true);
    EXPECT_TRUE(childTexts(gone).isEmpty());
    win::TVITEMA item;
    item.mask = win::TVIF_CHILDREN;
    item.hItem = gone.handle();
    win::SendMessageA(tree().hWnd(), win::TVM_GETITEMA, 0, win::LPARAM(&item));
    EXPECT_EQ(item.cChildren, 0);
}

// ---- Path navigation -------------------------------------------------------------------------

class NavigationTest : public TreeFixture {
protected:
    void SetUp() override
    {
        // Comes first because home() must exist before folders can be made in it.
        TreeFixture::SetUp();
        // "Photos" and "photos" differ only in case, so these tests need a file system that keeps
        // the two apart.
        makeFolders({home() + QStringLiteral("/Photos/2004"), home() + QStringLiteral("/photos"),
                     home() + QStringLiteral("/Bureau/x"), home() + QStringLiteral("/empty")});
        // Two folders whose names differ in one byte that is not UTF-8 (Latin-1 "é" and "è").
        for (const char *name : Latin1Folders)
            ASSERT_EQ(::mkdir((tk::toFileName(home()) + name).constData(), 0755), 0);
    }

    // QTemporaryDir removes by text, which cannot name these folders.
    void TearDown() override
    {
        for (const char *name : Latin1Folders)
            ::rmdir((tk::toFileName(home()) + name).constData());
        // Comes last, since the two folders above are named from home() and have to be gone when
        // the temporary folder is cleared.
        TreeFixture::TearDown();
    }

    static constexpr const char *Latin1Folders[] = {"/caf\xE9", "/caf\xE8"};

    com::ControlHost &computer()
    {
        // Root is given at creation, so the first tree built already starts at "Poste de travail"
        // and no property has to be written afterwards.
        com::PropertyBag properties;
        properties.set(QStringLiteral("Root"), int(PosteDeTravail));
        return control(properties);
    }

    QString selectedPath() const
    {
        const win::HTREEITEM item = selectedItem();
        // Kept apart from an empty path, which is what a selected node without a path gives.
        if (!item)
            return QStringLiteral("(rien)");
        return recordOf(win::Node(tree(), item))->Path;
    }
};

TEST_F(NavigationTest, FolderSeveralLevelsBelowTheRoot)
{
    com::ControlHost &host = computer();
    const QString target = home() + QStringLiteral("/Photos/2004");
    host.put(DISPID_Chemin, target);
    EXPECT_EQ(chemin(host), target);
    EXPECT_EQ(selectedPath(), target);
    // One assignment raises one change, however many levels it opens on the way, and counts as no
    // click.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(clicks, 0);
}

TEST_F(NavigationTest, Cases)
{
    const QString h = home();
    // `chemin` is what the property reads back and `selected` is the path of the selected node,
    // and the two can differ. When the last folder is missing, Chemin falls back to the folder
    // above it but nothing is selected. A final separator has the same effect, while a network
    // address is kept as written.
    const struct {
        const char *name;
        QString assigned;
        QString chemin;
        QString selected; // "(rien)": nothing selected
    } rows[] = {
        {"exact spelling wins over a case twin", h + QStringLiteral("/photos"), h + QStringLiteral("/photos"),
         h + QStringLiteral("/photos")},
        {"any case when no twin", h.toUpper() + QStringLiteral("/EMPTY"), h + QStringLiteral("/empty"),
         h + QStringLiteral("/empty")},
        {"missing last folder", h + QStringLiteral("/Photos/absent"), h + QStringLiteral("/Photos"), QStringLiteral("(rien)")},
        {"trailing separator", h + QStringLiteral("/Photos/"), h + QStringLiteral("/Photos"), QStringLiteral("(rien)")},
        {"a folder named Bureau", h + QStringLiteral("/Bureau/x"), h + QStringLiteral("/Bureau/x"), h + QStringLiteral("/Bureau/x")},
        {"the root drive", QStringLiteral("/"), QStringLiteral("/"), QStringLiteral("/")},
        {"two separators read as the root", QStringLiteral("//"), QStringLiteral("/"), QStringLiteral("/")},
        {"a network address", QStringLiteral("smb://serveur/partage"), QStringLiteral("smb://serveur/partage"),
         QStringLiteral("(rien)")},
        {"a name in Latin-1 bytes", h + tk::fromFileName("/caf\xE9"), h + tk::fromFileName("/caf\xE9"),
         h + tk::fromFileName("/caf\xE9")},
        {"its twin differing in that byte", h + tk::fromFileName("/caf\xE8"), h + tk::fromFileName("/caf\xE8"),
         h + tk::fromFileName("/caf\xE8")},
    };
    com::ControlHost &host = computer();
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        host.put(DISPID_Root, int(PosteDeTravail)); // a fresh tree, nothing selected yet
        // Clears the selection that building the tree made, so that "(rien)" can only mean the
        // path selected nothing. The counter is reset after that, so it counts the assignment
        // alone.
        tree().window().select(0);
        changes = 0;
        host.put(DISPID_Chemin, row.assigned);
        EXPECT_EQ(chemin(host), row.chemin);
        EXPECT_EQ(selectedPath(), row.selected);
        EXPECT_EQ(changes, 1);
    }
}

TEST_F(NavigationTest, EmptyTextOrSpacesShowTheRootAlone)
{
    com::ControlHost &host = computer();
    // Opens a few levels first, so that the empty text has nodes to close.
    host.put(DISPID_Chemin, home() + QStringLiteral("/Photos/2004"));
    for (const QString &text : {QString(), QStringLiteral("   ")}) {
        changes = 0;
        host.put(DISPID_Chemin, text);
        // The text is read back as it was written: three spaces are not trimmed to nothing.
        EXPECT_EQ(chemin(host), text);
        EXPECT_EQ(changes, 1);
        const win::Node root = tree().item(1);
        EXPECT_TRUE(root.expanded());
        EXPECT_TRUE(root.selected());
        for (int i = 2; i <= tree().count(); ++i)
            EXPECT_FALSE(tree().item(i).expanded()) << tree().item(i).text().toStdString();
    }
}

TEST_F(NavigationTest, DesktopRootFindsADriveThroughTheClosedComputer)
{
    // No Root is given, so the tree starts at the desktop. The path lies outside that folder and
    // has to be reached through one of the root's entries.
    com::ControlHost &host = control();
    host.put(DISPID_Chemin, home() + QStringLiteral("/Photos/2004"));
    EXPECT_EQ(chemin(host), home() + QStringLiteral("/Photos/2004"));
    EXPECT_EQ(selectedPath(), home() + QStringLiteral("/Photos/2004"));
}

TEST_F(NavigationTest, WritingRootRaisesNothingAndNavigatesAgain)
{
    com::ControlHost &host = control();
    host.put(DISPID_Chemin, home() + QStringLiteral("/Photos"));
    // Forgets the change raised by writing Chemin, so that only the writing of Root is measured.
    changes = 0;
    host.put(DISPID_Root, int(PosteDeTravail));
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(tree().item(1).text(), QStringLiteral("Poste de travail"));
    // The tree was built anew, yet the path is kept and its folder is found and selected again
    // among the new nodes.
    EXPECT_EQ(chemin(host), home() + QStringLiteral("/Photos"));
    EXPECT_EQ(selectedPath(), home() + QStringLiteral("/Photos"));
    EXPECT_EQ(host.changedProperties(), QStringList({QStringLiteral("Chemin"), QStringLiteral("Root")}));
}

TEST_F(NavigationTest, ExpandNodeMethodNavigatesWithoutEvent)
{
    com::ControlHost &host = computer();
    host.call(DISPID_ExpandNode, {home() + QStringLiteral("/Photos/2004")});
    EXPECT_EQ(selectedPath(), home() + QStringLiteral("/Photos/2004"));
    EXPECT_EQ(changes, 0);
    // Building the tree again returns to the path although it came through ExpandNode and not
    // through Chemin, so both ways leave it remembered.
    host.call(DISPID_InitTree);
    EXPECT_EQ(tree().item(1).text(), QStringLiteral("Poste de travail"));
    EXPECT_EQ(selectedPath(), home() + QStringLiteral("/Photos/2004"));
}

// A path is opened below the deepest entry of "Poste de travail" that holds it: the pictures
// folder rather than the home folder, the home folder rather than "/".
TEST_F(NavigationTest, APathOpensBelowTheDeepestEntryHoldingIt)
{
    // Written before the control is created, since the list of entries is made when the tree is
    // built.
    writeUserDirs(home(), "XDG_PICTURES_DIR=\"$HOME/Photos\"\n");
    const struct {
        const char *name;
        QString assigned;
        QString entry; // the root's child the path opens below
    } rows[] = {
        {"under the pictures folder", home() + QStringLiteral("/Photos/2004"), QStringLiteral("Photos")},
        {"the pictures folder itself", home() + QStringLiteral("/Photos"), QStringLiteral("Photos")},
        {"under the home folder only", home() + QStringLiteral("/empty"), QStringLiteral("Dossier personnel")},
        {"the home folder itself", home(), QStringLiteral("Dossier personnel")},
        {"outside the home folder", QStringLiteral("/"), QStringLiteral("/")},
    };
    com::ControlHost &host = computer();
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        host.put(DISPID_Root, int(PosteDeTravail));
        host.put(DISPID_Chemin, row.assigned);
        EXPECT_EQ(chemin(host), row.assigned);
        EXPECT_EQ(selectedPath(), row.assigned);
        win::Node entry(tree(), selectedItem());
        // Climbs until the node stands directly below the root, that is, until its parent has no
        // parent. From "2004" one step leads to "Photos", whose parent is the root, and the loop
        // stops; for "/" it does not run at all.
        while (entry.parent() && entry.parent()->parent())
            entry = *entry.parent();
        EXPECT_EQ(entry.text(), row.entry);
    }
}

// Hidden folders are not shown, but a path that names one still reaches it: its node is added
// as the path needs it, once.
TEST_F(NavigationTest, HiddenFoldersAreLeftOutButReachable)
{
    makeFolders({home() + QStringLiteral("/.config/album/etat"), home() + QStringLiteral("/seul/.cache")});
    com::ControlHost &host = computer();
    host.put(DISPID_Chemin, home());
    // Held for the whole test: later paths add nodes below this one, and its children are counted
    // again at the end.
    const win::Node personal(tree(), selectedItem());
    EXPECT_EQ(personal.text(), QStringLiteral("Dossier personnel"));
    EXPECT_FALSE(childTexts(personal).contains(QStringLiteral(".config")));
    // The only folder in "seul" is hidden, so its level has been read and is empty. The path to
    // ".cache" must then add a node to a level already loaded.
    host.put(DISPID_Chemin, home() + QStringLiteral("/seul"));
    EXPECT_TRUE(childTexts(win::Node(tree(), selectedItem())).isEmpty());

    for (const QString &hidden : {home() + QStringLiteral("/.config/album"), home() + QStringLiteral("/seul/.cache")}) {
        SCOPED_TRACE(hidden.toStdString());
        changes = 0;
        host.put(DISPID_Chemin, hidden);
        EXPECT_EQ(chemin(host), hidden);
        EXPECT_EQ(selectedPath(), hidden);
        EXPECT_EQ(changes, 1);
    }
    // Both paths went through the home folder, but only the first needs ".config".
    EXPECT_EQ(childTexts(personal).count(QStringLiteral(".config")), 1);
    host.put(DISPID_Chemin, home() + QStringLiteral("/.config/album/etat"));
    EXPECT_EQ(selectedPath(), home() + QStringLiteral("/.config/album/etat"));
    EXPECT_EQ(childTexts(personal).count(QStringLiteral(".config")), 1) << "the hidden folder is added once";
    // With nothing selected, the next path can show that it selects nothing: its last folder is
    // missing, and Chemin falls back to the home folder.
    tree().window().select(0);
    host.put(DISPID_Chemin, home() + QStringLiteral("/.absent"));
    EXPECT_EQ(chemin(host), home());
    EXPECT_EQ(selectedPath(), QStringLiteral("(rien)"));
}

// ---- Clicks and tooltips -------------------------------------------------------------------

class ClickTest : public NavigationTest {
protected:
    void click(const win::Node &node)
    {
        // The node must be in view first, or the click would land outside the visible part.
        win::SendMessageA(tree().hWnd(), win::TVM_ENSUREVISIBLE, 0, win::LPARAM(node.handle()));
        win::ItemRect rect;
        rect.item = node.handle();
        // The 1 asks for the rectangle of the text alone, so a point just inside its left edge
        // hits the name and not the button or the icon.
        ASSERT_TRUE(win::SendMessageA(tree().hWnd(), win::TVM_GETITEMRECT, 1, win::LPARAM(&rect)));
        const QPoint inView(rect.rect.left + 3, (rect.rect.top + rect.rect.bottom) / 2);
        // The rectangle is relative to the view, while the mouse event goes to the viewport inside
        // it, so the point is converted.
        QTest::mouseClick(view().viewport(), Qt::LeftButton, {}, view().viewport()->mapFrom(&view(), inView));
    }
};

TEST_F(ClickTest, OnlyNodesWithAPathRaiseClick)
{
    com::ControlHost &host = computer();
    const win::Node root = tree().item(1);
    click(child(root, QStringLiteral("/")));
    EXPECT_EQ(chemin(host), QStringLiteral("/"));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(selectedPath(), QStringLiteral("/"));

    // The root has no path: the click empties Chemin but raises no event, and the count stays at
    // 1.
    click(root);
    EXPECT_EQ(chemin(host), QString());
    EXPECT_EQ(clicks, 1);
}

// The person's folders listed beside the drives are clicked as drives are.
TEST_F(ClickTest, ThePersonsFoldersRaiseClickWithTheirPath)
{
    writeUserDirs(home(), "XDG_PICTURES_DIR=\"$HOME/Photos\"\n");
    com::ControlHost &host = computer();
    const win::Node root = tree().item(1);
    click(child(root, QStringLiteral("Photos")));
    EXPECT_EQ(chemin(host), home() + QStringLiteral("/Photos"));
    EXPECT_EQ(clicks, 1);
    click(child(root, QStringLiteral("Dossier personnel")));
    EXPECT_EQ(chemin(host), home());
    EXPECT_EQ(clicks, 2);
}

TEST_F(ClickTest, ANodeBeyondTheLongestPathHasNoPathAndListsNothing)
{
    // A chain of folders whose last one lies past the longest path the system takes, made
    // relative to its parent since it cannot be named whole.
    const QByteArray name(250, 'd');
    const QString top = home() + QStringLiteral("/profond");
    makeFolders({top});
    int fd = ::open(QFile::encodeName(top).constData(), O_DIRECTORY | O_RDONLY);
    ASSERT_GE(fd, 0);
    QString lastWithPath = top;
    // Counts bytes rather than characters, since the limit applies to the encoded path. Each level
    // adds 251: the name and one separator.
    std::size_t length = std::size_t(QFile::encodeName(top).size());
    while (length < shell::MAX_PATH) {
        ASSERT_EQ(::mkdirat(fd, name.constData(), 0755), 0);
        // The next level is opened from its parent's descriptor, which can be closed once the
        // child is open. Only one descriptor is held at a time on the way down.
        const int next = ::openat(fd, name.constData(), O_DIRECTORY | O_RDONLY);
        ::close(fd);
        ASSERT_GE(next, 0);
        fd = next;
        length += std::size_t(name.size()) + 1;
        // Grows only while the whole path stays under the limit. When the loop ends, the last
        // folder made is one level below lastWithPath and has no path of its own.
        if (length < shell::MAX_PATH)
            lastWithPath += QLatin1Char('/') + QString::fromLatin1(name);
    }
    // Gives the last folder a subfolder, so that an empty list below it cannot be put down to an
    // empty folder.
    ASSERT_EQ(::mkdirat(fd, "fin", 0755), 0);
    ::close(fd);

    com::ControlHost &host = computer();
    view().setIndentation(2); // the deepest node stays inside the control's width
    host.put(DISPID_Chemin, lastWithPath);
    ASSERT_EQ(chemin(host), lastWithPath);
    const win::Node last(tree(), selectedItem());
    // Found by name among the children of the last folder that has a path: the node is shown, but
    // its record's path is empty.
    win::Node beyond = child(last, QString::fromLatin1(name));
    EXPECT_EQ(recordOf(beyond)->Path, QString());
    beyond.setExpanded(true);
    EXPECT_TRUE(childTexts(beyond).isEmpty());

    clicks = 0;
    click(beyond);
    EXPECT_EQ(chemin(host), QString());
    EXPECT_EQ(clicks, 0);

    // The chain is removed by the temporary folder, relative to each parent.
    fd = ::open(QFile::encodeName(top).constData(), O_DIRECTORY | O_RDONLY);
    // Keeps every descriptor open this time, because each folder is later removed from its
    // parent's descriptor.
    std::vector<int> chain{fd};
    while (true) {
        const int next = ::openat(chain.back(), name.constData(), O_DIRECTORY | O_RDONLY);
        // The deepest folder holds only "fin", so opening the repeated name fails there and ends
        // the walk.
        if (next < 0)
            break;
        chain.push_back(next);
    }
    ::unlinkat(chain.back(), "fin", AT_REMOVEDIR);
    // Goes from the deepest folder upwards, since a folder must be empty to be removed. Index 0 is
    // `top`, which is only closed and stays for the fixture to clear.
    for (std::size_t i = chain.size() - 1; i > 0; --i) {
        ::close(chain[i]);
        ::unlinkat(chain[i - 1], name.constData(), AT_REMOVEDIR);
    }
    ::close(chain.front());
}

TEST_F(ClickTest, CutOffNameGetsATooltip)
{
    const QString longName = QStringLiteral("un nom de dossier bien trop long pour tenir dans le contrôle");
    makeFolders({desktop() + QLatin1Char('/') + longName, desktop() + QStringLiteral("/court")});
    com::ControlHost &host = control();
    // The width is in twips, 15 to a pixel: narrow enough to cut off the long name and leave
    // "court" whole.
    host.setWidth(3000); // 200 pixels
    const win::Node root = tree().item(1);
    for (const auto &[name, tip] : {std::pair{longName, longName}, std::pair{QStringLiteral("court"), QString()}}) {
        win::ItemRect rect;
        rect.item = child(root, name).handle();
        ASSERT_TRUE(win::SendMessageA(tree().hWnd(), win::TVM_GETITEMRECT, 1, win::LPARAM(&rect)));
        const QPoint at(rect.rect.left + 2, (rect.rect.top + rect.rect.bottom) / 2);
        // An old text is put in first, so that an empty tooltip shows the mouse move cleared it
        // and not that it was never set.
        tree().setToolTipText(QStringLiteral("ancien"));
        QTest::mouseMove(view().viewport(), view().viewport()->mapFrom(&view(), at));
        EXPECT_EQ(tree().toolTipText(), tip) << name.toStdString();
    }
    // Nowhere near a node: no tooltip.
    QTest::mouseMove(view().viewport(), QPoint(5, view().viewport()->height() - 2));
    EXPECT_EQ(tree().toolTipText(), QString());
}

// ---- Subclassing ---------------------------------------------------------------------------

TEST_F(ControlTest, SubclassKeepsTheImageListAndInstallsOnce)
{
    control();
    const win::HWND window = tree().hWnd();
    const auto proc = reinterpret_cast<win::LONG_PTR>(&Module_Subclass::TreeViewProc);
    // The window keeps the procedure it had before in this property, which is what unsubclassing
    // puts back.
    const win::LONG_PTR previous = win::GetPropA(window, "OldProc");
    ASSERT_NE(previous, 0);
    EXPECT_EQ(win::GetWindowLongA(window, win::GWL_WNDPROC), proc);

    // With the subclass in place the message does not reach the list. The later part of the test
    // shows that this 0 changed nothing.
    EXPECT_EQ(win::SendMessageA(window, win::TVM_SETIMAGELIST, win::TVSIL_NORMAL, 0), 0);
    // A second installation must leave OldProc alone: if it stored the current procedure,
    // TreeViewProc would become its own predecessor.
    Module_Subclass::SubclassWindow(window, &Module_Subclass::TreeViewProc);
    EXPECT_EQ(win::GetPropA(window, "OldProc"), previous);

    // Without the subclass the list can be changed again: it is still the system list.
    Module_Subclass::UnsubclassWindow(window);
    EXPECT_EQ(win::GetPropA(window, "OldProc"), 0);
    EXPECT_EQ(win::GetWindowLongA(window, win::GWL_WNDPROC), previous);
    const auto system = win::LPARAM(Module_Folder::GetSystemImageList(shell::SHGFI_SMALLICON));
    // The message answers with the list that was set before it. Getting the system list back
    // proves that the earlier 0 was not taken.
    EXPECT_EQ(win::SendMessageA(window, win::TVM_SETIMAGELIST, win::TVSIL_NORMAL, system), system);
    // Installed again, so that the control ends in the state in which it was created.
    Module_Subclass::SubclassWindow(window, &Module_Subclass::TreeViewProc);
}

TEST_F(ControlTest, EndReleasesEveryRecordAndList)
{
    makeFolders({desktop() + QStringLiteral("/a/b/c")});
    // Counted before the control exists, so that the lists made while it is built must be released
    // too.
    const std::size_t lists = Module_Folder::GetMalloc()->liveBlocks();
    com::ControlHost &host = control();
    host.put(DISPID_Chemin, desktop() + QStringLiteral("/a/b/c"));
    EXPECT_GT(Module_Declaration::colTVItems().Count(), 3);
    // The handle is kept as a value because the tree is gone after destroy, and the checks below
    // ask about the window by its number.
    const win::HWND window = tree().hWnd();
    host.destroy();
    EXPECT_EQ(Module_Declaration::colTVItems().Count(), 0);
    EXPECT_EQ(Module_Folder::GetMalloc()->liveBlocks(), lists);
    EXPECT_FALSE(win::IsWindow(window));
    EXPECT_EQ(win::GetPropA(window, "OldProc"), 0);
}

// ---- Saved properties ----------------------------------------------------------------------

TEST_F(NavigationTest, SavedPropertiesRoundTrip)
{
    com::ControlHost &host = control();
    com::PropertyBag saved;
    host.save(saved);
    // Both properties still have their first values, so the bag stays empty.
    EXPECT_TRUE(saved.isEmpty()) << "defaults are not written";

    host.put(DISPID_Root, int(PosteDeTravail));
    host.put(DISPID_Chemin, home() + QStringLiteral("/Photos"));
    host.save(saved);
    EXPECT_EQ(saved.values().at(QStringLiteral("Root")).toInt(), int(PosteDeTravail));
    EXPECT_EQ(saved.values().at(QStringLiteral("Chemin")).toString(), home() + QStringLiteral("/Photos"));

    changes = 0;
    // Loads the saved values into a control created anew. Unlike writing the properties, this
    // raises no change and marks neither of them as changed.
    host.create(ProgId, saved);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(tree().item(1).text(), QStringLiteral("Poste de travail"));
    EXPECT_EQ(selectedPath(), home() + QStringLiteral("/Photos"));
    EXPECT_TRUE(host.changedProperties().isEmpty());
}

// ---- Names as a person reads them ------------------------------------------------------------

// The model's index of a tree item (its id is the item's handle).
QModelIndex indexOf(const QAbstractItemModel &model, win::HTREEITEM item, const QModelIndex &parent = {})
{
    // Compares a row and then searches everything below it before going on to the next row. The
    // result is an invalid index when no row has this id, so callers check isValid().
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        if (win::HTREEITEM(index.internalId()) == item)
            return index;
        if (const QModelIndex found = indexOf(model, item, index); found.isValid())
            return found;
    }
    return {};
}

// A folder whose name is not UTF-8 keeps its bytes in the tree (its path, its comparisons) but
// shows, to the eye and to a screen reader, as the name it most likely was.
TEST_F(ClickTest, ANameInLatin1BytesIsShownAsItsCharacters)
{
    com::ControlHost &host = computer();
    host.put(DISPID_Chemin, home());
    const win::Node parent(tree(), selectedItem());
    // In Latin-1 the byte E9 is "é" and E8 is "è". Neither name is valid UTF-8, and a lossy
    // conversion would make the two look alike.
    for (const auto &[bytes, shown] : {std::pair{"caf\xE9", QStringLiteral("café")}, std::pair{"caf\xE8", QStringLiteral("cafè")}}) {
        SCOPED_TRACE(bytes);
        // The node is looked up by the text that stands for its bytes, while the model's roles
        // give the readable name. The two texts differ on purpose of their use: one finds the
        // folder again, the other is read.
        const win::Node node = child(parent, tk::fromFileName(bytes));
        EXPECT_EQ(recordOf(node)->Path, home() + QLatin1Char('/') + tk::fromFileName(bytes));
        const QModelIndex index = indexOf(*view().model(), node.handle());
        ASSERT_TRUE(index.isValid());
        EXPECT_EQ(index.data(Qt::DisplayRole).toString(), shown);
        EXPECT_EQ(index.data(Qt::AccessibleTextRole).toString(), shown);
    }
}

TEST_F(ClickTest, ACutOffLatin1NameShowsItsCharactersAsTooltip)
{
    // F4 is "ô" in Latin-1. The escape ends there because "l" is not a hex digit.
    const QByteArray name = "un nom de dossier bien trop long pour tenir dans le contr\xF4le";
    ASSERT_EQ(::mkdir((tk::toFileName(desktop()) + '/' + name).constData(), 0755), 0);
    com::ControlHost &host = control();
    host.setWidth(3000);
    win::ItemRect rect;
    rect.item = child(tree().item(1), tk::fromFileName(name)).handle();
    ASSERT_TRUE(win::SendMessageA(tree().hWnd(), win::TVM_GETITEMRECT, 1, win::LPARAM(&rect)));
    QTest::mouseMove(view().viewport(),
                     view().viewport()->mapFrom(&view(), QPoint(rect.rect.left + 2, (rect.rect.top + rect.rect.bottom) / 2)));
    EXPECT_EQ(tree().toolTipText(), QStringLiteral("un nom de dossier bien trop long pour tenir dans le contrôle"));
    // Ended before its folder is removed. The folder is then removed by its bytes, which a removal
    // by text could not name.
    host.destroy();
    ::rmdir((tk::toFileName(desktop()) + '/' + name).constData());
}

// ---- Two controls in one thread -----------------------------------------------------------

// A window holding two folder trees side by side.
class DeuxArbres : public tk::Window {
public:
    explicit DeuxArbres(tk::Forms &forms) : Window(forms, QStringLiteral("DeuxArbres"))
    {
        // Two halves of 6000 twips, with the second control starting where the first one ends.
        setClientSizeTwips(12000, 6000);
        gauche = add<com::ControlHost>(QStringLiteral("Ramivue1"));
        gauche->setGeometry(0, 0, 6000, 6000);
        droite = add<com::ControlHost>(QStringLiteral("Ramivue2"));
        droite->setGeometry(6000, 0, 6000, 6000);
    }
    com::ControlHost *gauche;
    com::ControlHost *droite;
};

// Clicks, as a person does, the item a tree has selected.
void clickSelected(win::TreeView &tree)
{
    QTreeView &view = *tree.window().view();
    const QModelIndex index = indexOf(*view.model(), tree.window().selected());
    ASSERT_TRUE(index.isValid());
    // Scrolls first, since the rectangle of a row out of view lies outside the viewport and a
    // click at its centre would miss it.
    view.scrollTo(index);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(index).center());
}

// Each control keeps its own nodes and records: clicks read the clicked control's records,
// the end of one leaves the other whole, and the other's window still reads folders.
TEST_F(NavigationTest, TwoControlsInOneWindowKeepTheirOwnTrees)
{
    makeFolders({home() + QStringLiteral("/Photos/2004/noel/matin")});
    // The window must be registered under its name before load can make it by that name.
    forms.registerWindow<DeuxArbres>(QStringLiteral("DeuxArbres"));
    DeuxArbres &fenetre = forms.load<DeuxArbres>(QStringLiteral("DeuxArbres"));
    com::PropertyBag computerRoot;
    computerRoot.set(QStringLiteral("Root"), int(PosteDeTravail));
    fenetre.gauche->create(ProgId, computerRoot);
    // tree() gives the tree of the control created last, so each reference is taken right after
    // its own create.
    win::TreeView &gauche = tree();
    fenetre.droite->create(ProgId);
    win::TreeView &droite = tree();
    ASSERT_NE(&gauche, &droite);
    int clicsGauche = 0;
    int clicsDroite = 0;
    fenetre.gauche->onEvent(DISPID_Click, [&] { ++clicsGauche; });
    fenetre.droite->onEvent(DISPID_Click, [&] { ++clicsDroite; });
    forms.show(QStringLiteral("DeuxArbres"));

    fenetre.gauche->put(DISPID_Chemin, home() + QStringLiteral("/Photos"));
    fenetre.droite->put(DISPID_Chemin, home() + QStringLiteral("/empty"));
    // The left control is now the last one used, and the click that follows goes to the right one.
    // A click that read the records of the last control used would not give "/empty".
    fenetre.gauche->put(DISPID_Chemin, QStringLiteral("/"));
    clickSelected(droite);
    EXPECT_EQ(chemin(*fenetre.droite), home() + QStringLiteral("/empty"));
    fenetre.gauche->put(DISPID_Chemin, home() + QStringLiteral("/Photos"));
    clickSelected(gauche);
    EXPECT_EQ(chemin(*fenetre.gauche), home() + QStringLiteral("/Photos"));
    EXPECT_EQ(clicsGauche, 1);
    EXPECT_EQ(clicsDroite, 1);

    // The right-hand tree opened down to 2004 (its "noel" read, not opened), then the
    // left-hand control ends.
    fenetre.droite->put(DISPID_Chemin, home() + QStringLiteral("/Photos/2004"));
    // Asks for the first child of the selected "2004", which is there because opening a path also
    // reads the level below its last folder.
    const win::HTREEITEM noel = win::HTREEITEM(
        win::SendMessageA(droite.hWnd(), win::TVM_GETNEXTITEM, win::TVGN_CHILD, win::LPARAM(droite.window().selected())));
    ASSERT_NE(noel, 0u);
    fenetre.gauche->destroy();

    // The user opens a folder of the remaining tree: its window's notification finds its tree.
    ASSERT_TRUE(win::SendMessageA(droite.hWnd(), win::TVM_EXPAND, win::TVE_EXPAND, win::LPARAM(noel)));
    const win::HTREEITEM matin =
        win::HTREEITEM(win::SendMessageA(droite.hWnd(), win::TVM_GETNEXTITEM, win::TVGN_CHILD, win::LPARAM(noel)));
    // "matin" was not in the tree before: its node is made by this expansion.
    ASSERT_NE(matin, 0u);
    EXPECT_EQ(droite.window().text(matin), QStringLiteral("matin"));
    droite.window().select(matin);
    clickSelected(droite);
    EXPECT_EQ(chemin(*fenetre.droite), home() + QStringLiteral("/Photos/2004/noel/matin"));
    EXPECT_EQ(clicsDroite, 2);
    fenetre.droite->destroy();
}

// ---- Expansion bounds ----------------------------------------------------------------------

// "*" opens the selected folder only: the whole subtree at once would read every folder below
// it, without end where links loop.
TEST_F(NavigationTest, StarOpensOneLevel)
{
    makeFolders({home() + QStringLiteral("/Photos/2004/noel")});
    computer().put(DISPID_Chemin, home() + QStringLiteral("/Photos"));
    win::Node photos(tree(), selectedItem());
    const win::Node annee = child(photos, QStringLiteral("2004"));
    // Closed again, so that the key has a folder to open; its child "2004" already has its node.
    photos.setExpanded(false);
    // The key goes to the view, which needs the focus to take it as a person's typing.
    view().setFocus();
    QTest::keyClick(&view(), Qt::Key_Asterisk);
    EXPECT_TRUE(photos.expanded());
    EXPECT_FALSE(annee.expanded());
    // "2004" does hold "noel" on disk, so an empty list means that its level was not read.
    EXPECT_TRUE(childTexts(annee).isEmpty()) << "a folder below is not read";
}

// Links back to a folder above never become nodes: opening the tree level by level ends.
TEST_F(NavigationTest, LoopLinksAreNotNodes)
{
    const QByteArray photos = tk::toFileName(home() + QStringLiteral("/Photos"));
    // "." makes "boucle" lead to Photos itself, and the next link leads from "2004" back up to
    // Photos. One loops at once and the other a level further down.
    ASSERT_EQ(::symlink(".", (photos + "/boucle").constData()), 0);
    ASSERT_EQ(::symlink(photos.constData(), (photos + "/2004/retour").constData()), 0);
    computer().put(DISPID_Chemin, home() + QStringLiteral("/Photos/2004"));
    const win::Node annee(tree(), selectedItem());
    // The parent of "2004" is Photos, where "boucle" would stand beside it if links to a folder
    // above were listed.
    EXPECT_EQ(childTexts(*annee.parent()), QStringList({QStringLiteral("2004")}));
    EXPECT_TRUE(childTexts(annee).isEmpty());
}

// A path many levels deep is opened level by level, each level's folder found among the
// children of the one above.
TEST_F(NavigationTest, ADeepPathIsOpenedToItsLastFolder)
{
    const QByteArray top = tk::toFileName(home() + QStringLiteral("/profond"));
    QByteArray path = top;
    // 200 levels of two bytes each add 400 bytes to the path, so it is deep without being long.
    for (int i = 0; i < 200; ++i)
        path += "/d";
    ASSERT_TRUE(QDir().mkpath(tk::fromFileName(path)));
    com::ControlHost &host = computer();
    host.put(DISPID_Chemin, tk::fromFileName(path));
    EXPECT_EQ(chemin(host), tk::fromFileName(path));
    EXPECT_EQ(selectedPath(), tk::fromFileName(path));
}

// An expansion that fails half-way (here: the node to add children to is gone) releases the
// lists it held and leaves the level in order.
TEST_F(ControlTest, AFailingExpansionReleasesItsLists)
{
    makeFolders({desktop() + QStringLiteral("/a/un"), desktop() + QStringLiteral("/a/deux")});
    control();
    const win::Node a = child(tree().item(1), QStringLiteral("a"));
    const cTVItem *record = recordOf(a);
    ASSERT_NE(record, nullptr);
    // Counted once the tree is built, so that only the lists made by the failing call can change
    // the number.
    const std::size_t lists = Module_Folder::GetMalloc()->liveBlocks();
    // Added and removed at once: the reference remains, but the node it names is gone, and adding
    // children to it must fail.
    const win::Node gone = tree().add(QStringLiteral("parti"));
    tree().remove(gone.index());
    EXPECT_NE(errorOf([&] { Module_Treeview_Operations::ExpandFolder(record->pidlFQ, a.handle(), gone); }), 0);
    EXPECT_EQ(Module_Folder::GetMalloc()->liveBlocks(), lists);
    // Both subfolders exist on disk, yet the failed call has left none of them as a node below
    // "a".
    EXPECT_TRUE(childTexts(a).isEmpty());
}

} // namespace
