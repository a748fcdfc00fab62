/*
 * Checks that raw file name bytes turned into text come back unchanged, and that files are opened,
 * replaced and copied correctly through that text. The first tests are pure conversions. The
 * fixture tests work in a temporary folder, build paths from bytes so that names that are not
 * UTF-8 reach the disk as they are, and confirm results with direct system calls. Replacing goes
 * through a temporary file beside the target, so several tests also count what is left in the
 * folder.
 */
#include "platform/files/filenames.h"
#include "tests/support/qstringprint.h"
#include "tests/support/testfiles.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

using tk::displayName;
using tk::fromFileName;
using tk::toFileName;
using tk::isFolder;
using tk::joinPath;
using tk::makeFolders;
using tk::openForReading;
using tk::replaceFile;

namespace {

struct Row {
    const char *reason;
    QByteArray bytes;
    // Text for people only: it cannot lead back to the file, since an é stored as the byte E9 and
    // one stored as C3 A9 look the same here.
    QString shown;
};

// A byte that is not part of valid UTF-8 is shown on its own as Windows-1252: 80 gives €, while 81
// has no character there and gives U+FFFD. The bytes EF 9F A9 are valid UTF-8 for U+F7E9, yet are
// shown one by one, because that character is itself used as an escape.
const Row rows[] = {
    {"plain ASCII", "photo.jpg", "photo.jpg"},
    {"UTF-8 accents", "caf\xC3\xA9.jpg", u"café.jpg"_qs},
    {"UTF-8 outside the basic plane", "\xF0\x9F\x93\xB7.jpg", u"\U0001F4F7.jpg"_qs},
    {"Latin-1 byte", "caf\xE9.jpg", u"café.jpg"_qs},
    {"Windows-1252 byte", "\x80uro", u"€uro"_qs},
    {"byte without a Windows-1252 character", "a\x81z", u"a\uFFFDz"_qs},
    {"cut sequence at the end", "ab\xC3", u"abÃ"_qs},
    {"overlong slash", "a\xC0\xAF", u"aÀ¯"_qs},
    {"encoded surrogate", "\xED\xA0\x80", u"í\u00A0\u20AC"_qs},
    {"UTF-8 of an escape character", "\xEF\x9F\xA9", u"ï\u0178©"_qs},
    {"empty", "", ""},
};

TEST(FileNames, RoundTripAndDisplay)
{
    for (const Row &row : rows) {
        SCOPED_TRACE(row.reason);
        const QString text = fromFileName(row.bytes);
        EXPECT_EQ(toFileName(text), row.bytes);
        EXPECT_EQ(displayName(text), row.shown);
        EXPECT_EQ(tk::hasEscapedBytes(text), displayName(text) != text);
    }
}

TEST(FileNames, NamesDifferingInOneByteStayDistinct)
{
    // A decoder that put U+FFFD for each bad byte would give both names the same text, and one
    // file would be opened for the other.
    const QString e9 = fromFileName("caf\xE9.jpg");
    const QString e8 = fromFileName("caf\xE8.jpg");
    EXPECT_NE(e9, e8);
    EXPECT_NE(e9, fromFileName("caf\xC3\xA9.jpg"));
}

TEST(FileNames, EveryByteStringRoundTrips)
{
    // The fixed seed repeats the same strings on each run. Lengths start at 0 and bytes cover 0 to
    // 255, so empty names, NUL bytes and slashes can take part too.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> length(0, 24);
    for (int i = 0; i < 20000; ++i) {
        QByteArray bytes(length(random), '\0');
        for (char &b : bytes)
            b = char(byte(random));
        ASSERT_EQ(toFileName(fromFileName(bytes)), bytes) << bytes.toHex().constData();
    }
}

TEST(FileNames, TypedTextIsUtf8)
{
    EXPECT_EQ(toFileName(u"Été/à Noël"_qs), QByteArray("\xC3\x89t\xC3\xA9/\xC3\xA0 No\xC3\xABl"));
}

TEST(FileNames, PathsJoinWithOneSlash)
{
    // A slash is added only where the folder does not already end with one, so the root gives
    // /a.jpg and not //a.jpg. Escaped bytes must survive on both sides of it.
    const QString latin1 = fromFileName("caf\xE9");
    EXPECT_EQ(joinPath(u"/photos"_qs, latin1), u"/photos/"_qs + latin1);
    EXPECT_EQ(joinPath(u"/photos/"_qs, u"a.jpg"_qs), u"/photos/a.jpg"_qs);
    EXPECT_EQ(joinPath(u"/"_qs, u"a.jpg"_qs), u"/a.jpg"_qs);
    EXPECT_EQ(toFileName(joinPath(latin1, latin1)), QByteArray("caf\xE9/caf\xE9"));
}

// Files opened and replaced by the bytes of their names.
class FileAccess : public ::testing::Test {
protected:
    QString path(const QByteArray &name) const { return fromFileName(toFileName(folder.path()) + "/" + name); }
    // Permission bits without the file type, or 0 when stat fails. Links are followed, so this
    // gives the mode of what a link points to.
    static mode_t mode(const QString &file)
    {
        struct stat status {};
        return ::stat(toFileName(file).constData(), &status) == 0 ? status.st_mode & 07777 : 0;
    }

