/*
 * Drives the copy and delete paths of the zoom window through its buttons and keys, and checks
 * both what the window shows and the bytes left on disk. A copy takes three steps: Command3 turns
 * the window into the copy panel, Dir1 receives the folder, and Command4 writes the file and
 * closes the window when it succeeds. A deletion goes through Command2, after which the tests read
 * the rebuilt album and the counters in Donnees. Failures are observed as entries in
 * dialogues.messages, cleared beforehand where earlier messages could disturb the count. A few
 * tests call OperationsFichiers directly, where links or memory use matter more than the window.
 */
#include "tests/zoom/zoomfixture.h"

#include "platform/toolkit/label.h"
#include "platform/toolkit/line.h"
#include "program/frame/formzoomed.h"
#include "program/zoom/operationsfichiers.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class ZoomOperations : public ZoomTest {
protected:
    // googletest builds a new fixture object for each test, so this runs ahead of each test body,
    // those of ZoomEffacer included, and no test depends on what an earlier one left in
    // FormZoomed.
    ZoomOperations() { FormZoomed::reinitialiser(); }

    // The names of the files of `dossier`, hidden ones included.
    static QStringList contenu(const QString &dossier)
    {
        // Sorting by name gives a fixed order, so the result can be compared with a literal list;
        // such a comparison also catches a leftover temporary file, even one whose name starts
        // with a dot.
        return QDir(dossier).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    // Tells a file left alone from one replaced by an identical copy: a temporary file renamed
    // over it would have the same bytes but another inode. Gives 0 when stat fails, so callers
    // compare the bytes as well.
    static ino_t inode(const QString &chemin)
    {
        struct stat etat {};
        return ::stat(tk::toFileName(chemin).constData(), &etat) == 0 ? etat.st_ino : 0;
    }

    // The zoom window on `nom`, in copy mode with Dir1 on `dossier`.
    VoirImage &copierVers(const QString &nom, const QString &dossier)
    {
        // The order matters: Command3 opens the panel and points Dir1 at the folder of the
        // pictures, so a path set earlier would be lost. EXPECT is used because the fatal ASSERT
        // macros return without a value, which a function returning a reference cannot do. The
        // reference is good only while the window is open; a successful Command4 ends that.
        VoirImage *fenetre = zoomer(nom);
        EXPECT_NE(fenetre, nullptr);
        fenetre->Command3->click();
        fenetre->Dir1->setPath(dossier);
        return *fenetre;
    }
};

TEST_F(ZoomOperations, theFirstCopierTurnsTheWindowIntoTheCopyPanel)
{
    creerImages(1);
    ouvrirAlbum();
    VoirImage *fenetre = zoomer(QStringLiteral("img1.jpg"));
    ASSERT_NE(fenetre, nullptr);
    fenetre->Command3->click();

    // The comparison is byte for byte: four identical lines, each with a space on both sides of
    // the number and a CR LF ending.
    EXPECT_EQ(testsupport::readBytes(Fichiers::cheminForme()), QByteArray(" 500 \r\n").repeated(4));
    EXPECT_EQ(fenetre->size(), QSize(500, 500));
    EXPECT_EQ(fenetre->mask().boundingRect(), QRect(0, 0, 500, 500));
    // (12000 − 7000) \ 2 and (9000 − 8000) \ 2 twips on the 800 × 600 screen.
    EXPECT_EQ(fenetre->pos(), QPoint(167, 33));
    EXPECT_FALSE(fenetre->ImgPreview->isVisible());
    EXPECT_FALSE(fenetre->Command2->isVisible());
    EXPECT_FALSE(fenetre->Command3->isVisible());
    EXPECT_TRUE(fenetre->Command1->isVisible());
    EXPECT_TRUE(fenetre->Command4->isVisible());
    // The two buttons touch: the left edge of Command4 is exactly the right edge of Command1.
    EXPECT_EQ(fenetre->Command4->left(), fenetre->Command1->left() + fenetre->Command1->width());
    EXPECT_TRUE(fenetre->Dir1->isVisible());
    EXPECT_TRUE(fenetre->Drive1->isVisible());
    EXPECT_TRUE(fenetre->label1->isVisible());
    // A copy goes first to the folder of the pictures shown.
    EXPECT_EQ(fenetre->Dir1->path(), images.path());
    EXPECT_EQ(fenetre->Drive1->drive(), tk::driveOf(images.path()));
    EXPECT_EQ(fenetre->label1->caption(), tk::displayName(images.path() + QStringLiteral("/img1.jpg")));
    // Every control of the panel lies inside the circle's square.
    for (tk::Control *controle : std::initializer_list<tk::Control *>{fenetre->Command1, fenetre->Command4})
        EXPECT_TRUE(QRect(0, 0, 500, 500).contains(controle->widget()->geometry())) << controle->name().toStdString();
}

