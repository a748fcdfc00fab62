/*
 * Turns an errno value into a short French phrase with a single switch, in which related values
 * share one phrase.
 */
#include "program/shared/raisons.h"

#include <cerrno>

QString raisonSysteme(int erreur)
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
    // A used-up quota (EDQUOT) and a file over the size limit (EFBIG) also read as a full disk.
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
    // A value without a phrase keeps its number, so that it can still be looked up: 110 gives «
    // erreur système 110 ».
    default:
        return QStringLiteral("erreur système %1").arg(erreur);
    }
}
