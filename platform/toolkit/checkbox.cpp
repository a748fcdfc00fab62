#include "platform/toolkit/checkbox.h"

#include "platform/toolkit/error.h"

#include <QCheckBox>

namespace tk {

// A click moves between ticked and cleared only; greyed is set by the program.
class CheckBox::Widget : public QCheckBox {
protected:
    void nextCheckState() override
    {
        setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
};

CheckBox::CheckBox(Container &container, const QString &name, int index)
    : Control(container, name, index, new Widget), m_box(static_cast<Widget *>(widget()))
{
    QObject::connect(m_box, &QCheckBox::stateChanged, m_box, [this] { raise(m_click); });
    addProperty(QStringLiteral("Caption"), [this] { return caption(); },
                [this](const QVariant &v) { setCaption(v.toString()); });
    addProperty(QStringLiteral("Value"), [this] { return value(); },
                [this](const QVariant &v) { setValue(int(toNumber(v))); });
}

QString CheckBox::caption() const
{
    return m_box->text();
}

void CheckBox::setCaption(const QString &caption)
{
    m_box->setText(caption);
}

int CheckBox::value() const
{
    switch (m_box->checkState()) {
    case Qt::Checked:
        return 1;
    case Qt::PartiallyChecked:
        return 2;
    default:
        return 0;
    }
}

void CheckBox::setValue(int value)
{
    if (value < 0 || value > 2)
        throw Error(380, QStringLiteral("Valeur de propriété non valide"));
    m_box->setCheckState(value == 1 ? Qt::Checked : value == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
}

} // namespace tk