TEST_F(ZoomOperations, theDestinationFollowsTheFolderAndTheDrive)
{
    creerImages(1);
    ouvrirAlbum();
    // The root is the case where the folder already ends with a slash: joining it to the name must
    // give /img1.jpg, not //img1.jpg.
    VoirImage &fenetre = copierVers(QStringLiteral("img1.jpg"), QStringLiteral("/"));
    EXPECT_EQ(fenetre.destination(), QStringLiteral("/img1.jpg"));
    EXPECT_EQ(fenetre.label1->caption(), QStringLiteral("/img1.jpg"));

    testsupport::TempFolder cle;
    QDir(cle.path()).mkdir(QStringLiteral("photos"));
    // Only the drive is set here; the folder, the label and the list of subfolders are expected to
    // follow from it.
    fenetre.Drive1->setDrive(cle.path());
    EXPECT_EQ(fenetre.Dir1->path(), cle.path());
    EXPECT_EQ(fenetre.label1->caption(), cle.path() + QStringLiteral("/img1.jpg"));
    EXPECT_EQ(fenetre.Dir1->shownEntries().last().trimmed(), QStringLiteral("photos"));

    // A drive that cannot be read is refused; the folder and the label stay.
    dialogues.messages.clear();
    // The change runs inside dispatch(), and the refusal is then read as one recorded message.
    // Drive1 has to return to the last drive that worked, otherwise it would disagree with Dir1
    // and the label.
    fenetre.dispatch([&] { fenetre.Drive1->setDrive(cle.filePath(QStringLiteral("absent"))); });
    ASSERT_EQ(dialogues.messages.size(), 1u);
    EXPECT_TRUE(dernierMessage().contains(QStringLiteral("n'est pas prêt")));
    EXPECT_EQ(fenetre.Drive1->drive(), cle.path());
    EXPECT_EQ(fenetre.Dir1->path(), cle.path());
}

// Bytes are compared rather than pixels, because a copy that decoded and encoded the picture again
// could look right and still lose the frames of the GIF or alter the JPEG data.
TEST_F(ZoomOperations, theSecondCopierWritesTheFilesOwnBytes)
{
    ASSERT_TRUE(testsupport::writeJpeg(images.filePath("photo.jpg"), 40, 30, Qt::green, 6));
    ASSERT_TRUE(testsupport::writeGif(images.filePath("anime.gif"), QSize(20, 10), {Qt::red, Qt::green, Qt::blue}));
    ouvrirAlbum(QStringLiteral("*.*"));
    testsupport::TempFolder destination;
    // An older file of the same name is replaced.
    ASSERT_TRUE(testsupport::writeBytes(destination.filePath("photo.jpg"), "ancien"));

    for (const QString &nom : {QStringLiteral("photo.jpg"), QStringLiteral("anime.gif")}) {
        SCOPED_TRACE(nom.toStdString());
        // Each pass opens a new window, since the copy of the previous pass closed it.
        copierVers(nom, destination.path()).Command4->click();
        EXPECT_EQ(zoom(), nullptr) << "the window goes once the copy is written";
        EXPECT_EQ(testsupport::readBytes(destination.filePath(nom)), testsupport::readBytes(images.filePath(nom)));
    }
    // The exact list shows that the old photo.jpg was replaced under its own name and that nothing
    // else was left beside the two copies.
    EXPECT_EQ(contenu(destination.path()), QStringList({"anime.gif", "photo.jpg"}));
    EXPECT_TRUE(dialogues.messages.empty());
}

