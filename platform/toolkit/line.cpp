/*
 * Draws a straight segment as a child widget that covers the segment's bounding box. The end
 * points are kept in container units; a change to them, through setPoints() or a property, ends in
 * placeWidget(), which converts them to pixels, moves the widget and hands it the ends in its own
 * coordinates for paintEvent() to draw.
 */
#include "platform/toolkit/line.h"

#include "platform/toolkit/appearance.h"
#include "platform/toolkit/container.h"

#include <QPainter>
#include <QWidget>
#include <cmath>

namespace tk {

// Covers the line's bounding box and lets clicks through to what lies below.
class Line::Widget : public QWidget {
public:
    Widget() { setAttribute(Qt::WA_TransparentForMouseEvents); }

    QColor color = Qt::black;
    int penWidth = 1;
    QPointF from;
    QPointF to;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setPen(QPen(color, penWidth, Qt::SolidLine, Qt::FlatCap));
        painter.drawLine(from, to);
    }
};

Line::Line(Container &container, const QString &name, int index)
    : Control(container, name, index, new Widget, Shape::Line, Text::None),
      m_line(static_cast<Widget *>(widget()))
{
    const struct {
        const char *name;
        double Line::*end;
    } ends[] = {{"X1", &Line::m_x1}, {"Y1", &Line::m_y1}, {"X2", &Line::m_x2}, {"Y2", &Line::m_y2}};
    for (const auto &e : ends) {
        // Each lambda copies e, because the array it comes from is gone once the constructor
        // returns.
        addProperty(QString::fromLatin1(e.name), [this, e] { return this->*e.end; },
                    [this, e](const QVariant &v) {
                        this->*e.end = toNumber(v);
                        placeWidget();
                    });
    }
}

void Line::setPoints(double x1, double y1, double x2, double y2)
{
    m_x1 = x1;
    m_y1 = y1;
    m_x2 = x2;
    m_y2 = y2;
    placeWidget();
}

void Line::setBorderColor(quint32 bgr)
{
    m_line->color = vbColor(bgr);
    m_line->update();
}

void Line::setBorderWidth(int pixels)
{
    m_line->penWidth = std::max(1, pixels);
    // The box depends on the pen's width, so a repaint alone would cut off a thicker line.
    placeWidget();
}

void Line::placeWidget()
{
    const Container &c = container();
    const QPointF a(c.unitsToPixelsX(m_x1), c.unitsToPixelsY(m_y1));
    const QPointF b(c.unitsToPixelsX(m_x2), c.unitsToPixelsY(m_y2));
    const int margin = m_line->penWidth;
    // The margin leaves room for the pen and gives a horizontal or vertical line, whose own box
    // has no height or width, an area to be painted in. From (10, 20) to (50, 20) with a pen of 1,
    // the box starts at (9, 19), and the ends become (1, 1) and (41, 1).
    const QRect box = QRectF(a, b).normalized().toAlignedRect().adjusted(-margin, -margin, margin, margin);
    m_line->from = a - box.topLeft();
    m_line->to = b - box.topLeft();
    m_line->setGeometry(box);
    m_line->update();
}

} // namespace tk
