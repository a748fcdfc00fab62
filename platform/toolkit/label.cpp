#include "platform/toolkit/label.h"

#include "platform/toolkit/container.h"
#include "platform/toolkit/pressable.h"

#include <QLabel>
#include <QKeyEvent>
#include <QMouseEvent>

namespace tk {

class Label::Widget : public QLabel, public Pressable {
public:
    explicit Widget(Label &owner) : m_owner(owner) {}

    bool pressable() const override { return bool(m_owner.m_click); }
    void press() override { m_owner.raise(m_owner.m_click); }
    QAccessible::Role restingRole() const override { return QAccessible::StaticText; }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            press();
    }

    void keyPressEvent(QKeyEvent *event) override
    {
        if (!pressByKey(*event))
            QLabel::keyPressEvent(event);
    }

    void paintEvent(QPaintEvent *event) override
    {
        QLabel::paintEvent(event);
        paintFocus(*this);
    }

private:
    Label &m_owner;
};

Label::Label(Container &container, const QString &name, int index)
    : Control(container, name, index, new Widget(*this)), m_label(static_cast<Widget *>(widget()))
{
    m_label->setWordWrap(true);
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_label->setTextFormat(Qt::PlainText);
    addProperty(QStringLiteral("Caption"), [this] { return caption(); },
                [this](const QVariant &v) { setCaption(v.toString()); });
}

void Label::onClick(std::function<void()> handler)
{
    m_click = std::move(handler);
    m_label->takeFocusWhenPressable(*m_label);
}

QString Label::caption() const
{
    return m_label->text();
}

void Label::setCaption(const QString &caption)
{
    m_label->setText(caption);
    m_label->setAccessibleName(caption);
    if (m_autoSize)
        fitText();
}

void Label::setAlignment(Alignment alignment)
{
    const Qt::Alignment horizontal = alignment == Alignment::Center ? Qt::AlignHCenter
                                   : alignment == Alignment::Right  ? Qt::AlignRight
                                                                     : Qt::AlignLeft;
    m_label->setAlignment(horizontal | Qt::AlignTop);
}

void Label::setAutoSize(bool autoSize)
{
    m_autoSize = autoSize;
    m_label->setWordWrap(!autoSize);
    if (autoSize)
        fitText();
}

void Label::setTransparent(bool transparent)
{
    m_label->setAutoFillBackground(!transparent);
}

void Label::fitText()
{
    const QSize text = m_label->sizeHint();
    const Container &c = container();
    const double width = c.pixelsToUnitsX(text.width());
    // A centred label grows or shrinks about its centre, a left-aligned one from its left edge
    // and a right-aligned one from its right edge.
    double left = Control::left();
    if (m_label->alignment() & Qt::AlignHCenter)
        left += (Control::width() - width) / 2;
    else if (m_label->alignment() & Qt::AlignRight)
        left += Control::width() - width;
    Control::setGeometry(left, top(), width, c.pixelsToUnitsY(text.height()));
}

} // namespace tk