TEST_F(ZoomOperations, aCopyOntoItselfLeavesTheFileUntouched)
{
    creerImages(1);
    ouvrirAlbum();
    const QByteArray avant = testsupport::readBytes(images.filePath("img1.jpg"));
    // Taken before the copy, together with the bytes: equal bytes alone would not show whether the
    // file had been rewritten through a temporary one.
    const ino_t inodeAvant = inode(images.filePath("img1.jpg"));
    // The same folder reached by another name.
    const QString lien = etat.filePath(QStringLiteral("lien"));
    // Through the link, source and destination are different strings for one file, so comparing
    // the two paths as text would not reveal that they are the same.
    ASSERT_TRUE(QFile::link(images.path(), lien));
    copierVers(QStringLiteral("img1.jpg"), lien).Command4->click();
    EXPECT_TRUE(dialogues.messages.empty());
    EXPECT_EQ(testsupport::readBytes(images.filePath("img1.jpg")), avant);
    EXPECT_EQ(inode(images.filePath("img1.jpg")), inodeAvant);
    EXPECT_EQ(contenu(images.path()), QStringList({"img1.jpg"}));
}

TEST_F(ZoomOperations, aNameThatIsNotUtf8IsCopiedUnderItsOwnBytes)
{
    // The byte E9 followed by a dot is not valid UTF-8. The name therefore has to pass through the
    // toolkit's conversion, and the test checks that the same byte comes out on the other side.
    const QString nom = tk::fromFileName(QByteArray("caf\xE9.jpg"));
    ASSERT_TRUE(testsupport::writeJpeg(images.filePath("source.jpg"), 8, 8));
    // The picture is written under a plain name and then renamed with raw bytes, so that the odd
    // name reaches the disk without going through a QString.
    ASSERT_EQ(::rename(QFile::encodeName(images.filePath("source.jpg")).constData(),
                       (QFile::encodeName(images.path()) + "/caf\xE9.jpg").constData()), 0);
    // The album is set up by hand here: one picture on one page, with File1 given its folder and
    // pattern directly. NomImage is filled in before VoirImage is shown, as that is how the window
    // is told which picture to open.
    Donnees::NomRepertoire = images.path();
    Donnees::NombreImages = 1;
    Donnees::NombrePages = 1;
    Fichiers::reinitialiserCompteurs();
    Album &a = forms.load<Album>(QStringLiteral("Album"));
    a.File1->setPath(images.path());
    a.File1->setPattern(QStringLiteral("*.jpg"));
    testsupport::TempFolder destination;
    Donnees::NomImage = nom;
    forms.show(QStringLiteral("VoirImage"));
    ASSERT_NE(zoom(), nullptr);
    zoom()->Command3->click();
    zoom()->Dir1->setPath(destination.path());
    // The label shows a readable é, whereas the file on disk must keep the single byte E9; the
    // last check therefore looks it up with access() on raw bytes.
    EXPECT_EQ(zoom()->label1->caption(), destination.path() + QStringLiteral("/café.jpg"));
    zoom()->Command4->click();
    EXPECT_TRUE(dialogues.messages.empty()) << dernierMessage().toStdString();
    const QByteArray copie = QFile::encodeName(destination.path()) + "/caf\xE9.jpg";
    EXPECT_EQ(::access(copie.constData(), F_OK), 0);
}

