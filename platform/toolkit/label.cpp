#include "platform/toolkit/label.h"

#include "platform/toolkit/container.h"
#include "platform/toolkit/pressable.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace tk {

namespace {

constexpr QChar Ellipsis(0x2026);

// The lines `text` takes in `width` pixels of `font`, broken between words where it can; empty
// when it takes more than `maxLines`.
QStringList wrapped(const QString &text, const QFont &font, qreal width, int maxLines)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        if (lines.size() == maxLines) {
            lines.clear();
            break;
        }
        lines << text.mid(line.textStart(), line.textLength());
    }
    layout.endLayout();
    // A space where a line was broken is not shown.
    for (QString &line : lines)
        line = line.trimmed();
    return lines;
}

// Whether every line is whole in `width` (a single character wider than the box is not).
bool within(const QStringList &lines, const QFont &font, qreal width)
{
    const QFontMetricsF metrics(font);
    return !lines.isEmpty() && std::all_of(lines.begin(), lines.end(), [&](const QString &line) {
        return metrics.horizontalAdvance(line) <= width + 0.5;
    });
}

} // namespace

FittedText fitCaption(const QString &text, const QFont &font, const QSize &box, int maxLines)
{
    FittedText fitted;
    fitted.font = font;
    if (text.isEmpty() || box.isEmpty() || maxLines < 1) {
        fitted.lines << text;
        return fitted;
    }
    const qreal width = box.width();
    QStringList lines = wrapped(text, font, width, 1);
    if (within(lines, font, width)) {
        fitted.lines = lines;
        return fitted;
    }
    // More than one line: each must fit the box's height, so the font gives up a little of
    // its size rather than the text its letters.
    // Lines are drawn a whole number of pixels apart; a font's rounded metrics do not shrink
    // exactly with its size, hence the steps down.
    const auto linesFit = [&](const QFont &candidate) {
        return maxLines * std::ceil(QFontMetricsF(candidate).height()) <= box.height();
    };
    double scale = std::clamp(box.height() / (maxLines * QFontMetricsF(font).height()), FittedText::MinFitScale, 1.0);
    if (scale < 1.0)
        fitted.font.setPointSizeF(font.pointSizeF() * scale);
    while (!linesFit(fitted.font) && scale > FittedText::MinFitScale) {
        scale = std::max(FittedText::MinFitScale, scale - 0.02);
        fitted.font.setPointSizeF(font.pointSizeF() * scale);
    }
    lines = wrapped(text, fitted.font, width, maxLines);
    if (within(lines, fitted.font, width)) {
        fitted.lines = lines;
        return fitted;
    }
    // The most characters kept, half from the start and half from the end, that still fit.
    fitted.elided = true;
    const auto shortened = [&](qsizetype kept) {
        return text.left((kept + 1) / 2) + Ellipsis + text.right(kept / 2);
    };
    qsizetype fits = 0;
    qsizetype tooMany = text.size();
    while (tooMany - fits > 1) {
        const qsizetype kept = (fits + tooMany) / 2;
        if (within(wrapped(shortened(kept), fitted.font, width, maxLines), fitted.font, width))
            fits = kept;
        else
            tooMany = kept;
    }
    fitted.lines = wrapped(shortened(fits), fitted.font, width, maxLines);
    if (fitted.lines.isEmpty())
        fitted.lines << QString(Ellipsis);
    return fitted;
}

class Label::Widget : public QLabel, public Pressable {
public:
    explicit Widget(Label &owner) : m_owner(owner) {}

    int maxLines = 0;

    // The caption as fitted to the box as it is now (a hidden label gets its size late).
    const FittedText &fitted()
    {
        const QSize box = contentsRect().size();
        if (m_fittedText != text() || m_fittedFont != font() || m_fittedBox != box || m_fittedLines != maxLines) {
            m_fittedText = text();
            m_fittedFont = font();
            m_fittedBox = box;
            m_fittedLines = maxLines;
            m_fitted = fitCaption(m_fittedText, m_fittedFont, box, maxLines);
        }
        return m_fitted;
    }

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
        if (maxLines == 0) {
            QLabel::paintEvent(event);
        } else {
            const FittedText &shown = fitted();
            QPainter painter(this);
            painter.setFont(shown.font);
            painter.setPen(palette().color(foregroundRole()));
            const QRect area = contentsRect();
            const int step = int(std::ceil(QFontMetricsF(shown.font).height()));
            const Qt::Alignment horizontal = alignment() & Qt::AlignHorizontal_Mask;
            int top = area.top();
            for (const QString &line : shown.lines) {
                painter.drawText(QRect(area.left(), top, area.width(), step), int(horizontal | Qt::AlignTop), line);
                top += step;
            }
        }
        paintFocus(*this);
    }

private:
    Label &m_owner;
    QString m_fittedText;
    QFont m_fittedFont;
    QSize m_fittedBox;
    int m_fittedLines = 0;
    FittedText m_fitted;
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
    if (m_label->maxLines > 0)
        m_label->setToolTip(caption);
    if (m_autoSize)
        fitText();
}

void Label::setFitted(int maxLines)
{
    m_label->maxLines = std::max(0, maxLines);
    m_label->setToolTip(maxLines > 0 ? caption() : QString());
    m_label->update();
}

QStringList Label::shownLines() const
{
    return m_label->maxLines > 0 ? m_label->fitted().lines : QStringList(caption());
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
