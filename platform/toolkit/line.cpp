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
    addProperty(QStringLiteral("X1"), [this] { return m_x1; }, [this](const QVariant &v) { setX1(toNumber(v)); });
    addProperty(QStringLiteral("Y1"), [this] { return m_y1; }, [this](const QVariant &v) { setY1(toNumber(v)); });
    addProperty(QStringLiteral("X2"), [this] { return m_x2; }, [this](const QVariant &v) { setX2(toNumber(v)); });
    addProperty(QStringLiteral("Y2"), [this] { return m_y2; }, [this](const QVariant &v) { setY2(toNumber(v)); });
}

void Line::setX1(double v)
{
    m_x1 = v;
    placeWidget();
}

void Line::setY1(double v)
{
    m_y1 = v;
    placeWidget();
}

void Line::setX2(double v)
{
    m_x2 = v;
    placeWidget();
}

void Line::setY2(double v)
{
    m_y2 = v;
    placeWidget();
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
    placeWidget();
}

void Line::placeWidget()
{
    const Container &c = container();
    const QPointF a(c.unitsToPixelsX(m_x1), c.unitsToPixelsY(m_y1));
    const QPointF b(c.unitsToPixelsX(m_x2), c.unitsToPixelsY(m_y2));
    const int margin = m_line->penWidth;
    const QRect box = QRectF(a, b).normalized().toAlignedRect().adjusted(-margin, -margin, margin, margin);
    m_line->from = a - box.topLeft();
    m_line->to = b - box.topLeft();
    m_line->setGeometry(box);
    m_line->update();
}

} // namespace tk
