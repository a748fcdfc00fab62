/*
 * Checks the small text files in which the program keeps its state: two page counters, a window
 * shape and the last folder, plus album files that hold one folder name at a path the caller
 * chooses. Most tests go around the functions under test on one side, writing bytes by hand and
 * reading them through Fichiers, or writing through Fichiers and comparing the raw bytes. Failed
 * writes throw tk::Error, as do the shape and album readers, while the counter and last-folder
 * readers give an empty result. The fixture moves the environment and current directory, which
 * belong to the whole process, and puts them back after each test.
 */
#include "program/shared/fichiers.h"

#include "platform/toolkit/error.h"
#include "platform/files/filelisting.h"
#include "platform/files/filenames.h"
#include "tests/support/qstringprint.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

using namespace Fichiers;

namespace {

// Reads the raw bytes without the code under test. A file that cannot be opened gives "<absent>",
// which keeps it distinct from an empty file.
QByteArray contenu(const QString &chemin)
{
    QFile fichier(chemin);
    if (!fichier.open(QIODevice::ReadOnly))
        return "<absent>";
    return fichier.readAll();
}

// Plants a file byte for byte. The folder must already exist, and a failed ASSERT leaves only this
// helper, so the calling test goes on with the failure recorded.
void ecrire(const QString &chemin, const QByteArray &octets)
{
    QFile fichier(chemin);
    ASSERT_TRUE(fichier.open(QIODevice::WriteOnly)) << chemin.toStdString();
    ASSERT_EQ(fichier.write(octets), octets.size());
}

// Runs `action`, which must throw a tk::Error with `numero`; returns its description.
template<typename Action>
QString echec(Action action, int numero = tk::ErrFileAccess)
{
    // Only tk::Error is caught; another exception passes through and fails the test. A wrong
    // number is recorded as a failure, but the description is still returned for the caller's own
    // checks.
    try {
        action();
    } catch (const tk::Error &erreur) {
        EXPECT_EQ(erreur.number(), numero);
        return erreur.description();
    }
    ADD_FAILURE() << "no tk::Error thrown";
    return {};
}

// Every test gets its own drive-C: folder and current directory, both in a temporary folder.
class FichiersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_temp.isValid());
        // Saved before anything is changed. HOME is not touched here, but one test redirects it,
        // so it is saved and restored with the rest.
        m_etatAvant = qgetenv("XDG_STATE_HOME");
        m_homeAvant = qgetenv("HOME");
        m_courantAvant = QDir::currentPath();
        qputenv("XDG_STATE_HOME", QFile::encodeName(chemin("etat")));
        ASSERT_TRUE(QDir().mkpath(chemin("courant")));
        ASSERT_TRUE(QDir::setCurrent(chemin("courant")));
    }

    void TearDown() override
    {
        // Leaves the temporary folder first, since it is deleted with the fixture right after this
        // and would otherwise still be the current directory.
        QDir::setCurrent(m_courantAvant);
        qputenv("XDG_STATE_HOME", m_etatAvant);
        qputenv("HOME", m_homeAvant);
    }

    QString chemin(const QString &nom) const { return m_temp.filePath(nom); }
    // The expected place of the state folder, worked out without racineC() so that a wrong answer
    // from the latter is noticed.
    QString racine() const { return chemin("etat/album"); }
    QString lireTxt() const { return chemin("etat/album/lire.txt"); }

private:
    QTemporaryDir m_temp;
    QByteArray m_etatAvant;
    QByteArray m_homeAvant;
    QString m_courantAvant;
};

