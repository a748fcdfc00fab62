#pragma once

#include "program/printing/pageimprimee.h"

#include <QPointF>
#include <QString>

namespace printer {
class Printer;
}

// The fixed geometry of the printed album page, in twips from the printable area's top-left
// corner, and the drawing of the page on the printer.
namespace DispositionPage {

// Printed picture size = picture box size on the window × this factor.
inline constexpr double FacteurImpression = 1.315;
// Side of the square on whose centre each cell's picture is centred.
inline constexpr double CoteCarre = 1440;
inline constexpr double HautPied = 15650;
inline constexpr double TaillePolice = 9;
inline const QString PrefixePied = QStringLiteral("Répertoire : ");

// Top-left corner of the square of a cell (0 to 35, numbered along the rows).
QPointF OrigineCarre(int cellule);
// The x on which the caption of a cell is centred, and the top of that caption.
double CentreLegende(int cellule);
double HautLegende(int cellule);

// Draws the page on the printer's current page and leaves the document open: the footer
// when VoirRep is ticked, then the 36 cells in order. Each step that fails is skipped and
// the working values it would have written (Donnees::PositionImpressionX,
// PositionImpressionY, MoitieTitre) keep their previous values.
void DessinerPage(printer::Printer &imprimante, const PageImprimee &page);

} // namespace DispositionPage
