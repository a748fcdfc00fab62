/*
 * Gives printers their check for a missing picture and their font for a family and size.
 */
#include "platform/printer/printer.h"

#include "platform/pictures/fontfamily.h"
#include "platform/toolkit/error.h"
#include "platform/pictures/picture.h"


namespace printer {

Printer::~Printer() = default;

void Printer::requirePicture(const tk::Picture &picture)
{
    if (picture.isNull())
        throw tk::Error(tk::ErrInvalidPicture, QStringLiteral("Image absente : rien à imprimer."));
}

QFont printerFont(const QString &family, double points)
{
    QFont font(tk::fontFamily(family));
    // Fractional sizes such as 8.5 are kept; setPointSize() takes whole points only.
    font.setPointSizeF(points);
    return font;
}

} // namespace printer
