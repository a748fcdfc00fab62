/*
 * Checks which file names a wildcard pattern selects, first on plain strings through FilePattern,
 * then on real folders through listFiles. The folder tests share a fixture that fills a new
 * temporary folder before each test, and some add entries of their own to it. Results are compared
 * as whole ordered lists, so a missing, extra or misplaced name fails. The last test uses its own
 * folder and follows names from raw bytes to strings and back.
 */
#include "platform/files/filelisting.h"
#include "platform/files/filenames.h"
#include "tests/support/qstringprint.h"
#include "tests/support/testfiles.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using testsupport::TempFolder;
using tk::listFiles;

namespace {

TEST(FilePattern, MatchesWildcardsWithoutRegardToCase)
{
    struct Row {
        const char *pattern;
        const char *name;
        bool matches;
    };
    // A star may have to stretch past an early match: in "banana", "*a" succeeds only with the
    // last a. "*.*" accepts names without a dot, square brackets are ordinary characters, spaces
    // around a part between semicolons are ignored, and an empty pattern matches nothing. Case is
    // ignored for accented letters too.
    const Row rows[] = {
        {"*.jpg", "photo.jpg", true},
        {"*.jpg", "PHOTO.JPG", true},
        {"*.JPG", "photo.jpg", true},
        {"*.jpg", "photo.jpeg", false},
        {"*.jpg", "photo.jpg.txt", false},
        {"*.jpg", ".jpg", true},
        {"?.bmp", "a.bmp", true},
        {"?.bmp", "ab.bmp", false},
        {"a*b*c", "aXbYbZc", true},
        {"a*b*c", "aXbYbZ", false},
        {"*a", "banana", true},
        {"**.gif", "x.gif", true},
        {"*", "", true},
        {"*.*", "no_dot", true},
        {"*.*", "two.dots.here", true},
        {"*.bmp;*.jpg;*.gif", "x.GIF", true},
        {"*.bmp;*.jpg;*.gif", "x.png", false},
        {" *.bmp ; *.gif ", "x.gif", true},
        {"*.bmp;;", "x.bmp", true},
        {"", "x.bmp", false},
        {"[ab].jpg", "a.jpg", false},
        {"[ab].jpg", "[ab].jpg", true},
        {"ÉTÉ*", "été 2003.jpg", true},
    };
    for (const Row &row : rows) {
        EXPECT_EQ(tk::FilePattern(QString::fromUtf8(row.pattern)).matches(QString::fromUtf8(row.name)), row.matches)
            << row.pattern << " / " << row.name;
    }
}

class FileListing : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        // The names mix upper and lower case, numbers of different lengths, a name without
        // extension, a hidden file and a subfolder, so that each rule of the listing has something
        // to act on.
        folder.createFiles({"a.jpg", "B.JPG", "c.bmp", "d.gif", "e.png", "noext", "f.jpeg", ".hidden.jpg",
                            "img10.jpg", "img2.jpg", "sub/inner.jpg"});
    }

    TempFolder folder;
};

TEST_F(FileListing, ListsMatchingNamesInNaturalOrder)
{
    struct Row {
        const char *pattern;
        QStringList names;
    };
    // Digits compare by value, so img2.jpg comes before img10.jpg, and case does not count, so
    // B.JPG sits between a.jpg and c.bmp. The hidden file and the folder "sub" appear in no row,
    // not even for "*".
    const Row rows[] = {
        {"*.jpg", {"a.jpg", "B.JPG", "img2.jpg", "img10.jpg"}},
        {"*.bmp;*.jpg;*.gif", {"a.jpg", "B.JPG", "c.bmp", "d.gif", "img2.jpg", "img10.jpg"}},
        {"*.*", {"a.jpg", "B.JPG", "c.bmp", "d.gif", "e.png", "f.jpeg", "img2.jpg", "img10.jpg", "noext"}},
        {"*", {"a.jpg", "B.JPG", "c.bmp", "d.gif", "e.png", "f.jpeg", "img2.jpg", "img10.jpg", "noext"}},
        {"?.jpg", {"a.jpg", "B.JPG"}},
        {"IMG*", {"img2.jpg", "img10.jpg"}},
        {"*.JPEG", {"f.jpeg"}},
        {"*.tif", {}},
        {"", {}},
    };
    for (const Row &row : rows)
        EXPECT_EQ(listFiles(folder.path(), row.pattern), row.names) << row.pattern;
}

