/*
 * Each control keeps its geometry as unrounded numbers in container units and pushes it to its Qt
 * widget through one virtual placement step, which derived controls can replace. Access by name
 * goes through a table of getter and setter functions: the constructor fills in the common ones,
 * then derived constructors add theirs or replace them. Fonts, colours and visibility are not
 * stored here but read from and written to the widget. Event handlers leave through the window's
 * dispatch.
 */
#include "platform/toolkit/control.h"

#include "platform/pictures/fontfamily.h"
#include "platform/toolkit/appearance.h"
#include "platform/toolkit/container.h"
#include "platform/toolkit/error.h"
#include "platform/toolkit/window.h"

#include <QWidget>
#include <cmath>

namespace tk {

double toNumber(const QVariant &value)
{
    // Text that spells a number is accepted: "12" gives 12, while "abc" leaves ok false and raises
    // the error.
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok)
        throw Error(13, QStringLiteral("Type incompatible"));
    return number;
}

Control::Control(Container &container, const QString &name, int index, QWidget *widget, Shape shape,
                 Text text)
    : m_window(container.ownerWindow()),
      m_container(container),
      m_name(name),
      m_index(index),
      m_widget(widget),
      m_hasFont(text == Text::Font)
{
    // The container's widget becomes the Qt parent and so deletes this widget with itself; the
    // destructor here deletes nothing.
    m_widget->setParent(container.containerWidget());
    // A control on its own keeps its bare name; element 2 of an array called Option is named
    // "Option(2)".
    m_widget->setObjectName(index < 0 ? name : QStringLiteral("%1(%2)").arg(name).arg(index));
    m_widget->setAttribute(Qt::WA_AlwaysShowToolTips);

    addProperty(QStringLiteral("Name"), [this] { return m_name; });
    addProperty(QStringLiteral("Index"), [this] { return m_index; });
    addProperty(QStringLiteral("Visible"), [this] { return isVisible(); },
                [this](const QVariant &v) { setVisible(v.toBool()); });
    addProperty(QStringLiteral("ToolTipText"), [this] { return toolTipText(); },
                [this](const QVariant &v) { setToolTipText(v.toString()); });
    // A Line shape gets none of these four names, so asking for them raises the missing property
    // error unless the derived control adds them.
    if (shape == Shape::Box) {
        addProperty(QStringLiteral("Left"), [this] { return m_left; },
                    [this](const QVariant &v) { setLeft(toNumber(v)); });
        addProperty(QStringLiteral("Top"), [this] { return m_top; },
                    [this](const QVariant &v) { setTop(toNumber(v)); });
        addProperty(QStringLiteral("Width"), [this] { return m_width; },
                    [this](const QVariant &v) { setWidth(toNumber(v)); });
        addProperty(QStringLiteral("Height"), [this] { return m_height; },
                    [this](const QVariant &v) { setHeight(toNumber(v)); });
    }
    if (m_hasFont) {
        addProperty(QStringLiteral("FontSize"), [this] { return fontSize(); },
                    [this](const QVariant &v) { setFontSize(toNumber(v)); });
        addProperty(QStringLiteral("FontName"), [this] { return m_widget->font().family(); },
                    [this](const QVariant &v) {
                        // Changing a copy of the current font keeps the size and the other
                        // attributes as they were.
                        QFont font = m_widget->font();
                        font.setFamily(fontFamily(v.toString()));
                        m_widget->setFont(font);
                    });
        addProperty(QStringLiteral("FontBold"), [this] { return m_widget->font().bold(); },
                    [this](const QVariant &v) {
                        QFont font = m_widget->font();
                        font.setBold(v.toBool());
                        m_widget->setFont(font);
                    });
    }
}

Control::~Control() = default;

void Control::setLeft(double left)
{
    m_left = left;
    placeWidget();
}

void Control::setTop(double top)
{
    m_top = top;
    placeWidget();
}

void Control::setWidth(double width)
{
    if (width < 0)
        throw Error(380, QStringLiteral("Valeur de propriété non valide"));
    m_width = width;
    placeWidget();
}

void Control::setHeight(double height)
{
    if (height < 0)
        throw Error(380, QStringLiteral("Valeur de propriété non valide"));
    m_height = height;
    placeWidget();
}

void Control::setGeometry(double left, double top, double width, double height)
{
    m_left = left;
    m_top = top;
    // Negative sizes become 0 here, whereas setWidth and setHeight refuse them with error 380. All
    // four values are stored before the single placement, so the widget never passes through a
    // half-changed position.
    m_width = std::max(0.0, width);
    m_height = std::max(0.0, height);
    placeWidget();
}

