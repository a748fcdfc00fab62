/*
 * Runs the tree's namespace over real temporary folders: the desktop is its root, with the
 * computer, the person's folders and ordinary folders below. An item list names something relative
 * to the folder that listed it; ConcatIDL joins such lists into one starting at the desktop, which
 * path, icon and parent lookups take. Lists returned to a test belong to it and must be released
 * with FreeIDL, and the fixture compares the allocator's count of live blocks before and after
 * each test. Failures show as a null list, an empty string, icon 0 or the desktop folder,
 * depending on the function.
 */
#include "foldertree/module_folder.h"
#include "foldertree/module_idl_operations.h"
#include "foldertree/module_utils.h"
#include "platform/shell/location.h"
#include "platform/shell/strret.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

using namespace Module_Folder;
using namespace Module_IDL_Operations;

namespace {

// A user whose home, desktop and documents are temporary folders: HOME points there and no
// user-dirs file exists, so the desktop is ~/Desktop and the documents ~/Documents.
class Namespace : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        // An accented name, so that each path below it goes through the encoding.
        m_home = m_root.filePath(QStringLiteral("Élodie"));
        QDir().mkpath(m_home + QStringLiteral("/Desktop"));
        QDir().mkpath(m_home + QStringLiteral("/.config"));
        qputenv("HOME", QFile::encodeName(m_home));
        // Without this the folders could depend on the user-dirs file of the account running the
        // tests.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home + QStringLiteral("/.config")));
        // Counted last, as the baseline for TearDown; blocks that were alive before the test do
        // not matter.
        m_liveAtStart = GetMalloc()->liveBlocks();
    }
    // An assertion that ends a test early skips its releases, so this message may only follow from
    // an earlier failure.
    void TearDown() override { EXPECT_EQ(GetMalloc()->liveBlocks(), m_liveAtStart) << "a list was not released"; }

    QString desktop() const { return m_home + QStringLiteral("/Desktop"); }
    void makeFolders(const QString &under, const QStringList &names)
    {
        for (const QString &name : names)
            ASSERT_TRUE(QDir().mkpath(under + u'/' + name));
    }
    void makeFile(const QString &path)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    // The items of `folder`, each released by the caller.
    static std::vector<ItemList> items(const FolderPtr &folder, std::uint32_t flags = 0xA0)
    {
        // A folder that cannot be listed gives an empty vector, which callers cannot tell from an
        // empty folder. The default flags ask for hidden folders as well.
        std::shared_ptr<shell::IEnumIDList> enumerator;
        std::vector<ItemList> result;
        if (shell::FAILED(folder->EnumObjects(0, flags, enumerator)))
            return result;
        ItemList item = nullptr;
        unsigned long fetched = 0;
        while (enumerator->Next(1, &item, &fetched) == shell::S_OK)
            result.push_back(item);
        return result;
    }

    // The names of `folder`'s items in the folder's own order; every item released.
    static QStringList sortedNames(const FolderPtr &folder)
    {
        std::vector<ItemList> found = items(folder);
        std::sort(found.begin(), found.end(), [&](ItemList a, ItemList b) {
            // The order is a signed 16-bit number in the low half of the result: -1 arrives as
            // 0xFFFF and would read as 65535 without the cast.
            return static_cast<std::int16_t>(folder->CompareIDs(0, a, b) & 0xFFFF) < 0;
        });
        QStringList names;
        for (ItemList &item : found) {
            names << GetDisplayName(folder, item, shell::SHGDN_INFOLDER);
            FreeIDL(item);
        }
        return names;
    }

    // The folder of the desktop item called `name`, and its absolute list.
    ItemList desktopItem(const QString &name)
    {
        // Only the first match is kept; the other items are released here. The result is null when
        // nothing has that name, and otherwise belongs to the caller.
        ItemList found = nullptr;
        for (ItemList item : items(GetDesktopFolder())) {
            if (!found && GetDisplayName(GetDesktopFolder(), item, 1) == name)
                found = item;
            else
                FreeIDL(item);
        }
        return found;
    }

    QTemporaryDir m_root;
    QString m_home;
    std::size_t m_liveAtStart = 0;
};