TEST_F(FileListing, KeepsOnlyRegularFilesAndLinksToThem)
{
    // Every entry added here matches "*.jpg" by name, so only its type can keep it out.
    ASSERT_TRUE(QDir(folder.path()).mkdir("folder.jpg"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder.filePath("fifo.jpg")).constData(), 0600), 0);
    // Links are judged by their target: this one leads to a device and is left out, while the link
    // to a.jpg is listed under its own name.
    ASSERT_TRUE(QFile::link("/dev/null", folder.filePath("device.jpg")));
    ASSERT_TRUE(QFile::link(folder.filePath("a.jpg"), folder.filePath("link.jpg")));
    // A symbolic link can be made to a target that does not exist; it must not be listed.
    ASSERT_TRUE(QFile::link(folder.filePath("gone.jpg"), folder.filePath("dangling.jpg")));
    ASSERT_TRUE(QFile::link(folder.filePath("sub"), folder.filePath("linkedfolder.jpg")));

    EXPECT_EQ(listFiles(folder.path(), "*.jpg"), (QStringList{"a.jpg", "B.JPG", "img2.jpg", "img10.jpg", "link.jpg"}));
}

TEST_F(FileListing, FolderThatCannotBeListedGivesNothing)
{
    EXPECT_TRUE(listFiles(folder.filePath("missing"), "*.*").isEmpty());
    EXPECT_TRUE(listFiles(folder.filePath("a.jpg"), "*.*").isEmpty());
    EXPECT_TRUE(listFiles(folder.filePath("a.jpg/below"), "*.*").isEmpty());
    // An empty path must not be taken for the current folder.
    EXPECT_TRUE(listFiles(QString(), "*.*").isEmpty());
    // 300 characters exceed the 255 bytes that usual Linux file systems allow in a name, so
    // opening the folder fails for a reason other than absence.
    EXPECT_TRUE(listFiles(folder.filePath(QString(300, u'n')), "*.*").isEmpty());
}

TEST_F(FileListing, AcceptsAFolderPathEndingInSlash)
{
    EXPECT_EQ(listFiles(folder.path() + "/", "*.gif"), QStringList{"d.gif"});
    EXPECT_EQ(listFiles(folder.filePath("sub"), "*.jpg"), QStringList{"inner.jpg"});
}

TEST_F(FileListing, ListsNamesThatAreNotUtf8EachAsItself)
{
    TempFolder latin1;
    const QByteArray folderBytes = QFile::encodeName(latin1.path());
    // The first two names are Latin-1 bytes, which are not valid UTF-8; the third is é in UTF-8. A
    // lossy conversion could merge them or make them impossible to open.
    const QList<QByteArray> names = {"caf\xe9.jpg", "caf\xe8.jpg", "caf\xc3\xa9.jpg"};
    for (const QByteArray &name : names)
        ASSERT_TRUE(testsupport::writeBytes(tk::fromFileName(folderBytes + "/" + name), name));

    const QStringList listed = listFiles(latin1.path(), "*.JPG");

    ASSERT_EQ(listed.size(), 3);
    QList<QByteArray> bytes;
    for (const QString &name : listed) {
        bytes << tk::toFileName(name);
        EXPECT_EQ(testsupport::readBytes(latin1.path() + "/" + name), tk::toFileName(name)) << "opens again by its listed name";
    }
    // Both lists are sorted because only the set of names matters here, not their order.
    std::sort(bytes.begin(), bytes.end());
    QList<QByteArray> expected = names;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(bytes, expected);
    // The UTF-8 name is plain text; the Latin-1 ones show as their likely spelling.
    EXPECT_TRUE(listed.contains(QString::fromUtf8("caf\xc3\xa9.jpg")));
    // Display names are for reading only and may coincide: the Latin-1 byte e9 and the UTF-8 pair
    // c3 a9 both show as é, so one spelling is expected twice.
    QStringList shown;
    for (const QString &name : listed)
        shown << tk::displayName(name);
    shown.sort();
    EXPECT_EQ(shown, (QStringList{QString::fromUtf8("caf\xc3\xa8.jpg"), QString::fromUtf8("caf\xc3\xa9.jpg"),
                                  QString::fromUtf8("caf\xc3\xa9.jpg")}));
}

} // namespace