void Control::placeWidget()
{
    const Container &c = m_container;
    const int x = int(std::lround(c.unitsToPixelsX(m_left)));
    const int y = int(std::lround(c.unitsToPixelsY(m_top)));
    // Edges are rounded, not sizes, so controls that touch in units also touch in pixels. With 1
    // twip per unit and 15 per pixel, left 7 and width 16 give edges 0.47 and 1.53, hence pixels 0
    // to 2; a neighbour at 23 starts on pixel 2. Rounding the width alone would give 1 and leave a
    // gap.
    const int right = int(std::lround(c.unitsToPixelsX(m_left + m_width)));
    const int bottom = int(std::lround(c.unitsToPixelsY(m_top + m_height)));
    m_widget->setGeometry(x, y, std::max(0, right - x), std::max(0, bottom - y));
}

bool Control::isVisible() const
{
    // isHidden() reads the widget's own state; QWidget::isVisible() would also be false while a
    // parent is not shown.
    return !m_widget->isHidden();
}

void Control::setVisible(bool visible)
{
    m_widget->setVisible(visible);
}

QString Control::toolTipText() const
{
    return m_widget->toolTip();
}

void Control::setToolTipText(const QString &text)
{
    m_widget->setToolTip(text);
}

void Control::setFont(const QString &designFamily, double pointSize, bool bold, bool italic)
{
    // Starts from a new font, so attributes not passed in go back to their defaults instead of
    // surviving from the previous font.
    QFont font(fontFamily(designFamily));
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    font.setItalic(italic);
    m_widget->setFont(font);
}

double Control::fontSize() const
{
    if (!m_hasFont)
        throw Error(ErrPropertyMissing, QStringLiteral("Propriété ou méthode non gérée par cet objet"));
    return m_widget->font().pointSizeF();
}

void Control::setFontSize(double pointSize)
{
    if (!m_hasFont)
        throw Error(ErrPropertyMissing, QStringLiteral("Propriété ou méthode non gérée par cet objet"));
    // Written as a negated comparison so that NaN, which compares false with everything, is
    // refused too.
    if (!(pointSize > 0) || pointSize > 2048)
        throw Error(380, QStringLiteral("Valeur de propriété non valide"));
    QFont font = m_widget->font();
    font.setPointSizeF(pointSize);
    m_widget->setFont(font);
}

void Control::setBackColor(quint32 bgr)
{
    QPalette palette = m_widget->palette();
    const QColor color = vbColor(bgr);
    // Kinds of widget differ in the palette role they paint their background with, so the colour
    // goes into all three.
    palette.setColor(QPalette::Window, color);
    palette.setColor(QPalette::Button, color);
    palette.setColor(QPalette::Base, color);
    m_widget->setPalette(palette);
    // Without this, a plain child widget would let its parent's background show through.
    m_widget->setAutoFillBackground(true);
}

void Control::setForeColor(quint32 bgr)
{
    QPalette palette = m_widget->palette();
    const QColor color = vbColor(bgr);
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::ButtonText, color);
    palette.setColor(QPalette::Text, color);
    m_widget->setPalette(palette);
}

void Control::addProperty(const QString &name, Getter getter, Setter setter)
{
    // Assignment rather than insertion: registering a name again, in any letter case, replaces the
    // earlier getter and setter. Derived constructors rely on this to redefine a base property.
    m_properties[name] = Property{std::move(getter), std::move(setter)};
}

bool Control::hasProperty(const QString &name) const
{
    return m_properties.count(name) != 0;
}

QVariant Control::property(const QString &name) const
{
    const auto it = m_properties.find(name);
    if (it == m_properties.end())
        throw Error(ErrPropertyMissing, QStringLiteral("Propriété ou méthode non gérée par cet objet"));
    return it->second.get();
}

void Control::setProperty(const QString &name, const QVariant &value)
{
    const auto it = m_properties.find(name);
    if (it == m_properties.end())
        throw Error(ErrPropertyMissing, QStringLiteral("Propriété ou méthode non gérée par cet objet"));
    // An empty function marks the property as read-only.
    if (!it->second.set)
        throw Error(ErrReadOnlyProperty, QStringLiteral("Propriété en lecture seule"));
    it->second.set(value);
}

void Control::raise(const std::function<void()> &handler) const
{
    // With no handler set the event is dropped, and the window is not involved.
    if (handler)
        m_window.dispatch(handler);
}

} // namespace tk