TEST_F(Namespace, DesktopListsFoldersHiddenOnesIncludedNoFilesInNaturalOrder)
{
    makeFolders(desktop(), {QStringLiteral("img10"), QStringLiteral("img2"), QStringLiteral("Img1"),
                            QStringLiteral(".cachée"), QStringLiteral("Été 2004"), QStringLiteral("vide")});
    makeFolders(m_home, {QStringLiteral("Documents")});
    makeFile(desktop() + QStringLiteral("/photo.jpg"));
    // A link to itself resolves to nothing and is left out, while lien, which leads to a folder,
    // is listed under its own name.
    ASSERT_EQ(::symlink("boucle", QFile::encodeName(desktop() + QStringLiteral("/boucle")).constData()), 0);
    ASSERT_EQ(::symlink("img2", QFile::encodeName(desktop() + QStringLiteral("/lien")).constData()), 0);

    // Kind comes before name: the computer, the documents and the home folder stay ahead of
    // .cachée, though a dot sorts before letters. Among plain folders Img1, img2 and img10 follow
    // by value, and Été comes after vide because É lies beyond ASCII.
    EXPECT_EQ(sortedNames(GetDesktopFolder()),
              QStringList({QStringLiteral("Poste de travail"), QStringLiteral("Documents"), QStringLiteral("Élodie"),
                           QStringLiteral(".cachée"), QStringLiteral("Img1"), QStringLiteral("img2"),
                           QStringLiteral("img10"), QStringLiteral("lien"), QStringLiteral("vide"),
                           QStringLiteral("Été 2004")}));
}

TEST_F(Namespace, WithoutHiddenFlagOrFolderFlag)
{
    makeFolders(desktop(), {QStringLiteral(".cachée"), QStringLiteral("a")});
    // Hidden folders need a flag of their own, and a request for non-folders alone gives nothing.
    std::vector<ItemList> visible = items(GetDesktopFolder(), shell::SHCONTF_FOLDERS);
    QStringList names;
    for (ItemList &item : visible) {
        names << GetDisplayName(GetDesktopFolder(), item, 1);
        FreeIDL(item);
    }
    EXPECT_FALSE(names.contains(QStringLiteral(".cachée")));
    EXPECT_TRUE(names.contains(QStringLiteral("a")));
    EXPECT_TRUE(items(GetDesktopFolder(), shell::SHCONTF_NONFOLDERS).empty());
}

TEST_F(Namespace, ComputerAndDrives)
{
    ItemList computer = GetSpecialFolderIDL(0, 17);
    ASSERT_NE(computer, nullptr);
    // The computer has a list but no place on disk, hence the empty path.
    EXPECT_EQ(GetPathFromIDL(computer), QString());
    FolderPtr folder = BindToFolder(GetDesktopFolder(), computer);
    // BindToFolder answers with the desktop when it fails, so a different folder is the sign of
    // success.
    ASSERT_NE(folder, GetDesktopFolder());

    std::vector<ItemList> drives = items(folder);
    const auto rootDrive = std::find_if(drives.begin(), drives.end(), [&](ItemList item) {
        return GetDisplayName(folder, item, 1) == QStringLiteral("/");
    });
    ASSERT_NE(rootDrive, drives.end());
    // The drive's item is relative to the computer and needs the computer's list in front before
    // it can be resolved. With both flags false the two inputs stay owned by the test, which
    // releases all three lists below.
    ItemList root = ConcatIDL(computer, *rootDrive, false, false);
    EXPECT_EQ(GetPathFromIDL(root), QStringLiteral("/"));
    EXPECT_EQ(GetIconIndex(root, shell::SHGFI_SMALLICON), shell::IconDrive);

    // The parent folder of the root drive is the computer, which lists the drives again.
    FolderPtr parent = GetParentFolder(root, true);
    // Each listing hands out items of its own, so both sets are released.
    std::vector<ItemList> again = items(parent);
    EXPECT_EQ(again.size(), drives.size());

    for (ItemList &item : again)
        FreeIDL(item);
    for (ItemList &item : drives)
        FreeIDL(item);
    FreeIDL(root);
    FreeIDL(computer);
}

