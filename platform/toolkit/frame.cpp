/*
 * Backs a control that is also a container with one group box, which shows the caption and is
 * handed out as the container widget.
 */
#include "platform/toolkit/frame.h"

#include "platform/toolkit/window.h"

#include <QGroupBox>

namespace tk {

Frame::Frame(Container &container, const QString &name, int index)
    : Control(container, name, index, new QGroupBox), m_box(static_cast<QGroupBox *>(widget()))
{
    m_box->setFlat(false);
    addProperty(QStringLiteral("Caption"), [this] { return caption(); },
                [this](const QVariant &v) { setCaption(v.toString()); });
}

QString Frame::caption() const
{
    return m_box->title();
}

void Frame::setCaption(const QString &caption)
{
    m_box->setTitle(caption);
}

QWidget *Frame::containerWidget() const
{
    return m_box;
}

int Frame::twipsPerPixel() const
{
    // Asks the container around the frame, so a frame nested in another passes the question
    // outward.
    return Control::container().twipsPerPixel();
}

} // namespace tk
