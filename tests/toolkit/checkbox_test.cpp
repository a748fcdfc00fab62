/*
 * Checks the toolkit's check box through a window that copies the album window's two boxes. The
 * fixture registers and shows that window, and the tests drive the boxes by program, mouse and
 * keyboard, then look at the value, the handler calls, the recorded messages or the accessible
 * interface. The caption tests grab a picture of the box and measure where the yellow text lies,
 * so they depend on the colours and sizes set in TestWindow.
 */
#include "platform/toolkit/checkbox.h"
#include "platform/toolkit/error.h"
#include "platform/toolkit/forms.h"
#include "platform/toolkit/scriptedservices.h"
#include "platform/toolkit/window.h"

#include <QAccessible>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QImage>
#include <QStyle>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Colours are written 0x00BBGGRR: this one is red 80, green 80, blue FF, and the next has red and
// green full and no blue.
constexpr quint32 Lavender = 0x00FF8080;
constexpr quint32 Yellow = 0x0000FFFF;

// The album window's two check boxes, with its scale of 12000 × 9000 units, placed and styled
// as the album window places them (positions given in twips, converted to its units).
class TestWindow : public tk::Window {
public:
    explicit TestWindow(tk::Forms &forms) : Window(forms, QStringLiteral("Album"))
    {
        setClientSizeTwips(11869, 8879);
        // The scale must be set before the boxes are made, as box() divides by the twips per unit.
        // 11869 twips spread over 12000 units put the left edge of 9195 twips at about 9296.5
        // units.
        setScale(12000, 9000, 11869, 8879);
        setBackColor(Lavender);
        upperCase = box(QStringLiteral("Check1"), QStringLiteral("Nom en majuscule"), 480, 255);
        folderName = box(QStringLiteral("VoirRep"), QStringLiteral("Imprimer le nom du répertoire"), 720, 615);
    }

    tk::CheckBox *upperCase;
    tk::CheckBox *folderName;

private:
    // Both boxes share the left edge and the width of 1905 twips, so just the height decides
    // whether a caption has room to wrap: 255 twips are 17 pixels, 615 are 41.
    tk::CheckBox *box(const QString &name, const QString &caption, double top, double height)
    {
        auto *check = add<tk::CheckBox>(name);
        check->setGeometry(9195 / twipsPerUnitX(), top / twipsPerUnitY(), 1905 / twipsPerUnitX(),
                           height / twipsPerUnitY());
        check->setCaption(caption);
        check->setFont(QStringLiteral("Arial"), 8.15, true);
        check->setBackColor(Lavender);
        check->setForeColor(Yellow);
        return check;
    }
};

class CheckBoxTest : public ::testing::Test {
protected:
    CheckBoxTest()
    {
        forms.registerWindow<TestWindow>(QStringLiteral("Album"));
        forms.show(QStringLiteral("Album"));
    }

    // Objects released with deleteLater() wait for an event loop, which these tests do not run.
    // They are delivered here, while the fixture's members still exist.
    void TearDown() override { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // Called again and again within a test, it has to give the same window each time, the one
    // shown by the constructor.
    TestWindow &window() { return forms.load<TestWindow>(QStringLiteral("Album")); }

    // The services come before `forms`, which is given their addresses; being destroyed in reverse
    // order, they outlive it.
    tk::ScriptedDialogs dialogs;
    tk::FixedScreen screen;
    tk::RecordingLauncher launcher;
    tk::Forms forms{tk::Services{&dialogs, &screen, &launcher}};
};

TEST_F(CheckBoxTest, TheHandlerRunsWhenTheProgramChangesTheValueAndSeesTheNewValue)
{
    tk::CheckBox &check = *window().folderName;
    std::vector<int> seen;
    check.onClick([&] { seen.push_back(check.value()); });

    check.setValue(1);
    // Setting the value it already has does not run the handler, so the expected list holds a
    // single 1 here.
    check.setValue(1);
    check.setProperty(QStringLiteral("value"), 0);
    check.setValue(2);
    check.setValue(0);

    EXPECT_EQ(seen, (std::vector<int>{1, 0, 2, 0}));
}

TEST_F(CheckBoxTest, AClickMovesBetweenTickedAndClearedGreyedIncluded)
{
    tk::CheckBox &check = *window().folderName;
    std::vector<int> seen;
    check.onClick([&] { seen.push_back(check.value()); });
    // Starts from greyed; the 2 this records is cleared so that just the clicks count. They lead
    // from 2 to 1, then 0, then 1.
    check.setValue(2);
    seen.clear();

    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(check.widget(), Qt::LeftButton);

    EXPECT_EQ(seen, (std::vector<int>{1, 0, 1}));
}

// The wrapped caption's second line lies outside the area a one-line check box answers to.
TEST_F(CheckBoxTest, AClickAnywhereInTheBoxCountsWrappedLinesIncluded)
{
    tk::CheckBox &check = *window().folderName;
    const QRect box = check.widget()->rect();

    // Three clicks take the value through 1, 0 and 1. If one of them missed, it would end at 0.
    for (const QPoint at : {box.bottomRight() - QPoint(2, 2), QPoint(box.center().x(), box.bottom() - 2),
                            box.topRight() + QPoint(-2, 2)})
        QTest::mouseClick(check.widget(), Qt::LeftButton, {}, at);

    EXPECT_EQ(check.value(), 1);
}

TEST_F(CheckBoxTest, TabReachesTheBoxWhichShowsItsFocusAndTicksWithTheSpaceKey)
{
    TestWindow &w = window();
    tk::CheckBox &check = *w.folderName;
    int clicks = 0;
    check.onClick([&] { ++clicks; });
    // A widget has the keyboard focus only in the active window, so the window is made active
    // first.
    QApplication::setActiveWindow(&w);
    w.upperCase->widget()->setFocus();
    // Taken while the other box has the focus. The value is the same in both pictures, so a
    // difference comes from the focus.
    const QImage unfocused = check.widget()->grab().toImage();

    QTest::keyClick(w.upperCase->widget(), Qt::Key_Tab);
    ASSERT_TRUE(check.widget()->hasFocus());
    EXPECT_NE(check.widget()->grab().toImage(), unfocused) << "the focus is not shown";

    QTest::keyClick(check.widget(), Qt::Key_Space);
    EXPECT_EQ(check.value(), 1);
    QTest::keyClick(check.widget(), Qt::Key_Space);
    EXPECT_EQ(check.value(), 0);
    EXPECT_EQ(clicks, 2);
}

TEST_F(CheckBoxTest, AFailingHandlerEndsWithAMessageAndTheValueStays)
{
    tk::CheckBox &check = *window().upperCase;
    check.onClick([] { throw tk::Error(tk::ErrFileAccess, QStringLiteral("Accès refusé")); });

    // The value changes before the handler runs, and the handler's error does not take it back: it
    // stays 1, with one message recorded.
    QTest::mouseClick(check.widget(), Qt::LeftButton);

    EXPECT_EQ(check.value(), 1);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages.front().text, QStringLiteral("Accès refusé"));
}

