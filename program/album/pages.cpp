/*
 * Page counts, first indexes and page texts by plain integer arithmetic.
 */
#include "program/album/pages.h"

#include <algorithm>

namespace Pages {

int nombrePages(int nombreImages)
{
    // Rounds up: 37 pictures give (37 + 35) / 36 = 2, none give 0.
    return (std::max(0, nombreImages) + CasesParPage - 1) / CasesParPage;
}

int premiereImage(int page)
{
    return CasesParPage * page;
}

QString nombreSigne(long long nombre)
{
    return nombre < 0 ? QString::number(nombre) : QLatin1Char(' ') + QString::number(nombre);
}

QString etiquettePage(int pageAffichee)
{
    return QStringLiteral(" Page =====>>  ") + nombreSigne(pageAffichee + 1LL);
}

} // namespace Pages
