#pragma once

#include <QAccessible>

class QKeyEvent;
class QPainter;
class QWidget;

namespace tk {

// A widget that a click acts on without being a button: a picture, a caption. While it
// handles clicks, assistive technologies see a button offering the "press" action, so a
// person using a screen reader (or a test driving the accessibility bus) acts on it as a
// click does, from the event loop as a button's click; otherwise they see it in its resting
// role. Its accessible name is the widget's own.
class Pressable {
public:
    Pressable();
    virtual ~Pressable() = default;

    virtual bool pressable() const = 0;
    virtual void press() = 0;
    virtual QAccessible::Role restingRole() const = 0;

    // A widget that handles clicks takes the focus (by Tab and by a click) as a button does.
    void takeFocusWhenPressable(QWidget &widget) const;

protected:
    // Enter and Space press a focused one, as they press a button; true when the key did.
    bool pressByKey(QKeyEvent &event);
    // Its focus outline, once the widget has painted itself.
    static void paintFocus(QWidget &widget);
};

} // namespace tk