TEST_F(CheckBoxTest, ScreenReadersSeeTheCaptionAndTheState)
{
    tk::CheckBox &check = *window().folderName;
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(check.widget());
    ASSERT_NE(accessible, nullptr);

    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Imprimer le nom du répertoire"));
    EXPECT_EQ(accessible->role(), QAccessible::CheckBox);
    // The interface is fetched once, but each state() call must reflect the value just set.
    check.setValue(1);
    EXPECT_TRUE(accessible->state().checked);
    check.setValue(2);
    EXPECT_TRUE(accessible->state().checkStateMixed);
}

// ---- The caption wraps inside the box ------------------------------------------------------

// The rows of a picture of the box that hold caption ink: the yellow of the text, which
// neither the lavender background nor the style's indicator has.
struct InkRows {
    // Pixel positions in the picture, with -1 until ink is found. Rows 3 to 14 make a height of
    // 12, and a picture without ink has height 0.
    int first = -1;
    int last = -1;
    int leftmost = -1;
    int rightmost = -1;
    int height() const { return first < 0 ? 0 : last - first + 1; }
};

InkRows inkRows(const QImage &image)
{
    InkRows ink;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Loose limits let slightly blended edges of the letters count too. Lavender (128,
            // 128, 255) fails on all three channels.
            if (c.red() > 200 && c.green() > 200 && c.blue() < 100) {
                if (ink.first < 0)
                    ink.first = y;
                ink.last = y;
                // The -1 of "nothing yet" would win any minimum, so the first column found is
                // taken as it is.
                ink.leftmost = ink.leftmost < 0 ? x : std::min(ink.leftmost, x);
                ink.rightmost = std::max(ink.rightmost, x);
            }
        }
    }
    return ink;
}

// `name` is both the control looked up and the test's suffix, so it must be unique and limited to
// characters GoogleTest accepts.
struct Wrapping {
    const char *name;
    int lines;
};

void PrintTo(const Wrapping &row, std::ostream *out) { *out << row.name; }

class CaptionTest : public CheckBoxTest, public ::testing::WithParamInterface<Wrapping> {};

TEST_P(CaptionTest, IsDrawnOnAsManyLinesAsTheBoxNeeds)
{
    const Wrapping &row = GetParam();
    tk::Control *check = window().control(QString::fromLatin1(row.name));
    ASSERT_NE(check, nullptr);
    QWidget *shown = check->widget();
    const QFontMetrics metrics(shown->font());
    // Ticked, so that a tick drawn in the caption's colour would show as ink.
    check->setProperty(QStringLiteral("Value"), 1);

    const InkRows ink = inkRows(shown->grab().toImage());

    ASSERT_GT(ink.height(), 0) << "no caption drawn";
    // The outermost rows and the right column must be free of ink, since text that touches them
    // may be cut off.
    EXPECT_GT(ink.first, 0) << "cut at the top";
    EXPECT_LT(ink.last, shown->height() - 1) << "cut at the bottom";
    EXPECT_LT(ink.rightmost, shown->width() - 1) << "runs out of the box";
    EXPECT_GT(ink.leftmost, shown->style()->pixelMetric(QStyle::PM_IndicatorWidth)) << "over the indicator";
    EXPECT_GT(ink.height(), (row.lines - 1) * metrics.lineSpacing());
    EXPECT_LE(ink.height(), row.lines * metrics.lineSpacing());
}

INSTANTIATE_TEST_SUITE_P(CheckBox, CaptionTest,
                         ::testing::Values(Wrapping{"Check1", 1}, Wrapping{"VoirRep", 2}),
                         [](const ::testing::TestParamInfo<Wrapping> &info) { return std::string(info.param.name); });

} // namespace
