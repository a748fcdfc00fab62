/*
 * Checks how the folder to start in is chosen from the pictures entry of a user-dirs.dirs file,
 * with the home folder and then the root as fallbacks. Each test gets its own home through the
 * HOME variable, which is shared by the whole process and therefore put back afterwards.
 */
#include "platform/files/filenames.h"
#include "platform/files/userfolders.h"
#include "tests/support/testfiles.h"

#include <QDir>
#include <gtest/gtest.h>

using testsupport::TempFolder;

namespace {

// A home folder of the test's own, with a user-dirs.dirs written by each case.
class UserFolders : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        savedHome = qgetenv("HOME");
        qputenv("HOME", tk::toFileName(home.path()));
        // Both folders have to exist, since an entry naming a missing folder counts as none.
        ASSERT_TRUE(QDir(home.path()).mkpath("Images"));
        ASSERT_TRUE(QDir(home.path()).mkpath("Mes \"photos\""));
    }
    void TearDown() override { qputenv("HOME", savedHome); }

    QByteArray homeBytes() const { return tk::toFileName(home.path()); }
    QByteArray userDirs(const QByteArray &contents) const
    {
        const QString path = home.filePath("user-dirs.dirs");
        EXPECT_TRUE(testsupport::writeBytes(path, contents));
        return tk::toFileName(path);
    }

    TempFolder home;
    QByteArray savedHome;
};

TEST_F(UserFolders, PicturesFolderIsReadAsXdgUserDirsWritesIt)
{
    struct Row {
        const char *contents;
        const char *expected; // below the home folder; nullptr: none
    };
    // A trailing slash is dropped, and an escaped quote inside the value becomes a plain one.
    // $HOME must be followed by a slash to be expanded, so $HOMEImages gives nothing.
    const Row rows[] = {
        {"XDG_DESKTOP_DIR=\"$HOME/Bureau\"\nXDG_PICTURES_DIR=\"$HOME/Images\"\n", "/Images"},
        {"# comment\n  XDG_PICTURES_DIR=\"$HOME/Images/\"  \n", "/Images"},
        {"XDG_PICTURES_DIR=\"$HOME/Mes \\\"photos\\\"\"\n", "/Mes \"photos\""},
        {"XDG_PICTURES_DIR=\"$HOME/\"\n", nullptr},          // the home folder: none set
        {"XDG_PICTURES_DIR=\"$HOME/Absent\"\n", nullptr},    // removed since
        {"XDG_PICTURES_DIR=\"$HOMEImages\"\n", nullptr},
        {"XDG_PICTURES_DIR=\"relative/Images\"\n", nullptr},
        {"XDG_PICTURES_DIR=\"$HOME/Images\n", nullptr},      // unterminated
        {"XDG_PICTURES_DIR=$HOME/Images\n", nullptr},        // unquoted
        {"", nullptr},
    };
    for (const Row &row : rows) {
        // An empty result means that no folder is set.
        const QByteArray expected = row.expected ? homeBytes() + row.expected : QByteArray();
        EXPECT_EQ(tk::picturesFolder(userDirs(row.contents)), expected) << row.contents;
    }
}

TEST_F(UserFolders, AnAbsolutePathIsTakenAsItStands)
{
    TempFolder elsewhere;
    const QByteArray path = tk::toFileName(elsewhere.path());
    EXPECT_EQ(tk::picturesFolder(userDirs("XDG_PICTURES_DIR=\"" + path + "\"\n")), path);
}

TEST_F(UserFolders, StartFolderFallsBackToHomeThenRoot)
{
    EXPECT_EQ(tk::startFolder(userDirs("XDG_PICTURES_DIR=\"$HOME/Images\"\n")), homeBytes() + "/Images");
    EXPECT_EQ(tk::startFolder(userDirs("")), homeBytes());
    EXPECT_EQ(tk::startFolder(tk::toFileName(home.filePath("missing.dirs"))), homeBytes());
    // With no pictures entry and a HOME that does not exist, only the root is left. homeBytes
    // reads the fixture's folder, not the variable, and TearDown restores HOME.
    qputenv("HOME", homeBytes() + "/none");
    EXPECT_EQ(tk::startFolder(userDirs("")), QByteArray("/"));
}

TEST_F(UserFolders, UserDirsFileFollowsXdgConfigHome)
{
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", "/elsewhere/config");
    EXPECT_EQ(tk::userDirsFile(), QByteArray("/elsewhere/config/user-dirs.dirs"));
    // A relative value is ignored and the default below HOME is used.
    qputenv("XDG_CONFIG_HOME", "relative");
    EXPECT_EQ(tk::userDirsFile(), homeBytes() + "/.config/user-dirs.dirs");
    qputenv("XDG_CONFIG_HOME", saved);
    // qgetenv gives an empty value for an unset variable too, so the variable is removed rather
    // than left set to nothing.
    if (saved.isEmpty())
        qunsetenv("XDG_CONFIG_HOME");
}

} // namespace