// The computer lists the person's home folder and pictures folder before the drives, and a
// path is given through the deepest of them that holds it.
TEST_F(Namespace, TheComputerListsThePersonsFoldersBeforeTheDrives)
{
    makeFolders(m_home, {QStringLiteral("Mes images/2004")});
    QFile userDirs(m_home + QStringLiteral("/.config/user-dirs.dirs"));
    ASSERT_TRUE(userDirs.open(QIODevice::WriteOnly));
    userDirs.write("XDG_PICTURES_DIR=\"$HOME/Mes images\"\n");
    // Closed before the namespace is asked for anything, so that the entry is on disk and not in
    // the file's buffer.
    userDirs.close();
    const QString pictures = m_home + QStringLiteral("/Mes images");

    ItemList computer = GetSpecialFolderIDL(0, 17);
    FolderPtr folder = BindToFolder(GetDesktopFolder(), computer);
    std::vector<ItemList> entries = items(folder);
    ASSERT_GE(entries.size(), 3u);
    const struct {
        QString name;
        QString path;
        int icon;
    } expected[] = {
        {QStringLiteral("Dossier personnel"), m_home, shell::IconHome},
        {QStringLiteral("Mes images"), pictures, shell::IconPictures},
        {QStringLiteral("/"), QStringLiteral("/"), shell::IconDrive},
    };
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].name.toStdString());
        EXPECT_EQ(GetDisplayName(folder, entries[i], shell::SHGDN_INFOLDER), expected[i].name);
        ItemList absolute = ConcatIDL(computer, entries[i], false, false);
        EXPECT_EQ(GetPathFromIDL(absolute), expected[i].path);
        EXPECT_EQ(GetIconIndex(absolute, shell::SHGFI_SMALLICON), expected[i].icon);
        EXPECT_EQ(GetIconIndex(expected[i].path, shell::SHGFI_SMALLICON), expected[i].icon);
        // The flags go in as a question and come back as the answer: sharing is asked for and must
        // be cleared, so only the subfolder bit remains.
        std::uint32_t flags = shell::SFGAO_HASSUBFOLDER | shell::SFGAO_SHARE;
        shell::ConstItemList asked[] = {entries[i]};
        EXPECT_EQ(folder->GetAttributesOf(1, asked, flags), shell::S_OK);
        EXPECT_EQ(flags, shell::SFGAO_HASSUBFOLDER);
        // Neighbours must be strictly in order, since zero would leave their places to the sort.
        if (i > 0)
            EXPECT_LT(std::int16_t(folder->CompareIDs(0, entries[i - 1], entries[i]) & 0xFFFF), 0);
        FreeIDL(absolute);
    }

    using shell::location::Kind;
    // The 2004 folder lies below the pictures, the home folder and the root at once, and the
    // pictures win as the deepest. Desktop is not below the pictures and goes through the home
    // folder, and /usr is left with the root.
    const struct {
        QString path;
        Kind entry;
        QByteArray entryName;
        qsizetype folders;
    } holders[] = {
        {pictures + QStringLiteral("/2004"), Kind::PicturesDrive, QFile::encodeName(pictures), 1},
        {m_home + QStringLiteral("/Desktop"), Kind::HomeDrive, QFile::encodeName(m_home), 1},
        {QStringLiteral("/usr"), Kind::Drive, "/", 1},
    };
    for (const auto &holder : holders) {
        SCOPED_TRACE(holder.path.toStdString());
        const auto path = shell::location::itemsOfPath(QFile::encodeName(holder.path));
        ASSERT_TRUE(path);
        // One item comes before the entry, which sits at index 1, and the folders below it follow:
        // 2 + 1 = 3 items in each row.
        ASSERT_EQ(qsizetype(path->size()), 2 + holder.folders);
        EXPECT_EQ((*path)[1].kind, holder.entry);
        EXPECT_EQ((*path)[1].name, holder.entryName);
    }

    for (ItemList &entry : entries)
        FreeIDL(entry);
    FreeIDL(computer);
}

// A drive is never opened to draw its expand button: one that cannot be read in time (a hung
// network mount, a reader without its medium) would hold the window. It shows a button, empty
// or not, until its first expansion tells.
TEST_F(Namespace, ADriveHasSubfoldersWithoutBeingOpened)
{
    makeFolders(m_home, {QStringLiteral("vide")});
    ItemList computer = GetSpecialFolderIDL(0, 17);
    const FolderPtr folder = BindToFolder(GetDesktopFolder(), computer);
    // One folder is empty and the other does not exist. Both must answer yes, which shows that the
    // answer does not depend on what is there.
    for (const QString &path : {m_home + QStringLiteral("/vide"), m_home + QStringLiteral("/absent")}) {
        SCOPED_TRACE(path.toStdString());
        // Encoded by hand to make a drive of an ordinary path; the new list belongs to the test.
        ItemList drive =
            shell::location::newList(shell::location::encode({shell::location::Kind::Drive, QFile::encodeName(path)}));
        std::uint32_t flags = shell::SFGAO_HASSUBFOLDER | shell::SFGAO_SHARE;
        shell::ConstItemList items[] = {drive};
        EXPECT_EQ(folder->GetAttributesOf(1, items, flags), shell::S_OK);
        EXPECT_EQ(flags, shell::SFGAO_HASSUBFOLDER);
        FreeIDL(drive);
    }
    FreeIDL(computer);
}

