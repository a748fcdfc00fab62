#pragma once

#include "platform/toolkit/control.h"

#include <functional>

class QTimer;

namespace tk {

// A timer: raises its tick every Interval milliseconds while it is enabled and its interval
// is above 0. It is not seen on screen and has no size (Width and Height are read-only).
// It stops when its window is unloaded, since the window's controls go with it.
class Timer : public Control {
public:
    Timer(Container &container, const QString &name, int index = -1);
    ~Timer() override;

    int interval() const { return m_interval; }
    // 0 stops the ticks; a negative interval raises error 380.
    void setInterval(int milliseconds);
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);

    // Runs the tick handler, as the timer does when its interval has passed.
    void tick();
    void onTimer(std::function<void()> handler) { m_tick = std::move(handler); }

private:
    void restart();

    QTimer *m_timer;
    int m_interval = 0;
    bool m_enabled = true;
    std::function<void()> m_tick;
};

} // namespace tk