TEST_F(FichiersTest, RacineCFollowsXdgStateHomeOrFallsBackToTheHomeFolder)
{
    EXPECT_FALSE(QDir(racine()).exists());
    EXPECT_EQ(racineC(), racine());
    EXPECT_TRUE(QDir(racine()).exists()) << "created when first needed";
    EXPECT_EQ(cheminSuivantPage(), racine() + "/SuivantPage");
    EXPECT_EQ(cheminPrecedentPage(), racine() + "/PrecedentPage");
    EXPECT_EQ(cheminForme(), racine() + "/form");
    EXPECT_EQ(cheminDernierRepertoire(), lireTxt());

    // HOME is redirected as well, so that the fallback folder is created inside the temporary
    // folder and not in the home of whoever runs the test.
    qputenv("HOME", QFile::encodeName(chemin("maison")));
    // An empty value and a relative path are both passed over in favour of the home folder; the
    // unset variable is tried separately below.
    for (const char *etat : {"", "relatif/etat"}) {
        qputenv("XDG_STATE_HOME", etat);
        EXPECT_EQ(racineC(), chemin("maison/.local/state/album")) << "XDG_STATE_HOME=" << etat;
    }
    qunsetenv("XDG_STATE_HOME");
    EXPECT_EQ(racineC(), chemin("maison/.local/state/album"));
}

// Whichever direction is written, both files end up with the same number, so either can be read
// back. The direction only decides the order of writing.
TEST_F(FichiersTest, PageCountersHoldTheExactBytesAndReadBack)
{
    struct Cas {
        const char *nom;
        void (*ecrit)();
        QByteArray octets;
        int page;
    };
    // A number is written with a blank in the place of a minus sign and another blank after it, so
    // 12 becomes " 12 ". The reset writes a bare "0" instead, and the reader has to accept both
    // forms.
    const Cas cas[] = {
        {"reset", [] { reinitialiserCompteurs(); }, "0\r\n", 0},
        {"forward to 1", [] { ecrireCompteurs(1, Sens::Suivant); }, " 1 \r\n", 1},
        {"back to 0", [] { ecrireCompteurs(0, Sens::Precedent); }, " 0 \r\n", 0},
        {"forward to 12", [] { ecrireCompteurs(12, Sens::Suivant); }, " 12 \r\n", 12},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        c.ecrit();
        EXPECT_EQ(contenu(racine() + "/SuivantPage"), c.octets);
        EXPECT_EQ(contenu(racine() + "/PrecedentPage"), c.octets);
        EXPECT_EQ(lireCompteur(Sens::Suivant), c.page);
        EXPECT_EQ(lireCompteur(Sens::Precedent), c.page);
    }
}

// Moving forward writes SuivantPage and then PrecedentPage; moving back writes them the other way
// round. Blocking PrecedentPage shows the order: the forward move has already stored 1 when it
// fails, while the backward move fails at once and its 2 never reaches the other file.
TEST_F(FichiersTest, PageMovesWriteTheirOwnCounterFirst)
{
    reinitialiserCompteurs();
    // A folder in the place of the second file makes the second write fail.
    ASSERT_TRUE(QFile::remove(racine() + "/PrecedentPage"));
    ASSERT_TRUE(QDir().mkpath(racine() + "/PrecedentPage"));
    const QString message = echec([] { ecrireCompteurs(1, Sens::Suivant); });
    EXPECT_TRUE(message.contains("Impossible d'écrire le fichier")) << message.toStdString();
    EXPECT_TRUE(message.contains(racine() + "/PrecedentPage")) << message.toStdString();
    EXPECT_EQ(contenu(racine() + "/SuivantPage"), " 1 \r\n");

    echec([] { ecrireCompteurs(2, Sens::Precedent); });
    EXPECT_EQ(contenu(racine() + "/SuivantPage"), " 1 \r\n") << "not reached after the failure";
}