TEST_F(Namespace, SpecialFolders)
{
    makeFolders(m_home, {QStringLiteral("Documents")});
    // The numbers 17 and 18 are places without a path, so their list must exist while the path is
    // empty. Whether /opt exists depends on the machine, and 99 stands for a number with no
    // folder.
    const struct {
        int number;
        QString path; // empty: a list without a path; null: no list
        bool exists;
    } rows[] = {
        {0, desktop(), true},
        {5, m_home + QStringLiteral("/Documents"), true},
        {17, QString(), true},
        {18, QString(), true},
        {36, QStringLiteral("/usr"), true},
        {37, QStringLiteral("/usr/bin"), true},
        {38, QStringLiteral("/opt"), QDir(QStringLiteral("/opt")).exists()},
        {99, QString(), false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.number);
        ItemList list = GetSpecialFolderIDL(0, row.number);
        EXPECT_EQ(list != nullptr, row.exists);
        if (list) {
            EXPECT_EQ(GetPathFromIDL(list), row.path);
        }
        FreeIDL(list);
    }

    // A special folder that does not exist gives no list.
    ASSERT_TRUE(QDir(m_home + QStringLiteral("/Documents")).removeRecursively());
    // The disk is consulted again at this call: number 5 gave a list in the loop above.
    EXPECT_EQ(GetSpecialFolderIDL(0, 5), nullptr);
}

TEST_F(Namespace, DesktopPathNeedsItsFolder)
{
    ItemList desktopList = GetSpecialFolderIDL(0, 0);
    // The desktop is the root, so its list holds no item, only the two-byte terminator.
    EXPECT_EQ(GetIDLSize(desktopList), 2);
    EXPECT_EQ(GetPathFromIDL(desktopList), desktop());
    // The shown name is fixed and does not come from the folder, which is called Desktop.
    EXPECT_EQ(GetDisplayName(GetDesktopFolder(), desktopList, 1), QStringLiteral("Bureau"));
    ASSERT_TRUE(QDir(desktop()).removeRecursively());
    // The list can still be used and released; it is the path that needs the folder on disk.
    EXPECT_EQ(GetPathFromIDL(desktopList), QString());
    FreeIDL(desktopList);
}

// Each form of name is really used by some kind of item, and comes back whole.
TEST_F(Namespace, DisplayNamesInEveryForm)
{
    makeFolders(desktop(), {QStringLiteral("Été à Noël")});
    makeFolders(m_home, {QStringLiteral("Documents")});
    ItemList computer = GetSpecialFolderIDL(0, 17);
    ItemList network = GetSpecialFolderIDL(0, 18);
    ItemList documents = GetSpecialFolderIDL(0, 5);
    ItemList desktopList = GetSpecialFolderIDL(0, 0);
    ItemList home = desktopItem(QStringLiteral("Élodie"));
    ItemList folder = desktopItem(QStringLiteral("Été à Noël"));
    ASSERT_NE(home, nullptr);
    ASSERT_NE(folder, nullptr);

    // The record can hold a name in three ways: a pointer to an allocated wide string, a copy
    // inside the record, or an offset to the bytes within the item itself. The last works only
    // while the item is alive and is passed along when the name is read.
    const struct {
        const char *what;
        ItemList item;
        std::uint32_t form;
        QString name;
    } rows[] = {
        {"desktop", desktopList, shell::STRRET_WSTR, QStringLiteral("Bureau")},
        {"computer", computer, shell::STRRET_WSTR, QStringLiteral("Poste de travail")},
        {"network", network, shell::STRRET_WSTR, QStringLiteral("Réseau")},
        {"home", home, shell::STRRET_CSTR, QStringLiteral("Élodie")},
        {"documents", documents, shell::STRRET_CSTR, QStringLiteral("Documents")},
        {"folder", folder, shell::STRRET_OFFSET, QStringLiteral("Été à Noël")},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        shell::STRRET record;
        std::memset(&record, 0, sizeof record);
        ASSERT_EQ(GetDesktopFolder()->GetDisplayNameOf(row.item, 1, record), shell::S_OK);
        EXPECT_EQ(record.uType, row.form);
        // Taken after the name was asked for, so a wide string already counts; reading it must
        // bring the count down by one, while the other forms leave it unchanged.
        const std::size_t live = GetMalloc()->liveBlocks();
        EXPECT_EQ(Module_Utils::StrRetToString(record, row.item), row.name);
        EXPECT_EQ(GetMalloc()->liveBlocks(), live - (row.form == shell::STRRET_WSTR ? 1 : 0))
            << "a wide name is released once read";
    }
    for (ItemList *owned : {&computer, &network, &documents, &desktopList, &home, &folder})
        FreeIDL(*owned);
}

