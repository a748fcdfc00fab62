/*
 * Checks how the folder named on the command line reaches the program, first through
 * Demarrage::dossierDemande with a hand-built argv, then through the launcher script run as a
 * process. Both tests walk a table of cases and compare raw bytes, since a file name need not be
 * valid UTF-8. The fixture moves the process into a temporary folder, so relative names have a
 * known base.
 */
#include "platform/files/filenames.h"
#include "program/frame/demarrage.h"
#include "tests/support/qstringprint.h"
#include "tests/support/testfiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Runs from a temporary current folder, given back at the end.
class LigneDeCommandeTest : public ::testing::Test {
protected:
    // The current folder is read before the body changes it; courant is declared before
    // m_precedent, so it already exists here.
    LigneDeCommandeTest() : m_precedent(QDir::currentPath()) { QDir::setCurrent(courant.path()); }
    // Runs before courant is destroyed, so the process has left the temporary folder by then.
    ~LigneDeCommandeTest() override { QDir::setCurrent(m_precedent); }

    testsupport::TempFolder courant;

private:
    QString m_precedent;
};

TEST_F(LigneDeCommandeTest, TheFolderNamedIsTakenByItsBytesAndMadeAbsolute)
{
    struct Cas {
        const char *nom;
        std::vector<QByteArray> arguments; // after the program's own name
        QByteArray attendu;                // bytes of the folder asked for; empty for none
    };
    const QByteArray ici = tk::toFileName(courant.path());
    const Cas cas[] = {
        {"none", {}, {}},
        {"empty", {""}, {}},
        {"absolute", {"/srv/photos"}, "/srv/photos"},
        {"relative", {"photos/été"}, ici + "/photos/été"},
        {"not UTF-8", {"/srv/\xe9t\xe9 \xff"}, "/srv/\xe9t\xe9 \xff"},
        {"more than one: the first", {"/a", "/b"}, "/a"},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        std::vector<const char *> argv{"Album"};
        // Only pointers are stored; the bytes belong to c, which outlives the call.
        for (const QByteArray &argument : c.arguments)
            argv.push_back(argument.constData());
        const QString dossier = Demarrage::dossierDemande(int(argv.size()), argv.data());
        EXPECT_EQ(tk::toFileName(dossier), c.attendu);
    }
}

// The launcher, as installed beside a stand-in program that writes where it runs and the
// arguments it was given, one per line.
TEST_F(LigneDeCommandeTest, TheLauncherStartsInTheStateFolderWithTheFolderMadeAbsolute)
{
    QFile source(QStringLiteral(ALBUM_BUREAU_SOURCE));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    QByteArray lanceur = source.readAll();
    lanceur.replace("@ALBUM_PROGRAM_FROM_LAUNCHER@", "Album");
    testsupport::TempFolder installe;
    const QString bureau = installe.filePath(QStringLiteral("album-bureau"));
    const QString programme = installe.filePath(QStringLiteral("Album"));
    const QString sortie = installe.filePath(QStringLiteral("sortie"));
    ASSERT_TRUE(testsupport::writeBytes(bureau, lanceur));
    // The redirection truncates the output, so no case sees the lines of the one before. With no
    // argument the loop prints nothing and only the pwd line remains.
    ASSERT_TRUE(testsupport::writeBytes(programme, "#!/bin/sh\n{ pwd; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > \"$SORTIE\"\n"));
    for (const QString &script : {bureau, programme})
        ASSERT_EQ(::chmod(tk::toFileName(script).constData(), 0755), 0);
    testsupport::TempFolder etat;
    // The space would split the name in two if the launcher expanded it unquoted.
    ASSERT_TRUE(QDir(courant.path()).mkdir(QStringLiteral("photos d'été")));

    struct Cas {
        const char *nom;
        QStringList arguments;
        QByteArray attendu; // the arguments the program receives
    };
    const QByteArray ici = tk::toFileName(courant.path());
    const Cas cas[] = {
        {"none", {}, ""},
        {"relative", {QStringLiteral("photos d'été")}, ici + "/photos d'été\n"},
        {"absolute", {QStringLiteral("/srv/photos")}, "/srv/photos\n"},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        QProcess processus;
        QProcessEnvironment environnement = QProcessEnvironment::systemEnvironment();
        environnement.insert(QStringLiteral("XDG_STATE_HOME"), etat.path());
        environnement.insert(QStringLiteral("SORTIE"), sortie);
        processus.setProcessEnvironment(environnement);
        processus.setWorkingDirectory(courant.path());
        processus.start(bureau, c.arguments);
        ASSERT_TRUE(processus.waitForFinished(10000));
        EXPECT_EQ(processus.exitCode(), 0);
        // The pwd line comes first: the launcher must have moved to album under XDG_STATE_HOME,
        // yet a relative argument is still resolved against the folder it was started from.
        EXPECT_EQ(testsupport::readBytes(sortie), tk::toFileName(etat.path()) + "/album\n" + c.attendu);
    }
}

} // namespace