TEST_F(FichiersTest, PageCounterReaderTakesTheFirstNumberAfterBlanksAndLineEnds)
{
    // The reader skips blanks and line ends, then takes everything up to the next blank as one
    // number. "3abc" is therefore refused as a whole and not read as 3, 2.5 rounds to the even 2,
    // and 1e30 gives nothing because it does not fit an int.
    const struct {
        const char *nom;
        QByteArray octets;
        std::optional<int> page;
    } cas[] = {
        {"reset form", "0\r\n", 0},
        {"number form", " 3 \r\n", 3},
        {"LF only", "4\n", 4},
        {"CR only", "5\r", 5},
        {"no line end", "6", 6},
        {"blanks and tabs first", "  \t 7 \r\n", 7},
        {"empty lines first", "\r\n\n\r 8 \r\n", 8},
        {"only the first number", " 9 \r\n 2 \r\n", 9},
        {"plus sign", "+2\r\n", 2},
        {"fraction, half to even", " 2.5 \r\n", 2},
        {"empty", "", std::nullopt},
        {"blanks only", "  \r\n", std::nullopt},
        {"not a number", "abc\r\n", std::nullopt},
        {"number with junk", "3abc\r\n", std::nullopt},
        {"beyond an int", " 1e30 \r\n", std::nullopt},
        {"not finite", "inf\r\n", std::nullopt},
    };
    // Called for its side effect: it creates the state folder, without which the files below could
    // not be planted.
    racineC();
    for (const auto &c : cas) {
        SCOPED_TRACE(c.nom);
        ecrire(racine() + "/PrecedentPage", c.octets);
        EXPECT_EQ(lireCompteur(Sens::Precedent), c.page);
    }
}

// Reading has no side effects: unlike a write, it leaves a missing state folder missing.
TEST_F(FichiersTest, MissingOrUnreadablePageCounterGivesNothing)
{
    EXPECT_EQ(lireCompteur(Sens::Suivant), std::nullopt) << "missing, folder not even created";
    EXPECT_FALSE(QDir(racine()).exists()) << "reading creates nothing";
    ASSERT_TRUE(QDir().mkpath(racine() + "/SuivantPage"));
    EXPECT_EQ(lireCompteur(Sens::Suivant), std::nullopt) << "a folder, not a file";
}

TEST_F(FichiersTest, DriveCFolderThatCannotBeCreatedIsReported)
{
    // A plain file where the parent folder is expected makes creation impossible for every user,
    // whereas removed permissions would not stop root.
    ecrire(chemin("fichier"), "x");
    qputenv("XDG_STATE_HOME", QFile::encodeName(chemin("fichier")));
    const QString message = echec([] { reinitialiserCompteurs(); }, tk::ErrPathNotFound);
    EXPECT_EQ(message, "Impossible de créer le dossier « " + chemin("fichier/album") + " ».");
    echec([] { ecrireForme(500); }, tk::ErrPathNotFound);
    // In the same situation the writers throw, but the counter reader only reports that there is
    // no number.
    EXPECT_EQ(lireCompteur(Sens::Suivant), std::nullopt);
}

// One diameter is written four times. The first two lines are read back with their fraction as the
// ellipse, the last two as whole pixels for the window, so 2999.5 stays 2999.5 in one pair and
// becomes 3000 in the other.
TEST_F(FichiersTest, FormHoldsTheSameNumberOnFourLines)
{
    const struct {
        double diametre;
        QByteArray ligne;
        int pixels;
    } cas[] = {
        {500, " 500 \r\n", 500},
        {300, " 300 \r\n", 300},
        {2999.5, " 2999.5 \r\n", 3000},
        {0.1, " 0.1 \r\n", 0},
        {-3, "-3 \r\n", -3},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.diametre);
        ecrireForme(c.diametre);
        EXPECT_EQ(contenu(racine() + "/form"), c.ligne.repeated(4));
        const Forme forme = lireForme();
        EXPECT_EQ(forme.largeurEllipse, c.diametre);
        EXPECT_EQ(forme.hauteurEllipse, c.diametre);
        EXPECT_EQ(forme.largeur, c.pixels);
        EXPECT_EQ(forme.hauteur, c.pixels);
    }
}