TEST_F(Namespace, NameOfAnItemSeveralLevelsDown)
{
    makeFolders(desktop(), {QStringLiteral("année/Noël")});
    ItemList year = desktopItem(QStringLiteral("année"));
    std::vector<ItemList> children = items(BindToFolder(GetDesktopFolder(), year));
    ASSERT_EQ(children.size(), 1u);
    // Two levels in one list. Its name is that of the last item, even though the desktop is asked,
    // whereas its path goes through both.
    ItemList both = ConcatIDL(year, children.front(), false, false);
    EXPECT_EQ(GetDisplayName(GetDesktopFolder(), both, 1), QStringLiteral("Noël"));
    EXPECT_EQ(GetPathFromIDL(both), desktop() + QStringLiteral("/année/Noël"));
    // The parent of the joined list is the year's folder, where the child's short list is valid by
    // itself.
    EXPECT_EQ(GetDisplayName(GetParentFolder(both, false), children.front(), 1), QStringLiteral("Noël"));
    for (ItemList *owned : {&year, &children.front(), &both})
        FreeIDL(*owned);
}

TEST_F(Namespace, NamesAreNeverCut)
{
    // 150 two-byte characters: 300 bytes, more than the record holds.
    const QString longName = QString(150, QChar(u'é'));
    shell::STRRET record;
    // A name that does not fit moves to the allocated wide form instead of being cut.
    ASSERT_EQ(shell::holdName(longName.toUtf8(), record), shell::S_OK);
    EXPECT_EQ(record.uType, shell::STRRET_WSTR);
    // No item is needed, as neither of the two forms in this test points into one.
    EXPECT_EQ(Module_Utils::StrRetToString(record, nullptr), longName);

    // A name that must still stay in the record: 259 bytes, or 260 with the closing NUL.
    const QString longest = QString(259, u'a');
    ASSERT_EQ(shell::holdName(longest.toUtf8(), record), shell::S_OK);
    EXPECT_EQ(record.uType, shell::STRRET_CSTR);
    EXPECT_EQ(Module_Utils::StrRetToString(record, nullptr), longest);
}

TEST_F(Namespace, WideNameWithACharacterTheEncodingLacks)
{
    shell::STRRET record;
    // Half of a surrogate pair, which UTF-8 cannot express.
    const QString lone = QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b");
    ASSERT_EQ(shell::wideName(lone, record), shell::S_OK);
    const QString text = Module_Utils::StrRetToString(record, nullptr);
    // The bad character is replaced by exactly one other, not dropped, so the length stays 3.
    EXPECT_EQ(text.size(), 3);
    EXPECT_TRUE(text.startsWith(u'a') && text.endsWith(u'b'));
    EXPECT_NE(text.at(1), QChar(0xD800));
}

TEST_F(Namespace, HasSubfoldersAndNeverShared)
{
    makeFolders(desktop(), {QStringLiteral("parent/enfant"), QStringLiteral("vide"), QStringLiteral("fichiers"),
                            QStringLiteral("secret/.cache"), QStringLiteral("lien")});
    makeFile(desktop() + QStringLiteral("/fichiers/photo.jpg"));
    // The target is relative to lien, so vers leads to parent on the desktop: a link to a folder
    // counts as a subfolder. The loop in vide leads nowhere and does not.
    ASSERT_EQ(::symlink("../parent", QFile::encodeName(desktop() + QStringLiteral("/lien/vers")).constData()), 0);
    ASSERT_EQ(::symlink("boucle", QFile::encodeName(desktop() + QStringLiteral("/vide/boucle")).constData()), 0);
    // Enough long names that the folder takes several reads: the subfolder may come in any one.
    makeFolders(desktop(), {QStringLiteral("photos/album"), QStringLiteral("images")});
    const QString longName = QStringLiteral("une photo au nom assez long pour remplir vite la mémoire %1.jpg");
    for (int i = 0; i < 300; ++i) {
        makeFile(desktop() + QStringLiteral("/photos/") + longName.arg(i));
        makeFile(desktop() + QStringLiteral("/images/") + longName.arg(i));
    }
    // images and photos hold files of the same 300 names and differ only by the folder album, so a
    // search that stopped after the first read could miss it.
    const struct {
        QString name;
        bool hasSubfolder;
    } rows[] = {
        {QStringLiteral("parent"), true},   {QStringLiteral("vide"), false},
        {QStringLiteral("fichiers"), false}, {QStringLiteral("secret"), false}, // only a hidden one
        {QStringLiteral("lien"), true},      {QStringLiteral("Poste de travail"), true},
        {QStringLiteral("photos"), true},    {QStringLiteral("images"), false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name.toStdString());
        ItemList item = desktopItem(row.name);
        ASSERT_NE(item, nullptr);
        std::uint32_t flags = shell::SFGAO_HASSUBFOLDER | shell::SFGAO_SHARE;
        shell::ConstItemList items[] = {item};
        EXPECT_EQ(GetDesktopFolder()->GetAttributesOf(1, items, flags), shell::S_OK);
        EXPECT_EQ(flags, row.hasSubfolder ? shell::SFGAO_HASSUBFOLDER : 0u);
        FreeIDL(item);
    }
}

