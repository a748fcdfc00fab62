/*
 * Deletes and copies picture files, turning a failure into a tk::Error with a French sentence. The
 * copy opens its source first, returns early if the destination is that same file, and only then
 * replaces the destination. The system's error number is saved or passed on at once, since a later
 * call can overwrite it.
 */
#include "program/zoom/operationsfichiers.h"

#include "platform/toolkit/error.h"
#include "platform/files/filenames.h"
#include "program/shared/raisons.h"

#include <QFile>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace OperationsFichiers {

namespace {

[[noreturn]] void echecCopie(const QString &source, const QString &destination, int erreur)
{
    throw tk::Error(tk::ErrFileAccess, QStringLiteral("Impossible de copier « %1 » vers « %2 » : %3.")
                                           .arg(tk::displayName(source), tk::displayName(destination),
                                                raisonSysteme(erreur)));
}

} // namespace

void effacer(const QString &chemin)
{
    if (::unlink(tk::toFileName(chemin).constData()) == 0)
        return;
    // Saved before the message is built, because the calls that build it may change errno.
    const int erreur = errno;
    throw tk::Error(erreur == ENOENT ? tk::ErrFileNotFound : tk::ErrFileAccess,
                    QStringLiteral("Impossible d'effacer « %1 » : %2.")
                        .arg(tk::displayName(chemin), erreur == ENOENT ? QStringLiteral("le fichier n'existe plus")
                                                                       : raisonSysteme(erreur)));
}

void copier(const QString &source, const QString &destination)
{
    QFile lecture;
    if (!tk::openForReading(source, lecture)) {
        // Kept before access() runs below, which sets errno again when it fails.
        const int erreur = errno;
        // A folder, a FIFO or a device of that name.
        if (::access(tk::toFileName(source).constData(), F_OK) == 0)
            throw tk::Error(tk::ErrFileAccess, QStringLiteral("Impossible de copier « %1 » : ce n'est pas un fichier.")
                                                   .arg(tk::displayName(source)));
        echecCopie(source, destination, erreur);
    }
    // The same device and inode mean one file, even through a link or another spelling of the
    // path. A destination that does not exist yet makes stat() fail, and the copy goes on.
    struct stat etatSource {};
    struct stat etatDestination {};
    if (::fstat(lecture.handle(), &etatSource) == 0
        && ::stat(tk::toFileName(destination).constData(), &etatDestination) == 0
        && etatDestination.st_dev == etatSource.st_dev && etatDestination.st_ino == etatSource.st_ino)
        return;
    // Streamed through a fixed buffer: a photo of any size costs the same memory.
    if (!tk::replaceFile(destination, [&](int fd) { return tk::copyContents(lecture.handle(), fd); }))
        echecCopie(source, destination, errno);
}

} // namespace OperationsFichiers