// Rounding goes to the nearest whole number and, at exactly one half, to the even one: 500.5 gives
// 500 and 501.5 gives 502. Numbers may be separated by blanks, tabs or line ends, so four on one
// line are read too.
TEST_F(FichiersTest, FormReaderRoundsSizesHalvesToEvenAndAcceptsAnyLineEnd)
{
    const struct {
        const char *nom;
        QByteArray octets;
        Forme forme;
    } cas[] = {
        {"halves to even", " 500.5 \r\n 501.5 \r\n 500.5 \r\n 501.5 \r\n", {500.5, 501.5, 500, 502}},
        {"nearest", "1.25\n2.75\n499.6\n-0.5\n", {1.25, 2.75, 500, 0}},
        {"CR only", "10\r20\r2.5\r3.5\r", {10, 20, 2, 4}},
        {"one line, blanks", "  7  8\t9   10", {7, 8, 9, 10}},
    };
    racineC();
    for (const auto &c : cas) {
        SCOPED_TRACE(c.nom);
        ecrire(racine() + "/form", c.octets);
        const Forme forme = lireForme();
        EXPECT_EQ(forme.largeurEllipse, c.forme.largeurEllipse);
        EXPECT_EQ(forme.hauteurEllipse, c.forme.hauteurEllipse);
        EXPECT_EQ(forme.largeur, c.forme.largeur);
        EXPECT_EQ(forme.hauteur, c.forme.hauteur);
    }
}

TEST_F(FichiersTest, FormThatCannotBeReadIsReported)
{
    const QString missing = echec([] { lireForme(); });
    EXPECT_EQ(missing, "Impossible de lire le fichier « " + racine() + "/form ».");

    racineC();
    // An empty file, three numbers instead of four, a word among the numbers, and a size of 1e10,
    // which is above the int limit of 2147483647. Each one refuses the whole shape; no partial
    // result is returned.
    for (const QByteArray &octets : {QByteArray(""), QByteArray(" 500 \r\n 500 \r\n 500 \r\n"),
                                     QByteArray(" 500 \r\n x \r\n 500 \r\n 500 \r\n"),
                                     QByteArray(" 1 \r\n 1 \r\n 1e10 \r\n 1 \r\n")}) {
        SCOPED_TRACE(octets.toStdString());
        ecrire(racine() + "/form", octets);
        const QString message = echec([] { lireForme(); });
        EXPECT_TRUE(message.contains(racine() + "/form")) << message.toStdString();
    }
}

TEST_F(FichiersTest, OneLineFilesRoundTripAFolderUnchanged)
{
    const QString album = chemin("vacances.alb");
    // The comma, semicolon and quote are there because the whole line is the value: nothing is
    // quoted, escaped or split. The empty folder is written as a bare line end and reads back as
    // empty.
    for (const QString &dossier : {QString("/photos/Été, 2003"), QString("/a b/c,d;e\"f"),
                                   QString("/"), QString()}) {
        SCOPED_TRACE(dossier.toStdString());
        const QByteArray octets = dossier.toUtf8() + "\r\n";
        ecrireAlbum(album, dossier);
        EXPECT_EQ(contenu(album), octets);
        EXPECT_EQ(lireAlbum(album), dossier);
        ecrireDernierRepertoire(dossier);
        EXPECT_EQ(contenu(lireTxt()), octets);
        EXPECT_EQ(lireDernierRepertoire(), dossier);
    }
}

// Unlike the counter reader, these readers keep blanks at both ends, since a folder name may
// contain them. CR, LF or both end the line, and what follows is ignored.
TEST_F(FichiersTest, LineReadersTakeTheWholeFirstLine)
{
    const struct {
        const char *nom;
        QByteArray octets;
        QString ligne;
    } cas[] = {
        {"CR LF", "/photos/été\r\nsuite\r\n", "/photos/été"},
        {"LF", "/photos\nsuite\n", "/photos"},
        {"CR", "/photos\rsuite\r", "/photos"},
        {"no line end", "/photos", "/photos"},
        {"blanks kept", "  /photos 2 \r\n", "  /photos 2 "},
        {"empty first line", "\r\n/photos\r\n", ""},
        {"empty file", "", ""},
    };
    racineC();
    for (const auto &c : cas) {
        SCOPED_TRACE(c.nom);
        ecrire(chemin("a.alb"), c.octets);
        EXPECT_EQ(lireAlbum(chemin("a.alb")), c.ligne);
        ecrire(lireTxt(), c.octets);
        EXPECT_EQ(lireDernierRepertoire(), c.ligne);
    }
}

