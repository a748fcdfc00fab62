/*
 * Lists a desktop holding two folders whose names are not UTF-8 and checks that the names and
 * paths the namespace gives still lead to them byte for byte. HOME and XDG_CONFIG_HOME point into
 * a temporary folder during the listing and are put back before the results are compared.
 */
#include "foldertree/module_folder.h"
#include "foldertree/module_idl_operations.h"
#include "platform/shell/shellfolder.h"
#include "platform/files/filenames.h"
#include "tests/support/qstringprint.h"
#include "tests/support/testfiles.h"

#include <QFile>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace Module_Folder;
using namespace Module_IDL_Operations;

namespace {

// Folders of the desktop whose Latin-1 names differ in one byte: the namespace gives each
// its own path and name, and the path leads back to the folder.
TEST(FolderNamesThatAreNotUtf8, EachFolderGivesItsOwnPathAndName)
{
    testsupport::TempFolder home;
    // The home folder's own name holds a Latin-1 byte, so the leading part of each path is tested
    // as well.
    const QByteArray homeBytes = tk::toFileName(home.path()) + "/\xc9lodie";
    const QByteArray desktop = homeBytes + "/Desktop";
    ASSERT_TRUE(tk::makeFolders(tk::fromFileName(desktop + "/caf\xe9")));
    ASSERT_TRUE(tk::makeFolders(tk::fromFileName(desktop + "/caf\xe8")));
    const QByteArray homeBefore = qgetenv("HOME");
    const QByteArray configBefore = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", homeBytes);
    qputenv("XDG_CONFIG_HOME", homeBytes + "/.config");

    FolderPtr desktopFolder = GetDesktopFolder();
    std::shared_ptr<shell::IEnumIDList> enumerator;
    ASSERT_FALSE(shell::FAILED(desktopFolder->EnumObjects(0, shell::SHCONTF_FOLDERS, enumerator)));
    QStringList paths;
    QStringList names;
    ItemList item = nullptr;
    unsigned long fetched = 0;
    while (enumerator->Next(1, &item, &fetched) == shell::S_OK) {
        const QString name = GetDisplayName(desktopFolder, item, 0);
        // The desktop also lists items that are not in its folder, such as the computer; only the
        // two made here are wanted.
        if (name.startsWith(QStringLiteral("caf"))) {
            names << name;
            // An item of the desktop is already an absolute list, since the desktop is the root of
            // the namespace.
            paths << GetPathFromIDL(item);
        }
        FreeIDL(item);
    }
    qputenv("HOME", homeBefore);
    qputenv("XDG_CONFIG_HOME", configBefore);

    names.sort();
    EXPECT_EQ(names, (QStringList{tk::fromFileName("caf\xe8"), tk::fromFileName("caf\xe9")}));
    paths.sort();
    ASSERT_EQ(paths.size(), 2);
    // The two lists were sorted apart, yet match by index because the paths differ only in these
    // names.
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(tk::toFileName(paths[i]), desktop + "/" + tk::toFileName(names[i]));
        struct stat status {};
        EXPECT_EQ(::stat(tk::toFileName(paths[i]).constData(), &status), 0) << "the path leads to the folder";
        EXPECT_TRUE(S_ISDIR(status.st_mode));
    }
}

} // namespace
