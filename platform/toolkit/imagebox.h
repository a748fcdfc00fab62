#pragma once

#include "platform/toolkit/control.h"
#include "platform/pictures/picture.h"

#include <functional>

namespace tk {

// An image box: shows a picture, stretched to fill the box (proportions not kept) or, with
// stretching off, at the picture's own size, the box taking that size. It has no font.
class ImageBox : public Control {
public:
    ImageBox(Container &container, const QString &name, int index = -1);

    const Picture &picture() const { return m_picture; }
    void setPicture(const Picture &picture);
    void clearPicture() { setPicture(Picture()); }

    bool stretch() const { return m_stretch; }
    void setStretch(bool stretch);

    // The box's size in device pixels on screen (twice its size in each direction on a screen
    // scaled by 2): the size at which its picture is worth decoding.
    QSize shownPixels() const;

    void setBorder(bool single);

    // A box with a click handler is a button to assistive technologies, whose "press"
    // action runs the handler as a click does.
    // It then takes the focus, and Enter or Space press it.
    void onClick(std::function<void()> handler);

    class Widget;

private:
    void fitPicture();

    Widget *m_box;
    Picture m_picture;
    bool m_stretch = false;
    std::function<void()> m_click;
};

} // namespace tk