// The same answers for the children of a folder below the desktop, which are looked up by
// name in their open parent, and for a grandchild named by a longer list.
TEST_F(Namespace, HasSubfoldersBelowTheDesktop)
{
    const QString inside = desktop() + QStringLiteral("/dedans");
    makeFolders(inside, {QStringLiteral("parent/enfant"), QStringLiteral("vide"), QStringLiteral("fichiers"),
                         QStringLiteral("secret/.cache"), QStringLiteral("lien"), QStringLiteral("été/hiver")});
    makeFile(inside + QStringLiteral("/fichiers/photo.jpg"));
    ASSERT_EQ(::symlink("../parent", QFile::encodeName(inside + QStringLiteral("/lien/vers")).constData()), 0);
    ASSERT_EQ(::symlink("boucle", QFile::encodeName(inside + QStringLiteral("/vide/boucle")).constData()), 0);
    // "secret" holds only a hidden folder, which the tree does not show.
    const QStringList withSubfolder = {QStringLiteral("parent"), QStringLiteral("lien"), QStringLiteral("été")};

    ItemList list = desktopItem(QStringLiteral("dedans"));
    ASSERT_NE(list, nullptr);
    const FolderPtr folder = BindToFolder(GetDesktopFolder(), list);
    std::vector<ItemList> children = items(folder);
    EXPECT_EQ(children.size(), 6u);
    for (ItemList &child : children) {
        const QString name = GetDisplayName(folder, child, shell::SHGDN_INFOLDER);
        SCOPED_TRACE(name.toStdString());
        std::uint32_t flags = shell::SFGAO_HASSUBFOLDER | shell::SFGAO_SHARE;
        // The child's list is relative to folder, not to the desktop, so that folder has to be the
        // one asked.
        shell::ConstItemList asked[] = {child};
        EXPECT_EQ(folder->GetAttributesOf(1, asked, flags), shell::S_OK);
        EXPECT_EQ(flags, withSubfolder.contains(name) ? shell::SFGAO_HASSUBFOLDER : 0u);
        if (name == QStringLiteral("parent") || name == QStringLiteral("été")) {
            const FolderPtr below = BindToFolder(folder, child);
            std::vector<ItemList> grandchildren = items(below);
            ASSERT_EQ(grandchildren.size(), 1u);
            // Child and grandchild in one list, still relative to folder: the answer must be about
            // the last item. enfant and hiver are empty, so the bit is cleared, although their
            // parents have it set.
            ItemList path = ConcatIDL(child, grandchildren.front(), false, false);
            std::uint32_t deeper = shell::SFGAO_HASSUBFOLDER;
            shell::ConstItemList longer[] = {path};
            EXPECT_EQ(folder->GetAttributesOf(1, longer, deeper), shell::S_OK);
            EXPECT_EQ(deeper, 0u);
            FreeIDL(path);
            FreeIDL(grandchildren.front());
        }
        FreeIDL(child);
    }
    FreeIDL(list);
}

TEST_F(Namespace, BindingFailuresGiveTheDesktop)
{
    // The desktop's own list is empty, so there is nothing to descend into and the same folder
    // comes back; binding to null does the same. The parent of null is null, while the desktop is
    // its own parent.
    ItemList empty = GetSpecialFolderIDL(0, 0);
    EXPECT_EQ(BindToFolder(GetDesktopFolder(), empty), GetDesktopFolder());
    EXPECT_EQ(BindToFolder(GetDesktopFolder(), nullptr), GetDesktopFolder());
    EXPECT_EQ(GetParentFolder(nullptr, false), nullptr);
    EXPECT_EQ(GetParentFolder(empty, true), GetDesktopFolder());
    FreeIDL(empty);
}

TEST_F(Namespace, AFolderThatCannotBeOpenedListsNothing)
{
    makeFile(desktop() + QStringLiteral("/photo.jpg"));
    // Bound through an item the shell never gave: a name that is a file, not a folder.
    std::string bytes("\x0D\x00\x06photo.jpg\x00\x00\x00", 15);
    // Layout of an item: a two-byte size, a kind byte, the name and its NUL, here 2 + 1 + 9 + 1 =
    // 13 or 0x0D. The size counts itself, and a two-byte zero ends the list, which makes 15 bytes.
    ItemList item = AllocIDL(static_cast<int>(bytes.size()));
    std::memcpy(item, bytes.data(), bytes.size());
    FolderPtr folder = BindToFolder(GetDesktopFolder(), item);
    // Binding does not find out that the name is a file, so it succeeds; the failure comes from
    // the listing, as a negative result.
    EXPECT_NE(folder, GetDesktopFolder());
    std::shared_ptr<shell::IEnumIDList> enumerator;
    EXPECT_LT(folder->EnumObjects(0, 0xA0, enumerator), 0);
    EXPECT_EQ(GetPathFromIDL(item), desktop() + QStringLiteral("/photo.jpg"));
    FreeIDL(item);
}

