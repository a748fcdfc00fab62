/*
 * Entries live in the Qt combo box itself, so selection and text are read straight from it and no
 * second copy has to be kept in step. A choice by the person and an assignment by the program meet
 * in the same click handler. Placement replaces the base's: a font change in the widget calls back
 * into its owner, which measures the height anew.
 */
#include "platform/toolkit/combobox.h"

#include "platform/toolkit/container.h"
#include "platform/toolkit/error.h"

#include <QComboBox>
#include <QEvent>
#include <cmath>

namespace tk {

// Takes its height from its font again whenever the font changes.
class ComboBox::Widget : public QComboBox {
public:
    explicit Widget(ComboBox &owner) : m_owner(owner) {}

protected:
    void changeEvent(QEvent *event) override
    {
        QComboBox::changeEvent(event);
        if (event->type() == QEvent::FontChange)
            m_owner.placeWidget();
    }

private:
    ComboBox &m_owner;
};

ComboBox::ComboBox(Container &container, const QString &name, int index)
    : Control(container, name, index, new Widget(*this)), m_combo(static_cast<Widget *>(widget()))
{
    m_combo->setEditable(false);
    m_combo->setCurrentIndex(-1);
    QObject::connect(m_combo, &QComboBox::activated, m_combo, [this] { raise(m_click); });
    // Registered after the base's own Height and under the same key, so this entry replaces it. It
    // has no setter, which makes writing it by name fail, and it converts the widget's real pixel
    // height back to container units.
    addProperty(QStringLiteral("Height"), [this] { return Control::container().pixelsToUnitsY(m_combo->height()); });
    addProperty(QStringLiteral("Text"), [this] { return text(); });
    addProperty(QStringLiteral("ListCount"), [this] { return listCount(); });
    addProperty(QStringLiteral("ListIndex"), [this] { return listIndex(); },
                [this](const QVariant &v) { setListIndex(int(toNumber(v))); });
}

void ComboBox::addItem(const QString &text)
{
    m_combo->addItem(text);
    // Adding the first entry must not select it: nothing is selected until chosen.
    if (m_combo->count() == 1)
        m_combo->setCurrentIndex(-1);
}

int ComboBox::listCount() const
{
    return m_combo->count();
}

QString ComboBox::list(int i) const
{
    return i >= 0 && i < m_combo->count() ? m_combo->itemText(i) : QString();
}

int ComboBox::listIndex() const
{
    return m_combo->currentIndex();
}

void ComboBox::setListIndex(int index)
{
    if (index < -1 || index >= m_combo->count())
        throw Error(380, QStringLiteral("Valeur de propriété non valide"));
    // Qt emits activated only for a choice by the person, so the click is raised by hand below,
    // even when the index stays the same.
    m_combo->setCurrentIndex(index);
    raise(m_click);
}

QString ComboBox::text() const
{
    return m_combo->currentIndex() < 0 ? QString() : m_combo->currentText();
}

void ComboBox::placeWidget()
{
    // Left, Top and Width as given; the height is the one the font needs.
    const Container &c = Control::container();
    const int x = int(std::lround(c.unitsToPixelsX(left())));
    const int y = int(std::lround(c.unitsToPixelsY(top())));
    // The right edge is rounded rather than the width, as in the base, so that adjoining controls
    // meet on the same pixel.
    const int right = int(std::lround(c.unitsToPixelsX(left() + width())));
    m_combo->setGeometry(x, y, std::max(0, right - x), m_combo->sizeHint().height());
}

} // namespace tk
