#include "program/zoom/operationsfichiers.h"

#include "platform/toolkit/error.h"
#include "platform/files/filenames.h"

#include <QFile>

#include <cerrno>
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
    case 0:
        return QStringLiteral("le fichier ne peut pas être remplacé");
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
    QFile lecture;
    if (!tk::openForReading(source, lecture)) {
        const int erreur = errno;
        // A folder, a FIFO or a device of that name.
        if (::access(tk::toFileName(source).constData(), F_OK) == 0)
            throw tk::Error(tk::ErrFileAccess, QStringLiteral("Impossible de copier « %1 » : ce n'est pas un fichier.")
                                                   .arg(tk::displayName(source)));
        echecCopie(source, destination, erreur);
    }
    struct stat etatSource {};
    struct stat etatDestination {};
    if (::fstat(lecture.handle(), &etatSource) == 0
        && ::stat(tk::toFileName(destination).constData(), &etatDestination) == 0
        && etatDestination.st_dev == etatSource.st_dev && etatDestination.st_ino == etatSource.st_ino)
        return;
    const QByteArray octets = lecture.readAll();
    if (lecture.error() != QFileDevice::NoError)
        echecCopie(source, destination, EIO);
    errno = 0;
    if (!tk::replaceFile(destination, octets))
        echecCopie(source, destination, errno);
}

} // namespace OperationsFichiers
