#pragma once

#include "platform/toolkit/control.h"

#include <functional>

namespace tk {

// A check box with the values 0 (cleared), 1 (ticked) and 2 (greyed). Its click handler
// runs when the person clicks it and whenever the program changes its value. Its caption
// wraps inside its box beside the indicator, as a label's does.
class CheckBox : public Control {
public:
    CheckBox(Container &container, const QString &name, int index = -1);

    QString caption() const;
    void setCaption(const QString &caption);

    int value() const;
    void setValue(int value);

    void onClick(std::function<void()> handler) { m_click = std::move(handler); }

private:
    class Widget;
    Widget *m_box;
    std::function<void()> m_click;
};

} // namespace tk