TEST_F(ZoomOperations, aCopyThatFailsSaysWhyAndLosesNothing)
{
    // The three blocks share one destination folder and depend on their order: the file "dossier"
    // left by the first appears in the listing of the second, and the "ancien" img1.jpg written by
    // the second is what the third expects to find unharmed.
    creerImages(1);
    ouvrirAlbum();
    testsupport::TempFolder destination;

    // The destination folder replaced by a regular file after it was chosen.
    {
        VoirImage &fenetre = copierVers(QStringLiteral("img1.jpg"), destination.path());
        // The folder must exist while Dir1 is pointed at it; only afterwards is it swapped for a
        // file of the same name, so the failure comes from the copy and not from the choice of
        // folder.
        QDir(destination.path()).mkdir(QStringLiteral("dossier"));
        fenetre.Dir1->setPath(destination.filePath(QStringLiteral("dossier")));
        ASSERT_TRUE(QDir(destination.path()).rmdir(QStringLiteral("dossier")));
        ASSERT_TRUE(testsupport::writeBytes(destination.filePath(QStringLiteral("dossier")), "fichier"));
        dialogues.messages.clear();
        fenetre.Command4->click();
        ASSERT_EQ(dialogues.messages.size(), 1u);
        EXPECT_TRUE(dernierMessage().startsWith(QStringLiteral("Impossible de copier « ")));
        EXPECT_TRUE(dernierMessage().contains(QStringLiteral("n'est pas un dossier"))) << dernierMessage().toStdString();
        EXPECT_EQ(zoom(), &fenetre) << "the window stays, ready for another folder";
        EXPECT_EQ(testsupport::readBytes(destination.filePath(QStringLiteral("dossier"))), QByteArray("fichier"));
        // The failed copy left the window open, so it is unloaded here to let the next block start
        // from a new one.
        forms.unload(QStringLiteral("VoirImage"));
    }

    // A full disk: the file size limit stops the write; the older file of that name stays whole.
    {
        ASSERT_TRUE(testsupport::writeBytes(destination.filePath(QStringLiteral("img1.jpg")), "ancien"));
        VoirImage &fenetre = copierVers(QStringLiteral("img1.jpg"), destination.path());
        // Going over the limit raises SIGXFSZ, which by default ends the process. Once it is
        // ignored, the write fails with an error instead, and the copy can report it.
        const auto signalAvant = std::signal(SIGXFSZ, SIG_IGN);
        rlimit avant {};
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &avant), 0);
        rlimit limite = avant;
        // Only the soft limit is lowered, to 100 bytes, so the old value can be put back without
        // privileges. It is restored right after the click, before the checks, so that no other
        // file written by the test process is cut short.
        limite.rlim_cur = 100;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limite), 0);
        dialogues.messages.clear();
        fenetre.Command4->click();
        ::setrlimit(RLIMIT_FSIZE, &avant);
        std::signal(SIGXFSZ, signalAvant);
        ASSERT_EQ(dialogues.messages.size(), 1u);
        EXPECT_TRUE(dernierMessage().contains(QStringLiteral("le disque est plein"))) << dernierMessage().toStdString();
        EXPECT_EQ(testsupport::readBytes(destination.filePath(QStringLiteral("img1.jpg"))), QByteArray("ancien"));
        EXPECT_EQ(contenu(destination.path()), QStringList({"dossier", "img1.jpg"})) << "no temporary file is left";
        EXPECT_EQ(zoom(), &fenetre);
        forms.unload(QStringLiteral("VoirImage"));
    }

    // The picture removed since the window opened.
    {
        VoirImage &fenetre = copierVers(QStringLiteral("img1.jpg"), destination.path());
        // Kept so that the picture can be put back at the end of the block. The same window serves
        // both failures below, because a failed copy leaves it open.
        const QByteArray octets = testsupport::readBytes(images.filePath("img1.jpg"));
        ASSERT_TRUE(QFile::remove(images.filePath("img1.jpg")));
        dialogues.messages.clear();
        fenetre.Command4->click();
        ASSERT_EQ(dialogues.messages.size(), 1u);
        EXPECT_TRUE(dernierMessage().contains(QStringLiteral("n'existe pas"))) << dernierMessage().toStdString();
        EXPECT_EQ(testsupport::readBytes(destination.filePath(QStringLiteral("img1.jpg"))), QByteArray("ancien"));

        // Replaced by a FIFO, which a read would wait on for ever.
        ASSERT_EQ(::mkfifo(tk::toFileName(images.filePath("img1.jpg")).constData(), 0644), 0);
        dialogues.messages.clear();
        fenetre.Command4->click();
        ASSERT_EQ(dialogues.messages.size(), 1u);
        EXPECT_TRUE(dernierMessage().endsWith(QStringLiteral("ce n'est pas un fichier."))) << dernierMessage().toStdString();
        EXPECT_EQ(testsupport::readBytes(destination.filePath(QStringLiteral("img1.jpg"))), QByteArray("ancien"));
        // The FIFO has to go before the picture is written back: opening it for writing would wait
        // for a reader.
        ASSERT_EQ(::unlink(tk::toFileName(images.filePath("img1.jpg")).constData()), 0);
        ASSERT_TRUE(testsupport::writeBytes(images.filePath("img1.jpg"), octets));
    }
}

