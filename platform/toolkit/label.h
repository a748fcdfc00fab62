#pragma once

#include "platform/toolkit/control.h"

#include <functional>

namespace tk {

// A label: a caption, word-wrapped in its box unless it sizes itself to its text.
class Label : public Control {
public:
    Label(Container &container, const QString &name, int index = -1);

    QString caption() const;
    void setCaption(const QString &caption);

    enum class Alignment { Left, Right, Center };
    void setAlignment(Alignment alignment);
    // An autosize label takes the size of its text.
    void setAutoSize(bool autoSize);
    void setTransparent(bool transparent);

    // A label that handles clicks takes the focus, and Enter or Space press it.
    void onClick(std::function<void()> handler);

private:
    class Widget;
    void fitText();

    Widget *m_label;
    bool m_autoSize = false;
    std::function<void()> m_click;
};

} // namespace tk
