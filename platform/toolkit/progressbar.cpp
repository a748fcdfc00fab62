/*
 * Shows a float between Min and Max on a QProgressBar whose own range stays fixed at 0 to Steps.
 * The setters check and store the floats, then show() converts the value to steps; the properties
 * go through the same setters and so obey the same checks.
 */
#include "platform/toolkit/progressbar.h"

#include "platform/toolkit/error.h"

#include <QProgressBar>
#include <cmath>

namespace tk {

namespace {

// The widget counts in thousandths of the range, so fractional values still move the bar.
constexpr int Steps = 1000;

} // namespace

ProgressBar::ProgressBar(Container &container, const QString &name, int index)
    : Control(container, name, index, new QProgressBar, Shape::Box, Text::None),
      m_bar(static_cast<QProgressBar *>(widget()))
{
    m_bar->setRange(0, Steps);
    m_bar->setTextVisible(false);
    addProperty(QStringLiteral("Value"), [this] { return m_value; },
                [this](const QVariant &v) { setValue(float(toNumber(v))); });
    // Min is checked against the current Max: going from 0..100 to 200..300 needs Max set first.
    addProperty(QStringLiteral("Min"), [this] { return m_min; },
                [this](const QVariant &v) { setRange(float(toNumber(v)), m_max); });
    addProperty(QStringLiteral("Max"), [this] { return m_max; },
                [this](const QVariant &v) { setRange(m_min, float(toNumber(v))); });
    show();
}

void ProgressBar::setValue(float value)
{
    // The negated form also refuses NaN, for which both comparisons are false.
    if (!(value >= m_min && value <= m_max))
        throw Error(380, QStringLiteral("Valeur de propriété non valide"));
    m_value = value;
    show();
}

void ProgressBar::setRange(float min, float max)
{
    if (!(min < max))
        throw Error(380, QStringLiteral("Valeur de propriété non valide"));
    m_min = min;
    m_max = max;
    // A value of 80 becomes 50 when the range shrinks to 0..50.
    m_value = std::clamp(m_value, m_min, m_max);
    show();
}

void ProgressBar::show()
{
    // Min below Max keeps the divisor above zero. A value of 25 in 0..200 gives 0.125, shown as
    // step 125.
    const double part = (double(m_value) - m_min) / (double(m_max) - m_min);
    m_bar->setValue(int(std::lround(part * Steps)));
    m_bar->setAccessibleDescription(QString::number(double(m_value)));
}

} // namespace tk