// A JPEG whose cell shows it although its structure breaks after its pixels (a second frame
// header before the end) opens in the zoom window too: nothing blames a deletion.
TEST_F(ZoomOperations, aPictureDamagedAfterItsPixelsOpensAsItsCellShowedIt)
{
    creerImages(1);
    const QString chemin = images.filePath(QStringLiteral("img1.jpg"));
    const QByteArray bonne = testsupport::readBytes(chemin);
    // FF C0 marks a baseline frame header. A JPEG starts with FF D8, so a match is never at 0, and
    // a missing marker gives -1; the check below rejects both.
    const qsizetype trame = bonne.indexOf("\xff\xc0");
    ASSERT_GT(trame, 0);
    // The two bytes after the marker hold the segment length, high byte first, counting themselves
    // but not the marker, hence the added 2: with 00 11 the length is 17 and 19 bytes are taken.
    // The casts to uchar keep a byte of 80 hex or more from turning negative.
    const QByteArray entete = bonne.mid(trame, 2 + (uchar(bonne[trame + 2]) << 8 | uchar(bonne[trame + 3])));
    // The final two bytes, the end marker FF D9, are cut off, the copied header is appended after
    // the pixel data, and the end marker is put back.
    ASSERT_TRUE(testsupport::writeBytes(chemin, bonne.left(bonne.size() - 2) + entete + "\xff\xd9"));
    ouvrirAlbum();
    VoirImage *fenetre = zoomer(QStringLiteral("img1.jpg"));
    EXPECT_TRUE(dialogues.messages.empty()) << dernierMessage().toStdString();
    ASSERT_NE(fenetre, nullptr);
    EXPECT_FALSE(fenetre->ImgPreview->picture().isNull());
}

// Deleting a link deletes the link, never the file it points to.
TEST_F(ZoomOperations, deletingALinkLeavesWhatItPointsTo)
{
    testsupport::TempFolder ailleurs;
    const QString cible = ailleurs.filePath(QStringLiteral("important.jpg"));
    ASSERT_TRUE(testsupport::writeBytes(cible, "ne pas toucher"));
    const QString lien = images.filePath(QStringLiteral("lien.jpg"));
    ASSERT_TRUE(QFile::link(cible, lien));
    OperationsFichiers::effacer(lien);
    // Both checks are needed: exists() follows links, so it would also be false for a link whose
    // target had vanished, while isSymLink() looks at the link itself.
    EXPECT_FALSE(QFileInfo(lien).isSymLink());
    EXPECT_FALSE(QFileInfo::exists(lien));
    EXPECT_EQ(testsupport::readBytes(cible), QByteArray("ne pas toucher"));
}

// The peak resident memory of the process since the last reset(), in bytes.
class PointeMemoire {
public:
    // Returns void because the ASSERT macros require it; a failure ends this function but not its
    // caller. The write is buffered by QFile, so it reaches the kernel at the latest when the file
    // closes at the end of the function.
    static void reset()
    {
        // 5: the peak is set back to what the process holds now.
        QFile effacement(QStringLiteral("/proc/self/clear_refs"));
        ASSERT_TRUE(effacement.open(QIODevice::WriteOnly));
        ASSERT_EQ(effacement.write("5"), 1);
    }
    // Reads one field of the status file, by default the peak. A line such as "VmHWM:   2048 kB"
    // loses its label and padding, is split at the space, and gives 2048 × 1024 = 2097152 bytes.
    // The result is -1 when the file cannot be opened or has no such field.
    static qint64 octets(const char *champ = "VmHWM:")
    {
        QFile etat(QStringLiteral("/proc/self/status"));
        if (!etat.open(QIODevice::ReadOnly))
            return -1;
        for (const QByteArray &ligne : etat.readAll().split('\n')) {
            if (ligne.startsWith(champ))
                return ligne.mid(qstrlen(champ)).trimmed().split(' ').value(0).toLongLong() * 1024;
        }
        return -1;
    }
};

// A copy streams the file through a fixed buffer: a 256 MB picture costs the process far less
// than its size.
TEST_F(ZoomOperations, aCopyIsStreamedNotReadWhole)
{
    testsupport::TempFolder destination;
    const QString source = images.filePath(QStringLiteral("grande.bmp"));
    const qint64 taille = 256LL * 1024 * 1024;
    {
        QFile fichier(source);
        ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
        // Two real bytes, then resize() extends the file to its full length without the test
        // having to write or hold 256 MB. The block closes the file before the copy reads it.
        ASSERT_TRUE(fichier.write("BM") == 2 && fichier.resize(taille));
    }
    // After the reset the peak equals the current use, so the later peak minus the VmRSS read next
    // is roughly what the copy itself added. Without it, a higher peak from an earlier test would
    // be counted.
    PointeMemoire::reset();
    const qint64 avant = PointeMemoire::octets("VmRSS:");
    OperationsFichiers::copier(source, destination.filePath(QStringLiteral("grande.bmp")));
    const qint64 pointe = PointeMemoire::octets();
    ASSERT_GT(avant, 0);
    // The limit of 32 MB is an eighth of the file: room for buffers and ordinary noise, but far
    // too little for a copy that loads the picture whole.
    EXPECT_LT(pointe - avant, 32LL * 1024 * 1024) << "peak " << pointe << " bytes, " << avant << " before";
    QFile copie(destination.filePath(QStringLiteral("grande.bmp")));
    EXPECT_EQ(copie.size(), taille);
    ASSERT_TRUE(copie.open(QIODevice::ReadOnly));
    EXPECT_EQ(copie.read(2), QByteArray("BM"));
}

