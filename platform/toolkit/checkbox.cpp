#include "platform/toolkit/checkbox.h"

#include "platform/toolkit/appearance.h"
#include "platform/toolkit/error.h"

#include <QApplication>
#include <QCheckBox>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace tk {

// QCheckBox draws its text on one line; the designs give some check boxes a box two lines
// high whose caption wraps beside the indicator, as a label's does. The indicator is drawn
// by the style, so the look stays that of the platform.
class CheckBox::Widget : public QCheckBox {
protected:
    // A click moves between ticked and cleared only; greyed is set by the program.
    void nextCheckState() override
    {
        setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }

    // The whole box answers clicks, wrapped lines included (the style's click area is
    // measured on one line of text).
    bool hitButton(const QPoint &pos) const override { return rect().contains(pos); }

    void paintEvent(QPaintEvent *) override
    {
        QStylePainter painter(this);
        QStyleOptionButton option;
        initStyleOption(&option);

        // The box's colours are for its background and caption; the square and its tick keep
        // the desktop's colours so that a tick stays readable on any background.
        QStyleOptionButton indicator = option;
        indicator.rect = style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, this);
        indicator.palette = QApplication::palette(this);
        painter.drawPrimitive(QStyle::PE_IndicatorCheckBox, indicator);

        const int spacing = style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &option, this);
        QRect textArea = option.rect;
        textArea.setLeft(indicator.rect.right() + 1 + spacing);
        int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap;
        flags |= style()->styleHint(QStyle::SH_UnderlineShortcut, &option, this) ? Qt::TextShowMnemonic
                                                                               : Qt::TextHideMnemonic;
        style()->drawItemText(&painter, textArea, flags, option.palette, isEnabled(), text(),
                              QPalette::WindowText);

        // Around the whole box: the style's thin focus frame hardly shows on the designs' colours.
        if (hasFocus())
            drawFocusOutline(painter, rect());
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
