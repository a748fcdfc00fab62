#include "program/shared/reglages.h"

#include <QCoreApplication>
#include <QDir>

namespace Reglages {

QString documentAide()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("aide/Album.html"));
}

} // namespace Reglages
