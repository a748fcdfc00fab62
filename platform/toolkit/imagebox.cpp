/*
 * Draws a picture in a widget that can also act as a button. The control holds the picture, the
 * stretch flag and the click handler; its widget reads them through a reference to its owner
 * whenever it paints or is pressed, so the setters store the value and ask for a repaint. With
 * stretching off, a new picture also resizes the box.
 */
#include "platform/toolkit/imagebox.h"

#include "platform/toolkit/container.h"
#include "platform/files/filenames.h"
#include "platform/toolkit/pressable.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>
#include <cmath>

namespace tk {

class ImageBox::Widget : public QWidget, public Pressable {
public:
    explicit Widget(ImageBox &owner) : m_owner(owner) {}

    bool border = false;

    bool pressable() const override { return bool(m_owner.m_click); }
    void press() override { m_owner.raise(m_owner.m_click); }
    QAccessible::Role restingRole() const override { return QAccessible::Graphic; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const QImage image = m_owner.m_picture.image();
        if (!image.isNull()) {
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            if (m_owner.m_stretch)
                painter.drawImage(rect(), image);
            else
                painter.drawImage(QRect(QPoint(0, 0), m_owner.m_picture.size()), image);
        }
        if (border) {
            painter.setPen(palette().color(QPalette::Dark));
            // An outline one pixel wide reaches one pixel past its rectangle: in a box 100 wide
            // the right edge must be drawn at 99 to be seen.
            painter.drawRect(rect().adjusted(0, 0, -1, -1));
        }
        // Ended first because a widget takes one active painter at a time, and paintFocus is given
        // the widget, not this painter.
        painter.end();
        paintFocus(*this);
    }

    void keyPressEvent(QKeyEvent *event) override
    {
        if (!pressByKey(*event))
            QWidget::keyPressEvent(event);
    }

    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // The release must fall inside the box, so dragging off it before letting go cancels the
        // click.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            press();
    }

private:
    ImageBox &m_owner;
};

ImageBox::ImageBox(Container &container, const QString &name, int index)
    : Control(container, name, index, new Widget(*this), Shape::Box, Text::None),
      m_box(static_cast<Widget *>(widget()))
{
    addProperty(QStringLiteral("Stretch"), [this] { return m_stretch; },
                [this](const QVariant &v) { setStretch(v.toBool()); });
    addProperty(QStringLiteral("Picture"), [this] { return QVariant::fromValue(m_picture); },
                [this](const QVariant &v) { setPicture(v.value<Picture>()); });
}

void ImageBox::onClick(std::function<void()> handler)
{
    m_click = std::move(handler);
    // Comes after the handler is stored, since pressable() answers from it.
    m_box->takeFocusWhenPressable(*m_box);
}

void ImageBox::setPicture(const Picture &picture)
{
    m_picture = picture;
    m_box->setAccessibleName(picture.isNull() ? QString() : displayName(QFileInfo(picture.filePath()).fileName()));
    if (!m_stretch)
        fitPicture();
    m_box->update();
}

void ImageBox::setStretch(bool stretch)
{
    m_stretch = stretch;
    if (!m_stretch)
        fitPicture();
    m_box->update();
}

QSize ImageBox::shownPixels() const
{
    // A screen of several device pixels per pixel shows that many more of the picture.
    const qreal ratio = m_box->devicePixelRatioF();
    // Rounded to the nearest pixel: 101 wide at a ratio of 1.5 is 151.5, giving 152.
    return QSize(int(std::lround(m_box->width() * ratio)), int(std::lround(m_box->height() * ratio)));
}

void ImageBox::setBorder(bool single)
{
    m_box->border = single;
    m_box->update();
}

void ImageBox::fitPicture()
{
    // Without a picture there is no size to take, so the box keeps its own.
    if (m_picture.isNull())
        return;
    const Container &c = container();
    const QSize own = m_picture.size();
    setGeometry(left(), top(), c.pixelsToUnitsX(own.width()), c.pixelsToUnitsY(own.height()));
}

} // namespace tk
