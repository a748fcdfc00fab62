#pragma once

#include <QAccessible>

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
};

} // namespace tk