TEST_F(Namespace, ForgedItemsAreRefused)
{
    // Names become part of a path, so .. would climb out of the desktop and a/b would reach two
    // levels down in one item.
    const std::string rows[] = {
        std::string("\x06\x00\x06..\x00\x00\x00", 8),          // a folder named ".."
        std::string("\x07\x00\x06" "a/b\x00\x00\x00", 9),      // a name holding a separator
        std::string("\x06\x00\x05/\x00\x00\x00\x00", 8),       // a drive outside the computer
        std::string("\x05\x00\x09" "a\x00\x00\x00", 7),        // an unknown kind
        std::string("\x05\x00\x06" "ab\x00\x00", 6),           // a name without its NUL
    };
    for (const std::string &bytes : rows) {
        ItemList item = AllocIDL(static_cast<int>(bytes.size()));
        std::memcpy(item, bytes.data(), bytes.size());
        EXPECT_EQ(BindToFolder(GetDesktopFolder(), item), GetDesktopFolder());
        EXPECT_EQ(GetDisplayName(GetDesktopFolder(), item, 1), QString());
        EXPECT_EQ(GetPathFromIDL(item), QString());
        EXPECT_EQ(GetIconIndex(item, shell::SHGFI_SMALLICON), 0);
        FreeIDL(item);
    }
}

// A link back to the listed folder or to a folder above it is not listed: the tree would have
// no end. Links elsewhere are folders like any other.
TEST_F(Namespace, ALinkBackToAFolderAboveIsNotListed)
{
    makeFolders(desktop(), {QStringLiteral("haut/milieu/bas"), QStringLiteral("haut/milieu2"), QStringLiteral("autre")});
    const QByteArray top = QFile::encodeName(desktop() + QStringLiteral("/haut"));
    // Relative targets start from bas, so . is bas and .. is milieu, while ../../../autre climbs
    // to the desktop and ends in a folder that is not above. The target of voisin passes through
    // bas and milieu in its text but ends in milieu2, so a comparison of the text alone could
    // wrongly drop it.
    const struct {
        const char *link;
        QByteArray target;
    } links[] = {
        {"/milieu/bas/boucle", "."},          {"/milieu/bas/encore", ".."},
        {"/milieu/bas/retour", top},          {"/milieu/bas/bureau", QFile::encodeName(desktop())},
        {"/milieu/bas/racine", "/"},          {"/milieu/bas/ailleurs", "../../../autre"},
        {"/milieu/bas/voisin", top + "/milieu/bas/../../milieu2"},
    };
    for (const auto &link : links)
        ASSERT_EQ(::symlink(link.target.constData(), (top + link.link).constData()), 0) << link.link;

    ItemList absolute = desktopItem(QStringLiteral("haut"));
    ASSERT_NE(absolute, nullptr);
    // Goes down one level per name, lengthening the absolute list each time. The joined list is a
    // copy, so the child and the former list can be released.
    for (const char *name : {"milieu", "bas"}) {
        FolderPtr folder = BindToFolder(GetDesktopFolder(), absolute);
        ItemList next = nullptr;
        for (ItemList &child : items(folder)) {
            if (!next && GetDisplayName(folder, child, 1) == QLatin1String(name))
                next = ConcatIDL(absolute, child, false, false);
            FreeIDL(child);
        }
        FreeIDL(absolute);
        absolute = next;
        ASSERT_NE(absolute, nullptr) << name;
    }
    // Five of the seven links lead to bas or to a folder above it, and only the other two remain.
    EXPECT_EQ(sortedNames(BindToFolder(GetDesktopFolder(), absolute)),
              QStringList({QStringLiteral("ailleurs"), QStringLiteral("voisin")}));
    FreeIDL(absolute);
}

TEST_F(Namespace, NamesThatAreNotUtf8)
{
    const QByteArray raw = QFile::encodeName(desktop()) + "/caf\xe9";
    // Made with the raw bytes, as a name typed as text would be written in UTF-8.
    ASSERT_EQ(::mkdir(raw.constData(), 0755), 0);
    ItemList found = nullptr;
    for (ItemList item : items(GetDesktopFolder())) {
        // Found by its size: 2 for the length, 1 for the kind, 4 name bytes and 1 NUL give 8. In
        // UTF-8 the é would take two bytes and the item 9.
        if (!found && GetItemSize(item) == 8)
            found = item;
        else
            FreeIDL(item);
    }
    ASSERT_NE(found, nullptr);
    const QString name = GetDisplayName(GetDesktopFolder(), found, 1);
    EXPECT_TRUE(name.startsWith(QStringLiteral("caf")));
    EXPECT_EQ(name.size(), 4);
    ItemList copy = DuplicateIDL(found);
    EXPECT_EQ(GetDesktopFolder()->CompareIDs(0, found, copy), 0);
    FreeIDL(copy);
    FreeIDL(found);
    ::rmdir(raw.constData()); // a name the temporary folder's own removal cannot spell
}