// A link planted in the destination folder under the picture's name is replaced by the copy;
// the file it pointed to is left as it was.
TEST_F(ZoomOperations, aCopyReplacesALinkNeverWhatItPointsTo)
{
    creerImages(1);
    ouvrirAlbum();
    testsupport::TempFolder destination;
    testsupport::TempFolder ailleurs;
    const QString cible = ailleurs.filePath(QStringLiteral("important.txt"));
    ASSERT_TRUE(testsupport::writeBytes(cible, "ne pas toucher"));
    ASSERT_TRUE(QFile::link(cible, destination.filePath(QStringLiteral("img1.jpg"))));
    copierVers(QStringLiteral("img1.jpg"), destination.path()).Command4->click();
    EXPECT_TRUE(dialogues.messages.empty()) << dernierMessage().toStdString();
    EXPECT_EQ(testsupport::readBytes(cible), QByteArray("ne pas toucher"));
    // Comparing the bytes would not be enough, as reading through a surviving link gives the
    // contents of its target; the name itself must now be an ordinary file.
    EXPECT_FALSE(QFileInfo(destination.filePath(QStringLiteral("img1.jpg"))).isSymLink());
    EXPECT_EQ(testsupport::readBytes(destination.filePath(QStringLiteral("img1.jpg"))),
              testsupport::readBytes(images.filePath(QStringLiteral("img1.jpg"))));
}

// Delete is "Effacer" and Ctrl+C the first "Copier", while they are shown; Escape closes.
TEST_F(ZoomOperations, theKeysAreTheButtonsTheWindowShows)
{
    creerImages(2);
    ouvrirAlbum();
    VoirImage *fenetre = zoomer(QStringLiteral("img1.jpg"));
    ASSERT_NE(fenetre, nullptr);
    EXPECT_TRUE(fenetre->Command1->toolTipText().contains(QStringLiteral("Échap")));
    EXPECT_TRUE(fenetre->Command2->toolTipText().contains(QStringLiteral("Suppr")));
    EXPECT_TRUE(fenetre->Command3->toolTipText().contains(QStringLiteral("Ctrl+C")));

    // The key goes to a button rather than to the window, which shows that the shortcut works when
    // a child control receives it.
    QTest::keyClick(fenetre->Command1->widget(), Qt::Key_C, Qt::ControlModifier);
    ASSERT_EQ(zoom(), fenetre);
    EXPECT_TRUE(fenetre->Command4->isVisible()) << "the copy panel";
    EXPECT_FALSE(fenetre->Command3->isVisible());
    EXPECT_EQ(fenetre->focusWidget(), fenetre->Dir1->widget()) << "the folder is chosen next";
    // Then Tab reaches the second "Copier".
    QWidget *suivant = fenetre->Dir1->widget()->nextInFocusChain();
    // The focus chain is a ring, so the walk also stops at the window itself and cannot go round
    // for ever. It passes over the parts of Dir1, the controls hidden by the copy panel and those
    // Tab does not reach; what remains is where Tab would land.
    while (suivant != fenetre && (fenetre->Dir1->widget()->isAncestorOf(suivant) || !suivant->isVisibleTo(fenetre)
                                  || !(suivant->focusPolicy() & Qt::TabFocus)))
        suivant = suivant->nextInFocusChain();
    EXPECT_EQ(suivant, fenetre->Command4->widget());
    // The panel shows no "Effacer": Delete does nothing there.
    QTest::keyClick(fenetre, Qt::Key_Delete);
    EXPECT_TRUE(QFile::exists(images.filePath("img1.jpg")));
    testsupport::TempFolder destination;
    fenetre->Dir1->setPath(destination.path());
    QTest::keyClick(fenetre->Command4->widget(), Qt::Key_Return);
    EXPECT_EQ(zoom(), nullptr);
    EXPECT_EQ(testsupport::readBytes(destination.filePath("img1.jpg")), testsupport::readBytes(images.filePath("img1.jpg")));

    // The deletion is tried with a second picture in the folder, because deleting the only one
    // closes the album and there would be no list to count.
    fenetre = zoomer(QStringLiteral("img2.jpg"));
    ASSERT_NE(fenetre, nullptr);
    QTest::keyClick(fenetre->Command1->widget(), Qt::Key_Delete);
    EXPECT_FALSE(QFile::exists(images.filePath("img2.jpg")));
    EXPECT_EQ(zoom(), nullptr);
    ASSERT_NE(album(), nullptr);
    EXPECT_EQ(album()->File1->listCount(), 1) << "the album is rebuilt as after the button";
    EXPECT_TRUE(dialogues.messages.empty());
}