    testsupport::TempFolder folder;
};

TEST_F(FileAccess, ReplacingWritesTheNamedFileAndKeepsItsPermissionsAndLinks)
{
    const QString e9 = path("caf\xE9.txt");
    const QString e8 = path("caf\xE8.txt");
    ASSERT_TRUE(replaceFile(e9, "e9"));
    ASSERT_TRUE(replaceFile(e8, "e8"));
    // Set by hand after the first write, so the second one has to carry the mode over to the new
    // file.
    ASSERT_EQ(::chmod(toFileName(e9).constData(), 0640), 0);

    ASSERT_TRUE(replaceFile(e9, "nouveau"));

    QFile file;
    ASSERT_TRUE(openForReading(e9, file));
    EXPECT_EQ(file.readAll(), "nouveau");
    EXPECT_EQ(testsupport::readBytes(e8), "e8");
    EXPECT_EQ(mode(e9), mode_t(0640));

}

// A link planted under the name (in a shared folder, by someone else) is itself replaced:
// the file it points to is never written, whether it exists or not.
TEST_F(FileAccess, ReplacingALinkReplacesTheLinkNeverItsTarget)
{
    const QString target = path("cible.txt");
    ASSERT_TRUE(replaceFile(target, "cible"));
    ASSERT_EQ(::chmod(toFileName(target).constData(), 0604), 0);
    struct Row {
        const char *name;
        QByteArray pointsTo;
    };
    // replaceFile refuses a folder, but a link to one is replaced like the other links.
    const Row rows[] = {
        {"link to a file", toFileName(target)},
        {"link to nothing yet", toFileName(path("absente.txt"))},
        {"link to a folder", toFileName(folder.path())},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // One name serves every row: the file left by the row before is unlinked first, and in the
        // first row that call finds nothing.
        const QString link = path("lien.txt");
        ::unlink(toFileName(link).constData());
        ASSERT_EQ(::symlink(row.pointsTo.constData(), toFileName(link).constData()), 0);
        ASSERT_TRUE(replaceFile(link, "nouveau"));
        struct stat status {};
        // lstat looks at the entry itself; stat would follow a surviving link and could report the
        // target's regular file.
        ASSERT_EQ(::lstat(toFileName(link).constData(), &status), 0);
        EXPECT_TRUE(S_ISREG(status.st_mode)) << "the link is replaced by the new file";
        EXPECT_EQ(testsupport::readBytes(link), "nouveau");
        EXPECT_EQ(testsupport::readBytes(target), "cible");
        EXPECT_EQ(mode(target), mode_t(0604));
        EXPECT_NE(::access(toFileName(path("absente.txt")).constData(), F_OK), 0);
    }
}

// The new file is written under a hidden name of ours first; such files left by a process
// that was killed part-way are removed at the next write beside them, those of a live
// process and every other file are kept.
TEST_F(FileAccess, TemporariesAreHiddenAndStaleOnesRemoved)
{
    // Far above any process number the system gives: no such process runs.
    const QByteArray dead = "99999999";
    const QByteArray alive = QByteArray::number(::getpid());
    // Only the two names with the dead number may go. An empty number or 12a is no process number,
    // so those names are not taken for temporaries.
    const QList<QByteArray> names = {
        ".~album-" + dead + "-k2j4-photo.jpg", ".~album-" + dead + "-zz-lire.txt", ".~album-" + alive + "-ab-en.cours",
        ".~album--x-photo.jpg", ".~album-12a-x-photo.jpg", "photo.jpg.tmp5k3", ".cache",
    };
    for (const QByteArray &name : names)
        ASSERT_TRUE(testsupport::writeBytes(fromFileName(toFileName(folder.path()) + "/" + name), "x"));

    bool seen = false;
    const QString target = path("photo.jpg");
    // The folder is listed from inside the callback, while the temporary exists. The planted live
    // file cannot be mistaken for it, as its name ends in en.cours.
    ASSERT_TRUE(tk::replaceFile(target, [&](int fd) {
        // While the contents are written, the only new file is a hidden one of our pattern.
        const QStringList entries = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden);
        for (const QString &entry : entries) {
            if (entry.startsWith(QStringLiteral(".~album-") + QString::fromLatin1(alive) + QLatin1Char('-'))
                && entry.endsWith(QStringLiteral("-photo.jpg")))
                seen = true;
        }
        return ::write(fd, "neuf", 4) == 4;
    }));
    EXPECT_TRUE(seen);
    EXPECT_EQ(testsupport::readBytes(target), "neuf");
    // Compared as sets: where the live one sorts depends on this process's number.
    QStringList left = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden);
    QStringList expected = {".cache", ".~album--x-photo.jpg", ".~album-12a-x-photo.jpg",
                            ".~album-" + QString::fromLatin1(alive) + "-ab-en.cours", "photo.jpg", "photo.jpg.tmp5k3"};
    left.sort();
    expected.sort();
    EXPECT_EQ(left, expected);
}

