/*
 * Checks how tk::QtLauncher hands a file or address to an opener program and reports the outcome.
 * A small shell script takes the opener's place, saves its argument and exits with a chosen
 * status. openAndWait starts the launcher and runs an event loop until the report arrives, so
 * tests can compare both the report and the bytes the script received.
 */
#include "platform/files/filenames.h"
#include "platform/toolkit/qtservices.h"
#include "tests/support/qstringprint.h"
#include "tests/support/testfiles.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <gtest/gtest.h>

#include <optional>
#include <sys/stat.h>

namespace {

// The desktop's opener stood in for by a script: it keeps the argument it was given and
// ends with the status the test chose.
class LauncherTest : public ::testing::Test {
protected:
    QString opener(int status)
    {
        const QString script = folder.filePath(QStringLiteral("opener%1").arg(status));
        // printf with '%s' adds no newline, so the saved argument can be compared byte for byte.
        // For status 3 the script is named opener3 and ends with "exit 3".
        const QByteArray text = "#!/bin/sh\nprintf '%s' \"$1\" > '" + QFile::encodeName(folder.filePath("argument"))
                              + "'\nexit " + QByteArray::number(status) + "\n";
        EXPECT_TRUE(testsupport::writeBytes(script, text));
        EXPECT_EQ(::chmod(QFile::encodeName(script).constData(), 0755), 0);
        return script;
    }

    // What the launcher reported, waited for in the event loop (at most a minute).
    static std::optional<bool> openAndWait(tk::QtLauncher &launcher, const QString &target, int *task = nullptr)
    {
        // Empty means no report came, which equals neither true nor false, so a timeout fails the
        // callers' comparisons.
        std::optional<bool> reported;
        QEventLoop loop;
        const int started = launcher.open(target, [&](bool opened) {
            reported = opened;
            loop.quit();
        });
        if (task)
            *task = started;
        EXPECT_GT(started, 0);
        // Zero means that nothing was started and no report will follow, so waiting would be
        // useless.
        if (started == 0)
            return std::nullopt;
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        // A report made before open returned would have called quit on a loop not yet running,
        // which is lost; entering the loop then would wait the full minute.
        if (!reported)
            loop.exec();
        return reported;
    }

    testsupport::TempFolder folder;
};

TEST_F(LauncherTest, TheOpenerGetsTheAddressAndItsExitStatusSaysHowItWent)
{
    struct Row {
        int status;
        bool opened;
    };
    for (const Row row : {Row{0, true}, Row{3, false}, Row{4, false}}) {
        SCOPED_TRACE(row.status);
        tk::QtLauncher launcher(opener(row.status));
        EXPECT_EQ(openAndWait(launcher, QStringLiteral("https://www.talvik.fr/album/")), row.opened);
        EXPECT_EQ(testsupport::readBytes(folder.filePath("argument")), QByteArray("https://www.talvik.fr/album/"));
    }
}

TEST_F(LauncherTest, AFileIsGivenAsAFileUrlThatKeepsTheBytesOfItsName)
{
    tk::QtLauncher launcher(opener(0));
    // The name holds a space and two E9 bytes, which are not valid UTF-8. They must reach the
    // opener as %20 and %E9, not as the UTF-8 form %C3%A9.
    const QString document = tk::fromFileName(QFile::encodeName(folder.path()) + "/aide \xe9t\xe9.html");
    ASSERT_TRUE(testsupport::writeBytes(document, "<html></html>"));

    int first = 0;
    int second = 0;
    EXPECT_EQ(openAndWait(launcher, document, &first), true);
    EXPECT_EQ(testsupport::readBytes(folder.filePath("argument")),
              "file://" + QFile::encodeName(folder.path()) + "/aide%20%E9t%E9.html");
    EXPECT_EQ(openAndWait(launcher, document, &second), true);
    EXPECT_GT(second, first) << "each opening has its own task number";
}

TEST_F(LauncherTest, AnOpenerThatCannotBeRunIsAFailure)
{
    tk::QtLauncher launcher(folder.filePath(QStringLiteral("absent")));
    // The helper also expects a task number above zero, so a missing program is told through the
    // report and not by open returning 0.
    EXPECT_EQ(openAndWait(launcher, QStringLiteral("https://www.talvik.fr/")), false);
}

TEST_F(LauncherTest, ATextThatIsNeitherAFileNorAnAddressDoesNotStart)
{
    tk::QtLauncher launcher(opener(0));
    bool reported = false;
    for (const QString &text : {QString(), QStringLiteral("aide/Album.html"), QStringLiteral("http://exa mple.fr/")}) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(launcher.open(text, [&](bool) { reported = true; }), 0);
    }
    // Gives a queued report the chance to arrive before checking that there was none.
    QCoreApplication::processEvents();
    EXPECT_FALSE(reported);
}

} // namespace