// Album of `nombre` pictures on page `page` (from 0), with the zoom window on cell `cellule`.
class ZoomEffacer : public ZoomOperations {
protected:
    Album &albumSurLaPage(int nombre, int page)
    {
        creerImages(nombre);
        // Set before the album opens, since this is how it learns which page to show; pages count
        // from 0.
        Donnees::PageAffichee = page;
        return ouvrirAlbum();
    }
};

TEST_F(ZoomEffacer, theOnlyPictureLeadsBackToTheDirectoryWindow)
{
    creerImages(1);
    ouvrirAlbum().Image2_Click(0);
    ASSERT_NE(zoom(), nullptr);
    zoom()->Command2->click();
    EXPECT_FALSE(QFile::exists(images.filePath("img1.jpg")));
    EXPECT_EQ(album(), nullptr);
    EXPECT_EQ(zoom(), nullptr);
    EXPECT_NE(forms.find(QStringLiteral("LireRepertoire")), nullptr);
    EXPECT_TRUE(dialogues.messages.empty());
}

TEST_F(ZoomEffacer, onTheLastPageOfThreeLeaving72TheAlbumShowsPage2Of2)
{
    // 36 cells to a page: 73 pictures fill two pages and leave img73 alone on the third, page 2
    // counting from 0. Without it, 72 pictures make exactly two pages, so the album has to step
    // back to page 1, whose last cell, 35, shows img72.
    Album &a = albumSurLaPage(73, 2);
    ASSERT_EQ(a.label1(0).caption(), QStringLiteral("img73.jpg"));
    a.Image2_Click(0);
    ASSERT_NE(zoom(), nullptr);
    zoom()->Command2->click();

    EXPECT_EQ(zoom(), nullptr);
    // The album must be the same object as before, refilled and shown again, not a new window.
    ASSERT_EQ(album(), &a);
    EXPECT_FALSE(a.isHidden());
    EXPECT_EQ(Donnees::NombreImages, 72);
    EXPECT_EQ(Donnees::NombrePages, 2);
    EXPECT_EQ(Donnees::PageCourante, 1);
    EXPECT_EQ(a.num_p->caption(), QStringLiteral("2"));
    EXPECT_EQ(a.Label4->caption(), Pages::etiquettePage(1));
    EXPECT_EQ(a.label1(35).caption(), QStringLiteral("img72.jpg"));
    EXPECT_EQ(casesVisibles(a), 36);
    EXPECT_EQ(a.Line1->y2(), a.heightTwips());
}

TEST_F(ZoomEffacer, onPage2Of3ThePageComesBackWithTheLaterPicturesMovedUp)
{
    // Page 1 starts after the first 36 pictures, hence img37. Once it is deleted, 79 pictures
    // still need three pages, and cell k shows img(38 + k): img38 in cell 0 up to img73 in cell
    // 35, which moves up from the third page.
    Album &a = albumSurLaPage(80, 1);
    // Natural order: img37 ... img72 on page 2.
    ASSERT_EQ(a.label1(0).caption(), QStringLiteral("img37.jpg"));
    a.Image2_Click(0);
    ASSERT_NE(zoom(), nullptr);
    zoom()->Command2->click();

    EXPECT_FALSE(QFile::exists(images.filePath("img37.jpg")));
    EXPECT_EQ(Donnees::NombreImages, 79);
    EXPECT_EQ(Donnees::NombrePages, 3);
    EXPECT_EQ(Donnees::PageCourante, 1);
    for (int k = 0; k < 36; ++k)
        EXPECT_EQ(a.label1(k).caption(), QStringLiteral("img%1.jpg").arg(38 + k));
    // The file holds the page number counted from 0, the same value as PageCourante.
    EXPECT_EQ(testsupport::readBytes(Fichiers::cheminSuivantPage()), QByteArray(" 1 \r\n"));
    EXPECT_FALSE(a.isHidden());
}

