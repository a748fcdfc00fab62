#pragma once

#include "platform/toolkit/control.h"

#include <functional>

class QPushButton;

namespace tk {

// A command button; in its graphical style it shows its background colour.
class CommandButton : public Control {
public:
    CommandButton(Container &container, const QString &name, int index = -1);

    QString caption() const;
    void setCaption(const QString &caption);
    void setFocus();

    // Runs the click handler, as a click of the person does.
    void click();
    void onClick(std::function<void()> handler) { m_click = std::move(handler); }

private:
    QPushButton *m_button;
    std::function<void()> m_click;
};

} // namespace tk
