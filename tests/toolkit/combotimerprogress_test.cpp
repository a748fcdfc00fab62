/*
 * Checks the combo box, the timer, the progress bar, autosize labels and pictures made from an
 * image. Most tests share a fixture that loads and shows one window holding the first three
 * controls, and that unloads it and delivers the pending deletions at the end. Refused calls are
 * run through errorOf(), which turns the toolkit's error into its number so that it can be
 * compared. The window keeps its default scale, where a unit is a twip and 15 twips make a pixel.
 */
#include "platform/toolkit/combobox.h"
#include "platform/toolkit/error.h"
#include "platform/toolkit/forms.h"
#include "platform/toolkit/label.h"
#include "platform/pictures/picture.h"
#include "platform/toolkit/progressbar.h"
#include "platform/toolkit/scriptedservices.h"
#include "platform/toolkit/timer.h"
#include "platform/toolkit/window.h"
#include "tests/support/qstringprint.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

class TestWindow : public tk::Window {
public:
    explicit TestWindow(tk::Forms &forms) : Window(forms, QStringLiteral("Essai"))
    {
        setClientSizeTwips(6000, 6000);
        combo = add<tk::ComboBox>(QStringLiteral("Combo1"));
        // The height given here does not last: a combo box takes its height from its font, as a
        // test below checks.
        combo->setGeometry(525, 5589, 3375, 315);
        timer = add<tk::Timer>(QStringLiteral("Timer1"));
        bar = add<tk::ProgressBar>(QStringLiteral("ProgressBar1"));
        bar->setGeometry(0, 4238, 9256, 364);
    }

    tk::ComboBox *combo;
    tk::Timer *timer;
    tk::ProgressBar *bar;
};