TEST_F(FichiersTest, LastFolderMissingUnreadableOrEmptiedGivesNoFolder)
{
    EXPECT_EQ(lireDernierRepertoire(), QString()) << "missing";

    ecrireDernierRepertoire("/photos");
    viderDernierRepertoire();
    // Emptying leaves a file of zero bytes, without even a line end, and does not delete it.
    EXPECT_EQ(contenu(lireTxt()), QByteArray());
    EXPECT_TRUE(QFile::exists(lireTxt()));
    EXPECT_EQ(lireDernierRepertoire(), QString());
    // The fixture's current directory is a separate folder, so a file opened by its bare name
    // would turn up here.
    EXPECT_FALSE(QFile::exists(chemin("courant/lire.txt"))) << "nothing is left in the folder the program runs in";

    ASSERT_TRUE(QFile::remove(lireTxt()));
    ASSERT_TRUE(QDir().mkpath(lireTxt()));
    EXPECT_EQ(lireDernierRepertoire(), QString()) << "a folder, not a file";
}

TEST_F(FichiersTest, AlbumFileThatCannotBeWrittenOrReadIsReported)
{
    ecrire(chemin("fichier"), "x");
    // The path runs through a plain file, so the write cannot succeed, and the message has to name
    // that cause.
    const QString sousUnFichier = chemin("fichier/vacances.alb");
    const QString ecriture = echec([&] { ecrireAlbum(sousUnFichier, "/photos"); });
    EXPECT_EQ(ecriture,
              "Impossible d'écrire le fichier « " + sousUnFichier + " » : un élément du chemin n'est pas un dossier.");
    EXPECT_EQ(contenu(chemin("fichier")), "x");

    const QString lecture = echec([&] { lireAlbum(chemin("absent.alb")); });
    EXPECT_EQ(lecture, "Impossible de lire le fichier « " + chemin("absent.alb") + " ».");
    ASSERT_TRUE(QDir().mkpath(chemin("dossier.alb")));
    echec([&] { lireAlbum(chemin("dossier.alb")); });

    // A large file taken for an album: refused, not read whole as one line.
    ecrire(chemin("grand.alb"), QByteArray(1024 * 1024, 'x'));
    EXPECT_EQ(echec([&] { lireAlbum(chemin("grand.alb")); }),
              "Impossible de lire le fichier « " + chemin("grand.alb") + " ».");
    // The longest line accepted is 64 KB, and the line end is not counted in it: this file is
    // 65536 + 2 bytes long and is still read whole.
    const QByteArray limite(64 * 1024, 'x');
    ecrire(chemin("limite.alb"), limite + "\r\n");
    EXPECT_EQ(lireAlbum(chemin("limite.alb")), QString::fromLatin1(limite));
}

// A file size limit stands for a full disk: writes past it fail, whoever runs the test.
class LimiteTailleFichier {
public:
    explicit LimiteTailleFichier(rlim_t octets)
    {
        // By default the system kills a process that writes past the limit. With the signal
        // ignored, the write returns an error, which is what the code under test has to handle.
        m_signal = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_avant);
        rlimit limite = m_avant;
        // Only the soft limit is lowered. The hard limit stays as it was, so the destructor can
        // raise the soft one again without special rights.
        limite.rlim_cur = octets;
        setrlimit(RLIMIT_FSIZE, &limite);
    }
    ~LimiteTailleFichier()
    {
        setrlimit(RLIMIT_FSIZE, &m_avant);
        std::signal(SIGXFSZ, m_signal);
    }

private:
    rlimit m_avant{};
    void (*m_signal)(int) = nullptr;
};

// The old album is "/photos/ancien" plus CR LF, 14 + 2 = 16 bytes, and the new line is longer than
// the 16 bytes allowed. The write therefore fails after it has begun, and the old content must
// survive that.
TEST_F(FichiersTest, FailedAlbumWriteKeepsTheOldFile)
{
    const QString album = chemin("vacances.alb");
    ecrireAlbum(album, "/photos/ancien");
    {
        LimiteTailleFichier limite(16);
        const QString message =
            echec([&] { ecrireAlbum(album, "/photos/un dossier au nom bien trop long"); });
        EXPECT_EQ(message, "Impossible d'écrire le fichier « " + album + " » : le disque est plein.");
    }
    EXPECT_EQ(contenu(album), "/photos/ancien\r\n");
    EXPECT_EQ(QDir(chemin("")).entryList(QDir::Files), QStringList{"vacances.alb"})
        << "no temporary file left behind";
}

