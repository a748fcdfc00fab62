#include "platform/toolkit/commandbutton.h"

#include <QPushButton>

namespace tk {

CommandButton::CommandButton(Container &container, const QString &name, int index)
    : Control(container, name, index, new QPushButton), m_button(static_cast<QPushButton *>(widget()))
{
    m_button->setAutoDefault(false);
    QObject::connect(m_button, &QPushButton::clicked, m_button, [this] { raise(m_click); });
    addProperty(QStringLiteral("Caption"), [this] { return caption(); },
                [this](const QVariant &v) { setCaption(v.toString()); });
}

QString CommandButton::caption() const
{
    return m_button->text();
}

void CommandButton::setCaption(const QString &caption)
{
    // A "&" in a design caption marks the access key, as in Qt.
    m_button->setText(caption);
}

void CommandButton::setFocus()
{
    m_button->setFocus(Qt::OtherFocusReason);
}

void CommandButton::click()
{
    raise(m_click);
}

} // namespace tk