class ControlsTest : public ::testing::Test {
protected:
    ControlsTest()
    {
        forms.registerWindow<TestWindow>(QStringLiteral("Essai"));
        // load() gives the window the tests use, and show() then displays that same one.
        window = &forms.load<TestWindow>(QStringLiteral("Essai"));
        forms.show(QStringLiteral("Essai"));
    }
    ~ControlsTest() override
    {
        // Unloading comes first, so that the deletions it posts are delivered by the next line
        // while `forms` still exists. After TimerStopsWithItsWindow the window is already gone, so
        // unload() must accept that.
        forms.unload(QStringLiteral("Essai"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    static int errorOf(const std::function<void()> &step)
    {
        // Only tk::Error becomes a number. Another exception passes through and fails the test,
        // and 0 means that nothing was raised.
        try {
            step();
        } catch (const tk::Error &error) {
            return error.number();
        }
        return 0;
    }

    tk::ScriptedDialogs dialogs;
    tk::FixedScreen screen;
    tk::Forms forms{tk::Services{&dialogs, &screen}};
    // Not valid once the window is unloaded.
    TestWindow *window = nullptr;
};

TEST_F(ControlsTest, ComboBoxStartsWithNothingSelectedAndClicksWhenTheProgramOrThePersonChooses)
{
    tk::ComboBox &combo = *window->combo;
    int clicks = 0;
    combo.onClick([&] { ++clicks; });
    for (const char *entry : {"Tous", "Album (*.alb)", "JPEG (*.jpg)"})
        combo.addItem(QString::fromUtf8(entry));

    EXPECT_EQ(combo.listIndex(), -1);
    EXPECT_EQ(combo.text(), QString());
    EXPECT_EQ(combo.listCount(), 3);
    EXPECT_EQ(combo.list(2), QStringLiteral("JPEG (*.jpg)"));
    // Reading past the end gives an empty text, whereas selecting past the end, further down,
    // raises 380.
    EXPECT_EQ(combo.list(3), QString());

    combo.setListIndex(1);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(combo.text(), QStringLiteral("Album (*.alb)"));
    // Unlike a check box, which stays quiet when its value does not change.
    combo.setListIndex(1);
    EXPECT_EQ(clicks, 2) << "setting the same entry again still clicks";
    combo.setProperty(QStringLiteral("ListIndex"), 0);
    EXPECT_EQ(clicks, 3);
    EXPECT_EQ(combo.property(QStringLiteral("Text")).toString(), QStringLiteral("Tous"));

    EXPECT_EQ(errorOf([&] { combo.setListIndex(3); }), 380);
    // The refused index leaves the selection alone and runs no handler: the count is 4 after the
    // key press below.
    EXPECT_EQ(combo.listIndex(), 0);

    // The person picks an entry from the keyboard.
    auto *box = qobject_cast<QComboBox *>(combo.widget());
    ASSERT_NE(box, nullptr);
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Down);
    EXPECT_EQ(combo.listIndex(), 1);
    EXPECT_EQ(clicks, 4);
}

TEST_F(ControlsTest, ComboBoxHeightFollowsItsFontAndCannotBeWritten)
{
    tk::ComboBox &combo = *window->combo;
    combo.addItem(QStringLiteral("Tous les fichiers images"));

    EXPECT_EQ(errorOf([&] { combo.setProperty(QStringLiteral("Height"), 1000); }), tk::ErrReadOnlyProperty);
    const double before = combo.property(QStringLiteral("Height")).toDouble();
    // Heights read back in twips: a widget 24 pixels high answers 360.
    EXPECT_EQ(before, combo.widget()->height() * 15.0);
    EXPECT_EQ(combo.widget()->height(), combo.widget()->sizeHint().height());

    combo.setFontSize(24);
    EXPECT_GT(combo.property(QStringLiteral("Height")).toDouble(), before);
    // Width and place are set as for any control.
    combo.setProperty(QStringLiteral("Width"), 1500);
    // 1500 twips / 15 = 100 pixels, and the left edge of 525 twips set by the window is still at
    // 35.
    EXPECT_EQ(combo.widget()->width(), 100);
    EXPECT_EQ(combo.widget()->x(), 35);
}

TEST_F(ControlsTest, TimerTicksEveryIntervalWhileEnabledAndHasNoSize)
{
    tk::Timer &timer = *window->timer;
    int ticks = 0;
    timer.onTimer([&] { ++ticks; });

    EXPECT_FALSE(timer.widget()->isVisible());
    EXPECT_EQ(errorOf([&] { timer.setProperty(QStringLiteral("Height"), 10); }), tk::ErrReadOnlyProperty);
    EXPECT_EQ(errorOf([&] { timer.setProperty(QStringLiteral("Interval"), -1); }), 380);
    EXPECT_EQ(errorOf([&] { timer.property(QStringLiteral("FontSize")); }), tk::ErrPropertyMissing);

    QEventLoop loop;
    // This handler must replace the first one. If both ran, the count here would go 2, 4, 6, miss
    // 3, and the loop would not end.
    timer.onTimer([&] {
        if (++ticks == 3)
            loop.quit();
    });
    // The timer is already enabled, so giving it an interval is enough to start it.
    timer.setInterval(1);
    loop.exec();
    EXPECT_EQ(ticks, 3);

    timer.setEnabled(false);
    // tick() runs the handler even though the timer is disabled, which brings the count from 3 to
    // 4.
    timer.tick();
    EXPECT_EQ(ticks, 4) << "tick() runs the handler as the timer does";
}

TEST_F(ControlsTest, TimerStopsWithItsWindow)
{
    int ticks = 0;
    window->timer->onTimer([&] { ++ticks; });
    window->timer->setInterval(1);
    // A QPointer turns null when its object is destroyed, so it can be checked after the window
    // has gone.
    QPointer<QTimer> running = window->timer->widget()->findChild<QTimer *>();
    ASSERT_FALSE(running.isNull());
    ASSERT_TRUE(running->isActive());

    forms.unload(QStringLiteral("Essai"));
    // No events were processed since the interval was set, so the timer had no chance to tick
    // before its deletion.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_TRUE(running.isNull()) << "the timer goes with its window";
    QCoreApplication::processEvents();
    EXPECT_EQ(ticks, 0);
}

TEST_F(ControlsTest, ProgressBarTakesValuesWithinItsRangeOnly)
{
    tk::ProgressBar &bar = *window->bar;
    EXPECT_EQ(bar.value(), 0.0f);
    EXPECT_EQ(bar.max(), 100.0f);

    for (float value : {1.0f, 99.0f, 100.0f, 0.5f})
        EXPECT_EQ(errorOf([&] { bar.setValue(value); }), 0) << value;
    EXPECT_EQ(bar.value(), 0.5f);
    // Both ends of the range are accepted, as 100 was above; just beyond them the value is refused
    // and the old one kept.
    for (float value : {100.5f, -1.0f})
        EXPECT_EQ(errorOf([&] { bar.setValue(value); }), 380) << value;
    EXPECT_EQ(bar.value(), 0.5f);

    bar.setProperty(QStringLiteral("Value"), 99);
    EXPECT_EQ(bar.property(QStringLiteral("Value")).toFloat(), 99.0f);
    // A range whose two ends are equal is refused.
    EXPECT_EQ(errorOf([&] { bar.setRange(10, 10); }), 380);
    // Shrinking the range pulls the value in: 99 becomes 50 without an error.
    bar.setRange(0, 50);
    EXPECT_EQ(bar.value(), 50.0f);
}

TEST_F(ControlsTest, AnAutosizeLabelKeepsItsCentreItsLeftOrItsRightEdgeByItsAlignment)
{
    struct Cas {
        tk::Label::Alignment alignement;
        const char *nom;
    };
    for (const Cas &c : {Cas{tk::Label::Alignment::Center, "centre"}, Cas{tk::Label::Alignment::Left, "left"},
                         Cas{tk::Label::Alignment::Right, "right"}}) {
        SCOPED_TRACE(c.nom);
        auto *label = new tk::Label(*window, QStringLiteral("Label1"));
        // Deletes the label at the end of each turn, before the next one is made under the same
        // name.
        std::unique_ptr<tk::Label> garde(label);
        label->setGeometry(3930, 1800, 4860, 270);
        label->setAlignment(c.alignement);
        label->setCaption(QStringLiteral("Version"));
        // The box shrinks here for the first time and is resized again by the longer caption, so
        // the fixed edge has to survive both changes.
        label->setAutoSize(true);
        label->setCaption(QStringLiteral("Version 2.3.0 et plus"));

        EXPECT_LT(label->width(), 4860);
        // The box runs from 3930 to 3930 + 4860 = 8790, so the point that must not move is 6360
        // for the centre, 3930 for the left and 8790 for the right.
        const double attendu = c.alignement == tk::Label::Alignment::Center ? 3930 + 4860 / 2.0
                             : c.alignement == tk::Label::Alignment::Left   ? 3930
                                                                             : 3930 + 4860;
        const double vu = c.alignement == tk::Label::Alignment::Center ? label->left() + label->width() / 2
                        : c.alignement == tk::Label::Alignment::Left   ? label->left()
                                                                        : label->left() + label->width();
        EXPECT_DOUBLE_EQ(vu, attendu);
    }
}

TEST(PictureFromImage, AnEmbeddedPictureKeepsItsPixelsAndRendersAtAnySize)
{
    QImage image(4, 2, QImage::Format_RGB32);
    image.fill(Qt::blue);

    const tk::Picture picture = tk::Picture::fromImage(image);

    EXPECT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), QSize(4, 2));
    EXPECT_EQ(picture.filePath(), QString());
    EXPECT_EQ(picture.render(QSize(8, 4)).size(), QSize(8, 4));
    // The last pixel of the enlarged picture: the 4 × 2 image must fill the 8 × 4 one right into
    // its corner.
    EXPECT_EQ(picture.render(QSize(8, 4)).pixelColor(7, 3), QColor(Qt::blue));
    EXPECT_TRUE(tk::Picture::fromImage(QImage()).isNull());
}

} // namespace
