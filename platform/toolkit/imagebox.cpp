#include "platform/toolkit/imagebox.h"

#include "platform/toolkit/container.h"

#include <QAccessibleWidget>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>
#include <cmath>

namespace tk {

class ImageBox::Widget : public QWidget {
public:
    explicit Widget(ImageBox &owner) : m_owner(owner) {}

    bool border = false;

    bool clickable() const { return bool(m_owner.m_click); }
    void press() { m_owner.raise(m_owner.m_click); }

    static QAccessibleInterface *accessible(const QString &, QObject *object);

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
            painter.drawRect(rect().adjusted(0, 0, -1, -1));
        }
    }

    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_owner.raise(m_owner.m_click);
    }

private:
    ImageBox &m_owner;
};

// What assistive technologies see of an image box: its file name, and, when it handles
// clicks, a button with the "press" action that clicks it.
class AccessibleImageBox : public QAccessibleWidget {
public:
    explicit AccessibleImageBox(QWidget *widget) : QAccessibleWidget(widget, QAccessible::Graphic) {}

    QAccessible::Role role() const override
    {
        return box()->clickable() ? QAccessible::Button : QAccessible::Graphic;
    }

    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        if (box()->clickable())
            names.prepend(pressAction());
        return names;
    }

    void doAction(const QString &actionName) override
    {
        if (actionName == pressAction() && box()->clickable())
            box()->press();
        else
            QAccessibleWidget::doAction(actionName);
    }

private:
    ImageBox::Widget *box() const { return static_cast<ImageBox::Widget *>(widget()); }
};

QAccessibleInterface *ImageBox::Widget::accessible(const QString &, QObject *object)
{
    if (auto *box = dynamic_cast<ImageBox::Widget *>(object))
        return new AccessibleImageBox(box);
    return nullptr;
}

ImageBox::ImageBox(Container &container, const QString &name, int index)
    : Control(container, name, index, new Widget(*this), Shape::Box, Text::None),
      m_box(static_cast<Widget *>(widget()))
{
    static const bool accessibleInstalled = [] {
        QAccessible::installFactory(&Widget::accessible);
        return true;
    }();
    Q_UNUSED(accessibleInstalled);
    addProperty(QStringLiteral("Stretch"), [this] { return m_stretch; },
                [this](const QVariant &v) { setStretch(v.toBool()); });
    addProperty(QStringLiteral("Picture"), [this] { return QVariant::fromValue(m_picture); },
                [this](const QVariant &v) { setPicture(v.value<Picture>()); });
}

void ImageBox::setPicture(const Picture &picture)
{
    m_picture = picture;
    m_box->setAccessibleName(picture.isNull() ? QString() : QFileInfo(picture.filePath()).fileName());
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
    return m_box->size();
}

void ImageBox::setBorder(bool single)
{
    m_box->border = single;
    m_box->update();
}

void ImageBox::fitPicture()
{
    if (m_picture.isNull())
        return;
    const Container &c = container();
    const QSize own = m_picture.size();
    setGeometry(left(), top(), c.pixelsToUnitsX(own.width()), c.pixelsToUnitsY(own.height()));
}

} // namespace tk
