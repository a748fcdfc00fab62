#include "platform/printer/printer.h"

#include "platform/toolkit/error.h"
#include "platform/toolkit/picture.h"

#include <QHash>

namespace printer {

Printer::~Printer() = default;

void Printer::requirePicture(const tk::Picture &picture)
{
    if (picture.isNull())
        throw tk::Error(tk::ErrInvalidPicture, QStringLiteral("Image absente : rien à imprimer."));
}

QFont printerFont(const QString &family, double points)
{
    static const QHash<QString, QString> installed = {
        {QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif")},
        {QStringLiteral("Arial"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("MS Sans Serif"), QStringLiteral("DejaVu Sans")},
    };
    QFont font(installed.value(family, family));
    font.setPointSizeF(points);
    return font;
}

} // namespace printer