TEST_F(ZoomEffacer, aFileThatCannotBeDeletedLeavesEverythingAsItWas)
{
    Album &a = albumSurLaPage(2, 0);
    a.Image2_Click(1);
    ASSERT_NE(zoom(), nullptr);
    // Replaced by a folder that holds a file: unlinking it fails whoever runs the test.
    ASSERT_TRUE(QFile::remove(images.filePath("img2.jpg")));
    ASSERT_TRUE(QDir(images.path()).mkdir(QStringLiteral("img2.jpg")));
    // With something inside, the folder also resists a call that removes empty folders.
    ASSERT_TRUE(testsupport::writeBytes(images.filePath("img2.jpg/dedans"), "x"));

    zoom()->Command2->click();
    ASSERT_EQ(dialogues.messages.size(), 1u);
    EXPECT_EQ(dernierMessage(), QStringLiteral("Impossible d'effacer « %1 » : c'est un dossier.").arg(images.filePath("img2.jpg")));
    ASSERT_NE(zoom(), nullptr);
    EXPECT_TRUE(zoom()->Command2->isVisible());
    EXPECT_FALSE(a.isHidden());
    EXPECT_EQ(Donnees::NombreImages, 2);
    EXPECT_EQ(a.label1(1).caption(), QStringLiteral("img2.jpg"));
}

TEST_F(ZoomEffacer, aFileAlreadyGoneIsSaidAndTheAlbumIsRebuiltWithoutIt)
{
    Album &a = albumSurLaPage(3, 0);
    a.Image2_Click(1);
    ASSERT_TRUE(QFile::remove(images.filePath("img2.jpg")));
    // Unlike a deletion that fails, a file already missing counts as gone: there is one message,
    // yet the window closes and the album goes from 3 pictures to 2, with img3 moving into cell 1.
    zoom()->Command2->click();
    ASSERT_EQ(dialogues.messages.size(), 1u);
    EXPECT_TRUE(dernierMessage().contains(QStringLiteral("n'existe plus")));
    EXPECT_EQ(zoom(), nullptr);
    EXPECT_EQ(Donnees::NombreImages, 2);
    EXPECT_EQ(a.label1(1).caption(), QStringLiteral("img3.jpg"));
}

TEST_F(ZoomEffacer, theZoomWindowGoesWithTheAlbumClosedByItsFrame)
{
    creerImages(2);
    ouvrirAlbum().Image2_Click(0);
    // A QPointer becomes null when its object is destroyed, so it can be tested after the window
    // has gone. No event loop runs in the test, so the deferred deletions are delivered by hand
    // before the last check.
    QPointer<VoirImage> fenetre = zoom();
    ASSERT_TRUE(fenetre);
    // Closed by its frame, the album asks as "Fermer" does.
    dialogues.answers = {tk::MessageAnswer::No};
    album()->close();
    EXPECT_EQ(album(), nullptr);
    EXPECT_EQ(zoom(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(fenetre) << "no window is left to click Effacer on";
    EXPECT_TRUE(QFile::exists(images.filePath("img1.jpg")));
}

// The pause that lets window events run is a real one in the program.
TEST_F(ZoomEffacer, effacerWithTheRealEventPump)
{
    creerImages(2);
    ouvrirAlbum().Image2_Click(1);
    // Counts its calls and really processes the pending events, so events queued during the
    // deletion can reach the windows while it is under way.
    struct Pompe : tk::EventPump {
        int appels = 0;
        void doEvents() override
        {
            ++appels;
            QCoreApplication::processEvents();
        }
    } pompe;
    // The service holds a plain pointer to a local object, so it is cleared straight after the
    // click, before any check and before the object goes out of scope.
    forms.services().events = &pompe;
    zoom()->Command2->click();
    forms.services().events = nullptr;
    // At least one pause is required; the exact number is left open.
    EXPECT_GE(pompe.appels, 1);
    EXPECT_EQ(zoom(), nullptr);
    EXPECT_EQ(Donnees::NombreImages, 1);
}

} // namespace
