/*
 * Paints a small icon in memory, afresh at each call.
 */
#include "program/shared/icones.h"

#include <QPainter>
#include <QPixmap>

namespace Icones {

QIcon album()
{
    QPixmap pixmap(32, 32);
    pixmap.fill(QColor(0x80, 0x80, 0xFF));
    QPainter painter(&pixmap);
    for (int ligne = 0; ligne < 3; ++ligne) {
        for (int colonne = 0; colonne < 3; ++colonne) {
            // Cells start at 3, 13 and 23 both ways, so the last ends at 31 across and 29 down,
            // inside the 32 pixels.
            const QRect cellule(3 + colonne * 10, 3 + ligne * 10, 8, 6);
            painter.fillRect(cellule, ligne == colonne ? QColor(0xFF, 0xFF, 0x00) : QColor(0x00, 0x00, 0xFF));
        }
    }
    painter.end();
    return QIcon(pixmap);
}

} // namespace Icones