// A name as long as a folder entry may be still gets its temporary file beside it.
TEST_F(FileAccess, ALongestNameIsReplaced)
{
    // Putting a prefix before the whole name would pass NAME_MAX, so the temporary's name has to
    // be shortened.
    const QString longest = path(QByteArray(NAME_MAX, 'n'));
    ASSERT_TRUE(replaceFile(longest, "un"));
    ASSERT_TRUE(replaceFile(longest, "deux"));
    EXPECT_EQ(testsupport::readBytes(longest), "deux");
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

// A failed write says why through errno, and leaves the old file whole.
TEST_F(FileAccess, AFailedReplaceSaysWhy)
{
    ASSERT_TRUE(makeFolders(path("dossier")));
    ASSERT_TRUE(replaceFile(path("fichier"), "x"));
    errno = 0;
    EXPECT_FALSE(replaceFile(path("dossier"), "y"));
    EXPECT_EQ(errno, EISDIR);
    EXPECT_FALSE(replaceFile(path("fichier/dessous"), "y"));
    EXPECT_EQ(errno, ENOTDIR);
    // The callback's errno has to survive the removal of the temporary file.
    EXPECT_FALSE(tk::replaceFile(path("fichier"), [](int) {
        errno = ENOSPC;
        return false;
    }));
    EXPECT_EQ(errno, ENOSPC);
    EXPECT_EQ(testsupport::readBytes(path("fichier")), "x");
    // Only fichier is counted: QDir::Files leaves the folder dossier out, so a second entry would
    // be a leftover temporary.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

// Contents are copied through a fixed buffer, whatever their size.
TEST_F(FileAccess, CopyContentsCopiesEveryByte)
{
    // An odd size, 786449 bytes, so a copy through an even-sized buffer ends with a partial block.
    // The i / 1000 term shifts the pattern, which would otherwise repeat every 256 bytes and could
    // hide a lost or swapped block.
    QByteArray bytes(3 * 256 * 1024 + 17, '\0');
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 7 + i / 1000);
    ASSERT_TRUE(testsupport::writeBytes(path("source"), bytes));
    QFile source;
    ASSERT_TRUE(openForReading(path("source"), source));
    ASSERT_TRUE(tk::replaceFile(path("copie"), [&](int fd) { return tk::copyContents(source.handle(), fd); }));
    EXPECT_EQ(testsupport::readBytes(path("copie")), bytes);
}

TEST_F(FileAccess, WhatCannotBeReplacedOrReadIsRefusedAndLeftAsItWas)
{
    ASSERT_TRUE(replaceFile(path("fichier"), "x"));
    ASSERT_TRUE(makeFolders(path("dossier")));
    EXPECT_FALSE(replaceFile(path("fichier/dessous"), "y")) << "a path under a regular file";
    EXPECT_FALSE(replaceFile(path("dossier"), "y"));
    EXPECT_FALSE(replaceFile(QString(), "y"));
    EXPECT_EQ(testsupport::readBytes(path("fichier")), "x");
    EXPECT_TRUE(isFolder(path("dossier")));

    QFile file;
    EXPECT_FALSE(openForReading(path("dossier"), file));
    EXPECT_FALSE(openForReading(path("absent"), file));
    // Nothing opens the other end, so a plain blocking open would hang the test here.
    ASSERT_EQ(::mkfifo(toFileName(path("fifo")).constData(), 0600), 0);
    EXPECT_FALSE(openForReading(path("fifo"), file)) << "a FIFO would block the read";
    EXPECT_FALSE(file.isOpen());
    EXPECT_FALSE(makeFolders(path("fichier/dessous")));
}

} // namespace
