#pragma once

#include "platform/toolkit/control.h"

#include <QFont>
#include <QStringList>

#include <functional>

namespace tk {

// How a text is shown whole in a box of at most `maxLines` lines: broken between words where
// it can and anywhere else where it must, in a font made smaller (down to MinFitScale of its
// size) when that many lines of it do not fit the box's height, and, when it still does not fit,
// with the middle of the text given up for "…" (its start and end are what tell names apart).
struct FittedText {
    static constexpr double MinFitScale = 0.75;
    QStringList lines;
    QFont font;
    bool elided = false;
};
FittedText fitCaption(const QString &text, const QFont &font, const QSize &box, int maxLines);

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
    // Shows the caption whole within `maxLines` lines of the box (fitCaption()), the full caption
    // as tooltip; 0 goes back to plain word wrapping.
    void setFitted(int maxLines);
    // The lines shown when the caption is fitted.
    QStringList shownLines() const;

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
