// Texts shown whole in a box of a few lines: wrapped, then in a smaller font, then elided in
// their middle.
#include "platform/toolkit/label.h"
#include "platform/toolkit/window.h"
#include "platform/toolkit/forms.h"
#include "platform/toolkit/scriptedservices.h"
#include "tests/support/qstringprint.h"

#include <QFontMetricsF>
#include <QWidget>
#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr QChar Ellipsis(0x2026);

class TestWindow : public tk::Window {
public:
    explicit TestWindow(tk::Forms &forms) : Window(forms, QStringLiteral("Essai")) {}
    using Window::add;
};

QFont captionFont()
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSizeF(8);
    font.setBold(true);
    return font;
}

qreal advance(const QFont &font, const QString &text)
{
    return QFontMetricsF(font).horizontalAdvance(text);
}

// What every fitted text must be, whatever its length: at most its lines, each whole in the
// box; the text itself when not elided, its start and its end around "…" when elided.
void expectWhole(const QString &text, const tk::FittedText &fitted, const QSize &box, int maxLines)
{
    ASSERT_FALSE(fitted.lines.isEmpty());
    EXPECT_LE(fitted.lines.size(), maxLines);
    for (const QString &line : fitted.lines)
        EXPECT_LE(advance(fitted.font, line), box.width() + 0.5) << line.toStdString();
    EXPECT_GE(fitted.font.pointSizeF(), captionFont().pointSizeF() * tk::FittedText::MinFitScale - 0.01);
    const QString joined = fitted.lines.join(QString());
    if (!fitted.elided) {
        QString withoutSpaces = text;
        withoutSpaces.remove(QLatin1Char(' '));
        EXPECT_EQ(QString(joined).remove(QLatin1Char(' ')), withoutSpaces);
        return;
    }
    const qsizetype mark = joined.indexOf(Ellipsis);
    ASSERT_GE(mark, 0) << joined.toStdString();
    const QString head = joined.left(mark).remove(QLatin1Char(' '));
    const QString tail = joined.mid(mark + 1).remove(QLatin1Char(' '));
    QString withoutSpaces = text;
    withoutSpaces.remove(QLatin1Char(' '));
    EXPECT_TRUE(withoutSpaces.startsWith(head)) << joined.toStdString();
    EXPECT_TRUE(withoutSpaces.endsWith(tail)) << joined.toStdString();
    // As much of the start as of the end, give or take the spaces left out above.
    EXPECT_LE(std::abs(head.size() - tail.size()), 1 + text.count(QLatin1Char(' '))) << joined.toStdString();
}

} // namespace

TEST(FittedText, NamesAreShownWholeOnTwoLinesOrLoseTheirMiddle)
{
    const QFont font = captionFont();
    const QFontMetricsF metrics(font);
    // A cell's caption: as wide as "portrait-" with some room, two lines high.
    const QSize box(int(advance(font, QStringLiteral("portrait-exif"))), int(std::ceil(2 * metrics.height())) + 1);
    struct Row {
        const char *name;
        int lines;
        bool elided;
    };
    const Row rows[] = {
        {"a.jpg", 1, false},
        {"portrait-exif.jpg", 2, false},
        {"PORTRAIT-EXIF.JPG", 2, false},
        {"IMG_20230512.jpg", 2, false},
        {"vacances ete.jpg", 2, false},
        {"IMG_20230512_123456789_HDR_panorama_version_finale.jpg", 2, true},
        {"un nom de fichier beaucoup trop long pour deux lignes.jpg", 2, true},
        {"été à la montagne avec les cousins et les cousines.jpg", 2, true},
    };
    for (const Row &row : rows) {
        const QString name = QString::fromUtf8(row.name);
        SCOPED_TRACE(row.name);
        const tk::FittedText fitted = tk::fitCaption(name, font, box, 2);
        expectWhole(name, fitted, box, 2);
        EXPECT_EQ(fitted.lines.size(), row.lines) << fitted.lines.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(fitted.elided, row.elided);
        EXPECT_EQ(fitted.font.pointSizeF(), font.pointSizeF()) << "two lines fit the box at the font's size";
    }
    // Broken between words where the name has a place for it.
    EXPECT_EQ(tk::fitCaption(QStringLiteral("portrait-exif.jpg"), font, box, 2).lines,
              QStringList({QStringLiteral("portrait-"), QStringLiteral("exif.jpg")}));
}

