#pragma once

#include "platform/toolkit/control.h"

class QProgressBar;

namespace tk {

// A progress bar from Min to Max (0 to 100 unless set). Its value is a real number; a value
// outside Min..Max raises error 380 and leaves the bar as it was.
class ProgressBar : public Control {
public:
    ProgressBar(Container &container, const QString &name, int index = -1);

    float value() const { return m_value; }
    void setValue(float value);
    float min() const { return m_min; }
    float max() const { return m_max; }
    // Min must stay below Max (error 380 otherwise); the value is kept within them.
    void setRange(float min, float max);

private:
    void show();

    QProgressBar *m_bar;
    float m_value = 0;
    float m_min = 0;
    float m_max = 100;
};

} // namespace tk
