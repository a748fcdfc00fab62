#pragma once

#include "platform/toolkit/control.h"

namespace tk {

// A line from (X1, Y1) to (X2, Y2) in its container's units. It has no Left, Top, Width or
// Height: asking for them raises error 438, which is how window scaling recognises it.
class Line : public Control {
public:
    Line(Container &container, const QString &name, int index = -1);

    double x1() const { return m_x1; }
    double y1() const { return m_y1; }
    double x2() const { return m_x2; }
    double y2() const { return m_y2; }
    void setPoints(double x1, double y1, double x2, double y2);

    void setBorderColor(quint32 bgr);
    void setBorderWidth(int pixels);

private:
    class Widget;
    void placeWidget() override;

    Widget *m_line;
    double m_x1 = 0;
    double m_y1 = 0;
    double m_x2 = 0;
    double m_y2 = 0;
};

} // namespace tk
