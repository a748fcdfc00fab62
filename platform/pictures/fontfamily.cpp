/*
 * Swaps three Windows font family names for substitutes by comparing the whole name, ignoring
 * case.
 */
#include "platform/pictures/fontfamily.h"

namespace tk {

QString fontFamily(const QString &designFamily)
{
    if (designFamily.compare(QLatin1String("Arial"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Liberation Sans");
    if (designFamily.compare(QLatin1String("Times New Roman"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Liberation Serif");
    if (designFamily.compare(QLatin1String("MS Sans Serif"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("DejaVu Sans");
    // Any other name passes through unchanged: "ARIAL" is replaced above, but "Arial Black" comes
    // back as it is.
    return designFamily;
}

} // namespace tk