// Every state file's write failure says why, in French.
TEST_F(FichiersTest, StateFileWriteFailuresSayWhy)
{
    racineC();
    // A folder with the file's name blocks the write for a reason other than lack of space, so the
    // message has to differ from the one for a full disk.
    ASSERT_TRUE(QDir().mkpath(racine() + "/form"));
    EXPECT_EQ(echec([] { ecrireForme(500); }),
              "Impossible d'écrire le fichier « " + racine() + "/form » : c'est un dossier.");
    {
        // One byte is less than the shortest content written here, the 3 bytes of "0" with CR LF,
        // so each write fails. The reset names SuivantPage because it is the first of the two
        // counters written.
        LimiteTailleFichier limite(1);
        EXPECT_EQ(echec([] { reinitialiserCompteurs(); }),
                  "Impossible d'écrire le fichier « " + racine() + "/SuivantPage » : le disque est plein.");
        EXPECT_EQ(echec([] { ecrireDernierRepertoire("/photos"); }),
                  "Impossible d'écrire le fichier « " + lireTxt() + " » : le disque est plein.");
    }
    // The name has 300 + 4 = 304 characters, more than the 255 bytes that common Linux file
    // systems allow for one name.
    const QString nomTropLong = chemin(QString(300, 'a') + ".alb");
    EXPECT_EQ(echec([&] { ecrireAlbum(nomTropLong, "/photos"); }),
              "Impossible d'écrire le fichier « " + nomTropLong + " » : le nom est trop long.");
}

// A counter or shape file is read from its first few KB only: a larger one (another file in
// its place, or damaged) reads as damaged, even when it starts with good numbers.
TEST_F(FichiersTest, LargeCounterAndFormFilesReadAsDamaged)
{
    racineC();
    // The "x" lies 8 KB further on, behind blanks only. A reader that stopped at its bound without
    // noticing the rest would accept the good numbers at the start.
    const QByteArray suite = QByteArray(" ").repeated(8 * 1024) + "x";
    ecrire(racine() + "/SuivantPage", " 3 \r\n" + suite);
    EXPECT_EQ(lireCompteur(Sens::Suivant), std::nullopt);
    ecrire(racine() + "/SuivantPage", QByteArray(8 * 1024 * 1024, '7'));
    EXPECT_EQ(lireCompteur(Sens::Suivant), std::nullopt);
    ecrire(racine() + "/form", QByteArray(" 500 \r\n").repeated(4) + suite);
    const QString message = echec([] { lireForme(); });
    EXPECT_EQ(message, "Le fichier « " + racine() + "/form » ne décrit pas la forme d'une fenêtre.");

    // Up to the bound, blanks after the numbers are read as before.
    ecrire(racine() + "/SuivantPage", " 3 \r\n" + QByteArray(4096 - 5, ' '));
    EXPECT_EQ(lireCompteur(Sens::Suivant), 3);
}

// A link planted in the place of a state file is replaced, never written through; what it
// pointed to is left as it was.
TEST_F(FichiersTest, AStateFileWriteNeverFollowsALink)
{
    racineC();
    ecrire(chemin("autre.txt"), "ne pas toucher");
    ASSERT_TRUE(QFile::link(chemin("autre.txt"), lireTxt()));
    ecrireDernierRepertoire("/photos");
    EXPECT_EQ(contenu(chemin("autre.txt")), "ne pas toucher");
    EXPECT_EQ(contenu(lireTxt()), "/photos\r\n");
    // The link itself must be gone, with an ordinary file in its place; otherwise a later write
    // could still reach the other file.
    EXPECT_FALSE(QFileInfo(lireTxt()).isSymLink());
}