TEST_F(Namespace, AHundredThousandSubfolders)
{
    const QByteArray many = QFile::encodeName(desktop()) + "/beaucoup";
    ASSERT_EQ(::mkdir(many.constData(), 0755), 0);
    for (int i = 0; i < 100000; ++i)
        ASSERT_EQ(::mkdir((many + '/' + QByteArray::number(i)).constData(), 0755), 0);
    ItemList item = desktopItem(QStringLiteral("beaucoup"));
    FolderPtr folder = BindToFolder(GetDesktopFolder(), item);
    std::shared_ptr<shell::IEnumIDList> enumerator;
    ASSERT_EQ(folder->EnumObjects(0, 0xA0, enumerator), shell::S_OK);
    int count = 0;
    ItemList child = nullptr;
    // Children are released as they come, so the test holds only one at a time. The count pointer
    // may be null when a single item is asked for.
    while (enumerator->Next(1, &child, nullptr) == shell::S_OK) {
        ++count;
        FreeIDL(child);
    }
    EXPECT_EQ(count, 100000);
    FreeIDL(item);
    // Removed here: the temporary folder's own removal takes minutes over so many entries.
    for (int i = 0; i < 100000; ++i)
        ::rmdir((many + '/' + QByteArray::number(i)).constData());
}

TEST_F(Namespace, Icons)
{
    makeFolders(m_home, {QStringLiteral("Documents")});
    makeFolders(desktop(), {QStringLiteral("photos")});
    ItemList desktopList = GetSpecialFolderIDL(0, 0);
    ItemList computer = GetSpecialFolderIDL(0, 17);
    ItemList network = GetSpecialFolderIDL(0, 18);
    ItemList documents = GetSpecialFolderIDL(0, 5);
    ItemList home = desktopItem(QStringLiteral("Élodie"));
    ItemList photos = desktopItem(QStringLiteral("photos"));
    const std::uint32_t small = shell::SHGFI_SMALLICON;
    EXPECT_EQ(GetIconIndex(desktopList, small), shell::IconDesktop);
    EXPECT_EQ(GetIconIndex(computer, small), shell::IconComputer);
    EXPECT_EQ(GetIconIndex(network, small), shell::IconNetwork);
    EXPECT_EQ(GetIconIndex(documents, small), shell::IconDocuments);
    EXPECT_EQ(GetIconIndex(home, small), shell::IconHome);
    EXPECT_EQ(GetIconIndex(photos, small), shell::IconFolder);
    EXPECT_EQ(GetIconIndex(photos, small | shell::SHGFI_OPENICON), shell::IconOpenFolder);
    EXPECT_EQ(GetIconIndex(QStringLiteral("/"), small), shell::IconDrive);
    EXPECT_EQ(GetIconIndex(m_home, small), shell::IconHome);
    EXPECT_EQ(GetIconIndex(desktop() + QStringLiteral("/photos"), small | shell::SHGFI_OPENICON),
              shell::IconOpenFolder);
    // A path that does not exist has icon 0, like a refused list.
    EXPECT_EQ(GetIconIndex(desktop() + QStringLiteral("/absent"), small), 0);
    // The open icon the tree derives from the closed one is the one asked for directly.
    for (ItemList list : {desktopList, computer, network, documents, home, photos}) {
        SCOPED_TRACE(GetIconIndex(list, small));
        EXPECT_EQ(shell::openIcon(GetIconIndex(list, small)), GetIconIndex(list, small | shell::SHGFI_OPENICON));
    }

    shell::ImageList *smallIcons = GetSystemImageList(small);
    ASSERT_NE(smallIcons, nullptr);
    // The list is shared: a second request gives the same object, which the test does not release.
    EXPECT_EQ(smallIcons, GetSystemImageList(small));
    EXPECT_NE(smallIcons, GetSystemImageList(0));
    EXPECT_EQ(smallIcons->iconSize(), QSize(16, 16));
    // One picture for each icon number, so that the indexes compared above can be drawn.
    ASSERT_EQ(smallIcons->count(), shell::IconCount);
    for (int i = 0; i < smallIcons->count(); ++i)
        EXPECT_FALSE(smallIcons->icon(i).pixmap(smallIcons->iconSize()).isNull()) << "icon " << i;

    for (ItemList *owned : {&desktopList, &computer, &network, &documents, &home, &photos})
        FreeIDL(*owned);
}

} // namespace
