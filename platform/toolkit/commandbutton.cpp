#include "platform/toolkit/commandbutton.h"

#include "platform/toolkit/appearance.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>

namespace tk {

namespace {

// A focused button is pressed by Space (the toolkit's own) and by Enter, and shows its focus
// plainly on the designs' coloured backgrounds.
class Button : public QPushButton {
protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            event->accept();
            click();
            return;
        }
        QPushButton::keyPressEvent(event);
    }

    void paintEvent(QPaintEvent *event) override
    {
        QPushButton::paintEvent(event);
        if (hasFocus()) {
            QPainter painter(this);
            drawFocusOutline(painter, rect());
        }
    }
};

} // namespace

CommandButton::CommandButton(Container &container, const QString &name, int index)
    : Control(container, name, index, new Button), m_button(static_cast<QPushButton *>(widget()))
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
