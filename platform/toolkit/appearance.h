#pragma once

#include <QColor>
#include <QPainter>
#include <QPen>
#include <QRect>

namespace tk {

// Colours are written &H00BBGGRR& in the window designs.
inline QColor vbColor(quint32 bgr)
{
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

// The keyboard focus, drawn so that it shows on every background of the designs (pale,
// lavender, deep blue) and on any picture: a dashed black ring over a white one, two pixels
// wide, just inside `rect`.
inline void drawFocusOutline(QPainter &painter, const QRect &rect)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    const QRect ring = rect.adjusted(1, 1, -1, -1);
    painter.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.drawRect(ring);
    painter.setPen(QPen(Qt::black, 2, Qt::DashLine, Qt::FlatCap, Qt::MiterJoin));
    painter.drawRect(ring);
    painter.restore();
}

} // namespace tk