TEST(FittedText, TwoLinesInABoxTooLowTakeASmallerFontDownToItsLimit)
{
    const QFont font = captionFont();
    const QFontMetricsF metrics(font);
    const int width = int(advance(font, QStringLiteral("portrait-exif")));
    const QString name = QStringLiteral("portrait-exif.jpg");
    // 1.7 lines: the font gives up some 15 % of its size.
    const QSize low(width, int(1.7 * metrics.height()));
    const tk::FittedText smaller = tk::fitCaption(name, font, low, 2);
    expectWhole(name, smaller, low, 2);
    EXPECT_LT(smaller.font.pointSizeF(), font.pointSizeF());
    EXPECT_LE(2 * std::ceil(QFontMetricsF(smaller.font).height()), low.height()) << "two whole lines";
    // One line's height: never below the limit, whatever the box.
    const QSize flat(width, int(metrics.height()));
    const tk::FittedText limited = tk::fitCaption(name, font, flat, 2);
    expectWhole(name, limited, flat, 2);
    EXPECT_NEAR(limited.font.pointSizeF(), font.pointSizeF() * tk::FittedText::MinFitScale, 0.01);
    // A name on one line keeps the font's size.
    EXPECT_EQ(tk::fitCaption(QStringLiteral("a.jpg"), font, low, 2).font.pointSizeF(), font.pointSizeF());
}

TEST(FittedText, APathOnOneLineLosesItsMiddle)
{
    const QFont font = captionFont();
    const QString path = QStringLiteral("/home/marie/Images/2023/Vacances en Bretagne/Jour 3");
    const QSize box(int(advance(font, path) / 2), int(QFontMetricsF(font).height()) + 2);
    const tk::FittedText fitted = tk::fitCaption(path, font, box, 1);
    expectWhole(path, fitted, box, 1);
    EXPECT_TRUE(fitted.elided);
    EXPECT_TRUE(fitted.lines.front().startsWith(QStringLiteral("/home/")));
    EXPECT_TRUE(fitted.lines.front().endsWith(QStringLiteral("Jour 3")));
}

TEST(FittedText, EmptyTextsAndEmptyBoxesGiveTheTextAsItIs)
{
    const QFont font = captionFont();
    EXPECT_EQ(tk::fitCaption(QString(), font, QSize(50, 30), 2).lines, QStringList(QString()));
    EXPECT_EQ(tk::fitCaption(QStringLiteral("a.jpg"), font, QSize(0, 0), 2).lines, QStringList(QStringLiteral("a.jpg")));
    // Not even "…" fits a box one pixel wide: the box shows what it can of it.
    const tk::FittedText tiny = tk::fitCaption(QStringLiteral("portrait.jpg"), font, QSize(1, 40), 2);
    EXPECT_TRUE(tiny.elided);
    EXPECT_FALSE(tiny.lines.isEmpty());
}

TEST(FittedText, AFittedLabelKeepsItsWholeCaptionAsTextTooltipAndAccessibleName)
{
    tk::FixedScreen screen;
    tk::Forms forms{tk::Services{nullptr, &screen, nullptr, nullptr, nullptr, nullptr}};
    TestWindow window(forms);
    auto *label = window.add<tk::Label>(QStringLiteral("label1"));
    label->setGeometry(0, 0, 1065, 312);
    label->setFont(QStringLiteral("Arial"), 8.15, true);
    label->setFitted(2);
    const QString name = QStringLiteral("IMG_20230512_123456789_HDR_panorama_version_finale.jpg");
    label->setCaption(name);
    EXPECT_EQ(label->caption(), name);
    EXPECT_EQ(label->widget()->toolTip(), name);
    EXPECT_EQ(label->widget()->accessibleName(), name);
    ASSERT_FALSE(label->shownLines().isEmpty());
    EXPECT_TRUE(label->shownLines().join(QString()).contains(Ellipsis));
    EXPECT_TRUE(label->shownLines().front().startsWith(QStringLiteral("IMG_")));
    EXPECT_TRUE(label->shownLines().back().endsWith(QStringLiteral(".jpg")));

    // Wider, the same caption needs no "…" any more.
    label->setGeometry(0, 0, 6000, 312);
    EXPECT_FALSE(label->shownLines().join(QString()).contains(Ellipsis));
}