// The readers stop at the first line end, so a folder name containing one would come back cut
// short: "/photos/a\nb" would be read as "/photos/a". The name is refused before the file is
// touched, which is why the old content is still there after each attempt.
TEST_F(FichiersTest, FolderWithALineBreakIsRefused)
{
    const QString album = chemin("vacances.alb");
    ecrireAlbum(album, "/photos/ancien");
    ecrireDernierRepertoire("/photos/ancien");
    for (const QString &dossier : {QString("/photos/a\nb"), QString("/photos/a\rb"),
                                   QString("/photos/\r\n")}) {
        SCOPED_TRACE(dossier.toStdString());
        const QString message = echec([&] { ecrireAlbum(album, dossier); });
        EXPECT_TRUE(message.contains("saut de ligne")) << message.toStdString();
        echec([&] { ecrireDernierRepertoire(dossier); });
        EXPECT_EQ(contenu(album), "/photos/ancien\r\n");
        EXPECT_EQ(contenu(lireTxt()), "/photos/ancien\r\n");
    }
}

TEST_F(FichiersTest, AnAlbumOfAFolderWhoseNameIsNotUtf8ReopensIt)
{
    // Two folders whose Latin-1 names differ in one byte, each with its own picture, and an
    // album file whose own name is not UTF-8 either.
    const QByteArray base = QFile::encodeName(chemin(""));
    for (const char *nom : {"caf\xe9", "caf\xe8"}) {
        // The name is built from raw bytes, because a lone e9 or e8 byte is not valid UTF-8.
        // tk::fromFileName gives a QString that the tk functions turn back into the same bytes.
        const QString dossier = tk::fromFileName(base + "/" + nom);
        ASSERT_TRUE(tk::makeFolders(dossier));
        // Each picture contains its folder's name, so the bytes read at the end tell which of the
        // two folders was really opened.
        ASSERT_TRUE(tk::replaceFile(dossier + "/photo.jpg", nom));
    }
    const QString dossier = tk::fromFileName(base + "/caf\xe9");
    const QString album = tk::fromFileName(base + "/\xe9t\xe9.alb");

    ecrireAlbum(album, dossier);

    EXPECT_EQ(contenu(chemin("") + QString::fromLatin1("/\xe9t\xe9.alb")), "<absent>") << "no file under a re-encoded name";
    QFile fichier;
    ASSERT_TRUE(tk::openForReading(album, fichier));
    // The album stores the folder's own bytes, with e9 left as a single byte, and not a UTF-8
    // spelling of the accented letter, which would name a different folder.
    EXPECT_EQ(fichier.readAll(), base + "/caf\xe9\r\n");
    const QString relu = lireAlbum(album);
    EXPECT_EQ(relu, dossier);
    EXPECT_EQ(tk::listFiles(relu, "*.jpg"), QStringList{"photo.jpg"});
    QFile photo;
    ASSERT_TRUE(tk::openForReading(relu + "/photo.jpg", photo));
    EXPECT_EQ(photo.readAll(), "caf\xe9") << "the folder of the album, not its neighbour";

    ecrireDernierRepertoire(dossier);
    EXPECT_EQ(lireDernierRepertoire(), dossier);
}

TEST_F(FichiersTest, StateFilesLiveInAFolderWhoseNameIsNotUtf8)
{
    // cleanPath removes a trailing slash, so the expected path has no double slash and can be
    // compared as text with the one racineC() returns.
    const QByteArray etat = QFile::encodeName(QDir::cleanPath(chemin(""))) + "/\xe9tat";
    qputenv("XDG_STATE_HOME", etat);
    EXPECT_EQ(racineC(), tk::fromFileName(etat + "/album"));
    ecrireCompteurs(3, Sens::Suivant);
    ecrireForme(4000);
    EXPECT_EQ(lireCompteur(Sens::Suivant), 3);
    EXPECT_EQ(lireCompteur(Sens::Precedent), 3);
    EXPECT_EQ(lireForme().largeur, 4000);
    QFile compteur;
    // Opened by its raw name as well, which proves that the counter lies in that very folder and
    // not in one with a converted name.
    ASSERT_TRUE(tk::openForReading(tk::fromFileName(etat + "/album/SuivantPage"), compteur));
    EXPECT_EQ(compteur.readAll(), " 3 \r\n");
}

} // namespace
