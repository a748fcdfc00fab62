#include "program/zoom/operationsfichiers.h"

#include "platform/toolkit/error.h"
#include "platform/toolkit/filenames.h"

#include <cerrno>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace OperationsFichiers {

namespace {

// The reason of a failed system call, as a person reads it.
QString raison(int erreur)
{
    switch (erreur) {
    case ENOENT:
        return QStringLiteral("le fichier ou le dossier n'existe pas");
    case ENOTDIR:
        return QStringLiteral("un élément du chemin n'est pas un dossier");
    case EISDIR:
        return QStringLiteral("c'est un dossier");
    case EACCES:
    case EPERM:
        return QStringLiteral("l'accès est refusé");
    case EROFS:
        return QStringLiteral("le disque est en lecture seule");
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return QStringLiteral("le disque est plein");
    case ENAMETOOLONG:
        return QStringLiteral("le nom est trop long");
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("le fichier est utilisé");
    case EIO:
        return QStringLiteral("le disque ne peut pas être lu ou écrit");
    case ENOTEMPTY:
        return QStringLiteral("le dossier n'est pas vide");
    case EXDEV:
        return QStringLiteral("le dossier est sur un autre disque");
    default:
        return QStringLiteral("erreur système %1").arg(erreur);
    }
}

[[noreturn]] void echecCopie(const QString &source, const QString &destination, int erreur)
{
    throw tk::Error(tk::ErrFileAccess, QStringLiteral("Impossible de copier « %1 » vers « %2 » : %3.")
                                           .arg(tk::displayName(source), tk::displayName(destination),
                                                raison(erreur)));
}

// Closes a descriptor when it goes.
class Descripteur {
public:
    explicit Descripteur(int fd) : m_fd(fd) {}
    ~Descripteur()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descripteur(const Descripteur &) = delete;
    Descripteur &operator=(const Descripteur &) = delete;

    int get() const { return m_fd; }
    // Closes now; the error of close() tells whether the written data reached the file.
    int fermer()
    {
        const int resultat = ::close(m_fd);
        m_fd = -1;
        return resultat;
    }

private:
    int m_fd;
};

// Writes all of `taille` bytes; false with errno set on failure.
bool ecrireTout(int fd, const char *donnees, ssize_t taille)
{
    while (taille > 0) {
        const ssize_t ecrits = ::write(fd, donnees, size_t(taille));
        if (ecrits < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        donnees += ecrits;
        taille -= ecrits;
    }
    return true;
}

// Copies everything of `de` to `vers`; 0 or the errno of the failure.
int copierOctets(int de, int vers)
{
    char tampon[64 * 1024];
    for (;;) {
        const ssize_t lus = ::read(de, tampon, sizeof tampon);
        if (lus < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (lus == 0)
            return 0;
        if (!ecrireTout(vers, tampon, lus))
            return errno;
    }
}

mode_t masqueCreation()
{
    const mode_t masque = ::umask(0);
    ::umask(masque);
    return masque;
}

} // namespace

void effacer(const QString &chemin)
{
    if (::unlink(tk::toFileName(chemin).constData()) == 0)
        return;
    const int erreur = errno;
    throw tk::Error(erreur == ENOENT ? tk::ErrFileNotFound : tk::ErrFileAccess,
                    QStringLiteral("Impossible d'effacer « %1 » : %2.")
                        .arg(tk::displayName(chemin), erreur == ENOENT ? QStringLiteral("le fichier n'existe plus")
                                                                       : raison(erreur)));
}

void copier(const QString &source, const QString &destination)
{
    const QByteArray de = tk::toFileName(source);
    const QByteArray vers = tk::toFileName(destination);

    // Non-blocking, so that a FIFO named like a picture cannot hold the window; refused below.
    Descripteur lecture(::open(de.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    struct stat etatSource {};
    if (lecture.get() < 0 || ::fstat(lecture.get(), &etatSource) != 0)
        echecCopie(source, destination, errno);
    if (!S_ISREG(etatSource.st_mode))
        throw tk::Error(tk::ErrFileAccess, QStringLiteral("Impossible de copier « %1 » : ce n'est pas un fichier.")
                                               .arg(tk::displayName(source)));
    ::fcntl(lecture.get(), F_SETFL, 0);

    struct stat etatDestination {};
    if (::stat(vers.constData(), &etatDestination) == 0 && etatDestination.st_dev == etatSource.st_dev
        && etatDestination.st_ino == etatSource.st_ino)
        return;

    const qsizetype barre = vers.lastIndexOf('/');
    const QByteArray dossier = barre < 0 ? QByteArray(".") : barre == 0 ? QByteArray("/") : vers.left(barre);
    QByteArray modele = dossier + (dossier.endsWith('/') ? "" : "/") + ".album-copie-XXXXXX";
    Descripteur ecriture(::mkostemp(modele.data(), O_CLOEXEC));
    if (ecriture.get() < 0)
        echecCopie(source, destination, errno);

    int erreur = copierOctets(lecture.get(), ecriture.get());
    if (erreur == 0 && ::fchmod(ecriture.get(), etatSource.st_mode & 0777 & ~masqueCreation()) != 0)
        erreur = errno;
    if (erreur == 0 && ::fsync(ecriture.get()) != 0)
        erreur = errno;
    if (ecriture.fermer() != 0 && erreur == 0)
        erreur = errno;
    if (erreur == 0 && ::rename(modele.constData(), vers.constData()) != 0)
        erreur = errno;
    if (erreur != 0) {
        ::unlink(modele.constData());
        echecCopie(source, destination, erreur);
    }
}

} // namespace OperationsFichiers
