/*
 * Lets widgets that handle clicks behave as buttons for the keyboard and for assistive
 * technologies. The first Pressable built installs a factory in Qt, which offers an
 * AccessiblePressable for an object that is both a QWidget and a Pressable. That interface asks
 * pressable() again at each query, so its role and actions follow the widget's current state.
 */
#include "platform/toolkit/pressable.h"

#include "platform/toolkit/appearance.h"

#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QPainter>
#include <QWidget>

namespace tk {

namespace {

class AccessiblePressable : public QAccessibleWidget {
public:
    AccessiblePressable(QWidget *widget, Pressable &pressable)
        : QAccessibleWidget(widget, pressable.restingRole()), m_pressable(pressable)
    {
    }

    QAccessible::Role role() const override
    {
        return m_pressable.pressable() ? QAccessible::Button : m_pressable.restingRole();
    }

    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        if (m_pressable.pressable())
            names.prepend(pressAction());
        return names;
    }

    // The queued call has the widget as its context, so Qt drops it if the widget is destroyed
    // first; the Pressable is part of that same object.
    void doAction(const QString &actionName) override
    {
        // Pressed later, from the event loop, as a button's animated click is: an action that
        // opens a modal dialog must not hold the assistive technology's call until it closes.
        if (actionName == pressAction() && m_pressable.pressable())
            QMetaObject::invokeMethod(
                widget(), [pressable = &m_pressable] { pressable->press(); }, Qt::QueuedConnection);
        else
            QAccessibleWidget::doAction(actionName);
    }

private:
    Pressable &m_pressable;
};

QAccessibleInterface *accessible(const QString &, QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    // Pressable is not a QObject, so qobject_cast cannot find it; dynamic_cast crosses from one
    // base of the object to the other.
    auto *pressable = dynamic_cast<Pressable *>(object);
    if (widget && pressable)
        return new AccessiblePressable(widget, *pressable);
    // Null leaves the object to Qt's other factories.
    return nullptr;
}

} // namespace

bool Pressable::pressByKey(QKeyEvent &event)
{
    const int key = event.key();
    const bool pressKey = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
    // The Enter of the numeric keypad arrives with KeypadModifier, which is therefore ignored.
    // With Shift, Ctrl or Alt held, the event is left unaccepted for the caller to handle.
    if (!pressKey || (event.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier || !pressable())
        return false;
    event.accept();
    press();
    return true;
}

void Pressable::paintFocus(QWidget &widget)
{
    if (!widget.hasFocus())
        return;
    QPainter painter(&widget);
    drawFocusOutline(painter, widget.rect());
}

void Pressable::takeFocusWhenPressable(QWidget &widget) const
{
    widget.setFocusPolicy(pressable() ? Qt::StrongFocus : Qt::NoFocus);
}

Pressable::Pressable()
{
    // The static's initialiser runs once, however many objects are built, so the factory is not
    // installed again.
    static const bool installed = [] {
        QAccessible::installFactory(&accessible);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace tk
