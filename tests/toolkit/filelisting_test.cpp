/*
 * Checks wildcard matching on plain strings, then folder listing against real files in a temporary
 * folder. The fixture fills a fresh folder before each of its tests, so a test can add links or a
 * fifo without disturbing the others. Most expected lists are compared whole, which pins their
 * order as well as their content.
 */
#include "platform/toolkit/filelisting.h"
#include "tests/support/qstringprint.h"
#include "tests/support/testfiles.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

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
    // Semicolons separate alternatives, and blanks around them do not count. "*.*" also accepts a
    // name without a dot, and brackets stand for themselves rather than for a set. "*a" against
    // "banana" needs the star to go on past the first two a's, since the pattern must cover the
    // whole name.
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
    // Digits compare as numbers, so img2 comes before img10, and case is ignored, so B.JPG falls
    // between a.jpg and c.bmp. Even "*" leaves out .hidden.jpg and the folder sub.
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
    // Every name added here matches "*.jpg", so only the kind of entry can exclude it. Links are
    // judged by their target: link.jpg alone leads to a regular file.
    ASSERT_TRUE(QDir(folder.path()).mkdir("folder.jpg"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder.filePath("fifo.jpg")).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link("/dev/null", folder.filePath("device.jpg")));
    ASSERT_TRUE(QFile::link(folder.filePath("a.jpg"), folder.filePath("link.jpg")));
    ASSERT_TRUE(QFile::link(folder.filePath("gone.jpg"), folder.filePath("dangling.jpg")));
    ASSERT_TRUE(QFile::link(folder.filePath("sub"), folder.filePath("linkedfolder.jpg")));

    EXPECT_EQ(listFiles(folder.path(), "*.jpg"), (QStringList{"a.jpg", "B.JPG", "img2.jpg", "img10.jpg", "link.jpg"}));
}

TEST_F(FileListing, FolderThatCannotBeListedGivesNothing)
{
    EXPECT_TRUE(listFiles(folder.filePath("missing"), "*.*").isEmpty());
    EXPECT_TRUE(listFiles(folder.filePath("a.jpg"), "*.*").isEmpty());
    EXPECT_TRUE(listFiles(folder.filePath("a.jpg/below"), "*.*").isEmpty());
    // An empty path must not fall back to the current folder, which is what QDir makes of one.
    EXPECT_TRUE(listFiles(QString(), "*.*").isEmpty());
    // 300 characters exceed the 255-byte name limit of common file systems, so the lookup itself
    // fails.
    EXPECT_TRUE(listFiles(folder.filePath(QString(300, u'n')), "*.*").isEmpty());
}

TEST_F(FileListing, AcceptsAFolderPathEndingInSlash)
{
    EXPECT_EQ(listFiles(folder.path() + "/", "*.gif"), QStringList{"d.gif"});
    EXPECT_EQ(listFiles(folder.filePath("sub"), "*.jpg"), QStringList{"inner.jpg"});
}

TEST_F(FileListing, ListsANameThatIsNotUtf8)
{
    TempFolder latin1;
    // E9 followed by "." is not valid UTF-8, so the path is built as bytes and the file created
    // with open() rather than through a QString.
    const QByteArray name = QFile::encodeName(latin1.path()) + "/caf\xe9.jpg";
    const int fd = ::open(name.constData(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    ::close(fd);

    const QStringList names = listFiles(latin1.path(), "*.jpg");
    // QTemporaryDir could not remove a name it cannot spell.
    ::unlink(name.constData());
    // Checked after the unlink, because a failing ASSERT leaves the test at once and would skip
    // the removal.
    ASSERT_EQ(names.size(), 1);
    EXPECT_TRUE(names.front().startsWith("caf"));
    EXPECT_TRUE(names.front().endsWith(".jpg"));
}

} // namespace
