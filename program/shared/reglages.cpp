#include "program/shared/reglages.h"

#include <QCoreApplication>
#include <QDir>

namespace Reglages {

QString documentAide()
{
    // The same place from the program in the build tree and once installed.
    return QDir::cleanPath(QCoreApplication::applicationDirPath()
                           + QStringLiteral("/../share/album/Album.html"));
}

} // namespace Reglages
