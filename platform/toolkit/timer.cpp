/*
 * Drives a repeating tick from a QTimer owned by a hidden widget. Both setters store their value
 * and then call restart, so the QTimer follows the two fields together; a timeout runs tick, which
 * passes the stored handler to raise.
 */
#include "platform/toolkit/timer.h"

#include "platform/toolkit/error.h"

#include <QTimer>
#include <QWidget>

namespace tk {

Timer::Timer(Container &container, const QString &name, int index)
    : Control(container, name, index, new QWidget, Shape::Box, Text::None), m_timer(new QTimer(widget()))
{
    widget()->hide();
    QObject::connect(m_timer, &QTimer::timeout, widget(), [this] { tick(); });
    addProperty(QStringLiteral("Width"), [this] { return width(); });
    addProperty(QStringLiteral("Height"), [this] { return height(); });
    addProperty(QStringLiteral("Interval"), [this] { return m_interval; },
                [this](const QVariant &v) { setInterval(int(toNumber(v))); });
    addProperty(QStringLiteral("Enabled"), [this] { return m_enabled; },
                [this](const QVariant &v) { setEnabled(v.toBool()); });
}

Timer::~Timer()
{
    // The QTimer belongs to the widget and can outlast m_tick, so it is stopped before the members
    // go.
    m_timer->stop();
}

void Timer::setInterval(int milliseconds)
{
    if (milliseconds < 0)
        throw Error(380, QStringLiteral("Valeur de propriété non valide"));
    m_interval = milliseconds;
    restart();
}

void Timer::setEnabled(bool enabled)
{
    m_enabled = enabled;
    restart();
}

void Timer::restart()
{
    // Starting a running QTimer begins a full interval again: setting 1000 ms at 600 ms puts the
    // tick at 1600.
    if (m_enabled && m_interval > 0)
        m_timer->start(m_interval);
    else
        m_timer->stop();
}

void Timer::tick()
{
    // A copy runs, so a handler that unloads the timer's window does not destroy itself.
    const std::function<void()> handler = m_tick;
    raise(handler);
}

} // namespace tk
