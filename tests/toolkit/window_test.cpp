/*
 * Checks the toolkit's window from outside: how twips become whole pixels, how a window's own
 * scale places its controls, how controls are found again, how a throwing handler ends in a
 * message, and how the pointer number sets the cursor. WindowTest builds scripted services and
 * gives their addresses to a Forms, which loads a TestWindow registered under a name. The tests
 * drive that window, then read the Qt widgets or the messages recorded by the scripted dialogs.
 * The table-driven suites run one test body over named rows.
 */
#include "platform/toolkit/error.h"
#include "platform/toolkit/forms.h"
#include "platform/toolkit/frame.h"
#include "platform/toolkit/label.h"
#include "platform/toolkit/line.h"
#include "platform/toolkit/scriptedservices.h"
#include "platform/toolkit/window.h"

#include <QCoreApplication>
#include <QEvent>
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <new>
#include <ostream>
#include <stdexcept>
#include <string>

namespace {

// An empty window; the tests add what they need through the public add().
class TestWindow : public tk::Window {
public:
    explicit TestWindow(tk::Forms &forms) : Window(forms, QStringLiteral("Essai")) {}

    using Window::add;
};

class WindowTest : public ::testing::Test {
protected:
    // Members are built before this body runs, so forms is ready. The name must be registered
    // before window() can load it.
    WindowTest()
    {
        forms.registerWindow<TestWindow>(QStringLiteral("Essai"));
    }

    // The tests run no event loop, so widgets waiting on deleteLater() would stay alive. Flushing
    // the deferred deletes here destroys them while the services still exist, since the members go
    // only after TearDown().
    void TearDown() override { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    TestWindow &window() { return forms.load<TestWindow>(QStringLiteral("Essai")); }

    // Order matters: forms takes the addresses of these three, so they must be built before it and
    // destroyed after it.
    tk::ScriptedDialogs dialogs;
    // At 15 twips per pixel, 1500 twips are 100 pixels; the figures expected from window() rest on
    // this ratio.
    tk::FixedScreen screen{QSize(800, 600), 15};
    tk::RecordingLauncher launcher;
    tk::Forms forms{tk::Services{&dialogs, &screen, &launcher}};
};

// ---- Outer size in twips ----------------------------------------------------------------

struct OuterSize {
    const char *name;
    tk::Window::BorderStyle border;
    int twipsPerPixel;
    // The outer size asked for, in twips, frame included.
    double widthSet;
    double heightSet;
    QSize client;
    // The outer size read back: whole pixels times twipsPerPixel, which a double holds exactly, so
    // plain equality works.
    double widthRead;
    double heightRead;
};

// GoogleTest finds this overload through the row's namespace and prints the name instead of the
// row's raw bytes.
void PrintTo(const OuterSize &row, std::ostream *out) { *out << row.name; }

class OuterSizeTest : public ::testing::TestWithParam<OuterSize> {};

// Outer = client + the modelled frame (4 pixels a side when sizable, 3 when fixed, none when
// borderless), in whole pixels: what is set is rounded to a pixel and read back as such.
TEST_P(OuterSizeTest, SetsTheClientAreaAndReadsBackWholePixels)
{
    const OuterSize &row = GetParam();
    tk::ScriptedDialogs dialogs;
    // Each row brings its own twips per pixel, so this test builds its own services instead of
    // using WindowTest.
    tk::FixedScreen screen(QSize(800, 600), row.twipsPerPixel);
    tk::Forms forms(tk::Services{&dialogs, &screen});
    forms.registerWindow<TestWindow>(QStringLiteral("Essai"));
    tk::Window &window = forms.load(QStringLiteral("Essai"));

    // The border comes first because the client area left by a given outer size depends on the
    // frame's thickness.
    window.setBorderStyle(row.border);
    window.setWidthTwips(row.widthSet);
    window.setHeightTwips(row.heightSet);

    EXPECT_EQ(window.size(), row.client);
    EXPECT_EQ(window.widthTwips(), row.widthRead);
    EXPECT_EQ(window.heightTwips(), row.heightRead);
}

// First row: 8000 / 15 = 533.3 rounds to 533 pixels; less 2 × 4 of frame that leaves 525, and 533
// × 15 reads back 7995. Last row: 8000 / 12 = 666.7 rounds up to 667, which leaves 659 and reads
// back 8004, more than was set.
INSTANTIATE_TEST_SUITE_P(
    Window, OuterSizeTest,
    ::testing::Values(
        OuterSize{"sizable 8000 reads 7995", tk::Window::BorderStyle::Sizable, 15, 8000, 6000, {525, 392}, 7995, 6000},
        OuterSize{"sizable 12000 x 9000", tk::Window::BorderStyle::Sizable, 15, 12000, 9000, {792, 592}, 12000, 9000},
        OuterSize{"borderless 8000 reads 7995", tk::Window::BorderStyle::None, 15, 8000, 6000, {533, 400}, 7995, 6000},
        OuterSize{"fixed single", tk::Window::BorderStyle::FixedSingle, 15, 7995, 6000, {527, 394}, 7995, 6000},
        OuterSize{"120 dpi rounds up", tk::Window::BorderStyle::Sizable, 12, 8000, 6000, {659, 492}, 8004, 6000}),
    [](const ::testing::TestParamInfo<OuterSize> &info) {
        // GoogleTest accepts only letters, digits and underscores in a parameter name, so "fixed
        // single" becomes "fixed_single". Two rows must not end up with the same name.
        std::string name = info.param.name;
        for (char &c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

TEST_F(WindowTest, DesignClientSizeGivesTheOuterSizeWithTheFrame)
{
    TestWindow &w = window();
    w.setBorderStyle(tk::Window::BorderStyle::Sizable);
    // 11869 / 15 = 791.3 and 8879 / 15 = 591.9 round to 791 and 592 pixels. The sizable frame adds
    // 8 to each, which makes 11985 × 9000 twips outside.
    w.setClientSizeTwips(11869, 8879);

    EXPECT_EQ(w.size(), QSize(791, 592));
    EXPECT_EQ(w.widthTwips(), (791 + 8) * 15);
    EXPECT_EQ(w.heightTwips(), (592 + 8) * 15);
}

TEST_F(WindowTest, PositionIsInTwips)
{
    TestWindow &w = window();
    // 3010 / 15 = 200.7 lands on pixel 201, so the top reads back as 3015; 1500 is exactly 100
    // pixels and comes back unchanged.
    w.moveTwips(1500, 3010);

    EXPECT_EQ(w.pos(), QPoint(100, 201));
    EXPECT_EQ(w.leftTwips(), 1500);
    EXPECT_EQ(w.topTwips(), 3015);
}

// ---- A window's own scale -----------------------------------------------------------------

struct Placement {
    const char *name;
    // In the window's scale units, which need not be whole numbers.
    double left, top, width, height;
    QRect pixels;
};

void PrintTo(const Placement &row, std::ostream *out) { *out << row.name; }

class ScaledWindowTest : public WindowTest, public ::testing::WithParamInterface<Placement> {};

// 12000 × 9000 units over a client area of 11869 × 8879 twips: one unit is a little less than a
// twip, so a control lands a few pixels nearer the corner than the same figures in twips.
TEST_P(ScaledWindowTest, PlacesControlsFromUnitsToPixels)
{
    const Placement &row = GetParam();
    TestWindow &w = window();
    w.setClientSizeTwips(11869, 8879);
    // The units across and down come first, then the twips they cover.
    w.setScale(12000, 9000, 11869, 8879);
    tk::Label *label = w.add<tk::Label>(QStringLiteral("Label1"));

    label->setGeometry(row.left, row.top, row.width, row.height);

    EXPECT_EQ(label->widget()->geometry(), row.pixels);
    // Units come back exactly as given, not worked out from the pixels: the 71 pixels of
    // UnroundedWidth would give about 1076.8 instead of 1079.798.
    EXPECT_EQ(label->left(), row.left);
    EXPECT_EQ(label->width(), row.width);
}

// Middle: 6000 × 11869 / 12000 = 5934.5 twips, or 395.6 pixels, hence 396. Its width of 1200 units
// is 1186.9 twips, or 79.1 pixels, hence 79.
INSTANTIATE_TEST_SUITE_P(
    Window, ScaledWindowTest,
    ::testing::Values(Placement{"Middle", 6000, 4500, 1200, 900, QRect(396, 296, 79, 59)},
                      Placement{"CheckBoxOfTheAlbum", 9296.6, 728, 1926.1, 623.5, QRect(613, 48, 127, 41)},
                      Placement{"UnroundedWidth", 1079.798, 0, 1079.798, 255, QRect(71, 0, 71, 17)},
                      Placement{"BottomRightCorner", 11000, 8000, 1000, 1000, QRect(725, 526, 66, 66)}),
    [](const ::testing::TestParamInfo<Placement> &info) { return std::string(info.param.name); });

TEST_F(WindowTest, WithoutAScaleUnitsAreTwips)
{
    TestWindow &w = window();
    tk::Label *label = w.add<tk::Label>(QStringLiteral("Label1"));

    label->setGeometry(6000, 4500, 1200, 900);

    EXPECT_EQ(label->widget()->geometry(), QRect(400, 300, 80, 60));
}

TEST_F(WindowTest, AScaleGivenAfterPlacingMovesTheControlsToTheNewUnits)
{
    TestWindow &w = window();
    tk::Label *label = w.add<tk::Label>(QStringLiteral("Label1"));
    label->setGeometry(6000, 4500, 1200, 900);

    // The pixels must be worked out again from the units the label keeps. The result equals the
    // Middle row above, where the scale was set first.
    w.setScale(12000, 9000, 11869, 8879);

    EXPECT_EQ(label->widget()->geometry(), QRect(396, 296, 79, 59));
    EXPECT_EQ(label->left(), 6000);
}

TEST_F(WindowTest, ControlsInAFrameAreInTwipsFromTheFrameWhateverTheWindowScale)
{
    TestWindow &w = window();
    w.setScale(12000, 9000, 11869, 8879);
    tk::Frame *frame = w.add<tk::Frame>(QStringLiteral("Frame3"));
    frame->setGeometry(9099.3, 3244.2, 2320.3, 1596.3);
    tk::Label *inside = w.add<tk::Label>(*frame, QStringLiteral("Label2"));

    // Plain twips: 2145 / 15 = 143 pixels. Under the window's scale the width would come to 141.
    inside->setGeometry(90, 240, 2145, 615);

    EXPECT_EQ(inside->widget()->parentWidget(), frame->widget());
    EXPECT_EQ(inside->widget()->geometry(), QRect(6, 16, 143, 41));
    EXPECT_EQ(inside->property(QStringLiteral("Left")).toDouble(), 90);
    // The frame itself sits in the window, so its left does follow the scale: 9099.3 units are 600
    // pixels, not 607.
    EXPECT_EQ(frame->widget()->geometry(), QRect(600, 213, 153, 105));
}

TEST_F(WindowTest, LineEndsFollowTheWindowScale)
{
    TestWindow &w = window();
    w.setScale(12000, 9000, 11869, 8879);
    tk::Line *line = w.add<tk::Line>(QStringLiteral("Line1"));

    line->setPoints(8378.6, 0, 8378.6, 9000);

    // A vertical line 552.4 pixels from the left, padded by its pen on each side.
    const QRect box = line->widget()->geometry();
    // Bounds, not exact figures, leave room for the pen's padding. QRect's right() and bottom()
    // name the last pixel inside, so 591 is the last row of a 592 pixel height.
    EXPECT_LE(box.left(), 552);
    EXPECT_GE(box.right(), 553);
    EXPECT_LT(box.width(), 6);
    EXPECT_LE(box.top(), 0);
    EXPECT_GE(box.bottom(), 591);
    EXPECT_EQ(line->property(QStringLiteral("x1")).toDouble(), 8378.6);
}

TEST_F(WindowTest, ControlCollectionKeepsDesignOrderAndFindsByNameAndIndex)
{
    TestWindow &w = window();
    tk::Label *first = w.add<tk::Label>(QStringLiteral("label1"), 0);
    tk::Frame *frame = w.add<tk::Frame>(QStringLiteral("Frame1"));
    tk::Label *inFrame = w.add<tk::Label>(*frame, QStringLiteral("Label2"));
    tk::Label *second = w.add<tk::Label>(QStringLiteral("label1"), 1);

    // The order is that of the add() calls, and a control inside a frame is listed with the
    // window's own.
    EXPECT_EQ(w.controls(), (std::vector<tk::Control *>{first, frame, inFrame, second}));
    EXPECT_EQ(w.control(QStringLiteral("LABEL1"), 1), second);
    EXPECT_EQ(w.control(QStringLiteral("label2")), inFrame);
    // Two controls share this name, told apart by index, so the name alone finds neither. Letter
    // case does not count in a search.
    EXPECT_EQ(w.control(QStringLiteral("label1")), nullptr);
    EXPECT_EQ(second->widget()->objectName(), QStringLiteral("label1(1)"));
}

// ---- The event guard ----------------------------------------------------------------------

struct Failure {
    const char *name;
    // Stands for the body of an event handler and must leave by throwing.
    std::function<void()> thrower;
    QString message;
};

void PrintTo(const Failure &row, std::ostream *out) { *out << row.name; }

class DispatchTest : public WindowTest, public ::testing::WithParamInterface<Failure> {};

TEST_P(DispatchTest, AFailingHandlerShowsOneFrenchMessageAndTheProgramGoesOn)
{
    const Failure &row = GetParam();
    TestWindow &w = window();
    bool reachedAfterThrow = false;

    // The handler has run by the time dispatch() returns, so locals can be captured by reference
    // and checked right after.
    w.dispatch([&] {
        row.thrower();
        reachedAfterThrow = true;
    });

    EXPECT_FALSE(reachedAfterThrow);
    // Stops the test here if nothing was shown, because front() on an empty list is undefined.
    ASSERT_EQ(dialogs.messages.size(), 1u);
    const tk::ScriptedDialogs::Message &shown = dialogs.messages.front();
    EXPECT_EQ(shown.text, row.message);
    EXPECT_EQ(shown.title, QStringLiteral("Album"));
    EXPECT_EQ(shown.icon, tk::MessageIcon::Critical);
    EXPECT_EQ(shown.buttons, tk::MessageButtons::Ok);

    // The guard must leave nothing behind: the next handler runs normally and adds no message.
    bool nextRan = false;
    w.dispatch([&] { nextRan = true; });
    EXPECT_TRUE(nextRan);
    EXPECT_EQ(dialogs.messages.size(), 1u);
}

// A toolkit error shows its own text alone, while a standard exception's text follows a general
// sentence. std::bad_alloc is a standard exception too, so it must be told apart before the
// general case to get its own message.
INSTANTIATE_TEST_SUITE_P(
    Window, DispatchTest,
    ::testing::Values(
        Failure{"ToolkitError",
                [] { throw tk::Error(tk::ErrPathNotFound, QStringLiteral("Le dossier « /x » est introuvable.")); },
                QStringLiteral("Le dossier « /x » est introuvable.")},
        Failure{"StandardException", [] { throw std::runtime_error("disque plein"); },
                QStringLiteral("Une erreur inattendue est survenue : disque plein")},
        Failure{"OutOfMemory", [] { throw std::bad_alloc(); },
                QStringLiteral("La mémoire manque pour terminer cette opération.")}),
    [](const ::testing::TestParamInfo<Failure> &info) { return std::string(info.param.name); });

TEST_F(WindowTest, ANestedHandlerFailingEndsOnlyItself)
{
    TestWindow &w = window();
    bool outerFinished = false;

    w.dispatch([&] {
        // The inner dispatch() stops the exception, so the outer handler goes on to its next line
        // and the outer guard has nothing to report.
        w.dispatch([] { throw tk::Error(tk::ErrInvalidPicture, QStringLiteral("Image non valide")); });
        outerFinished = true;
    });

    EXPECT_TRUE(outerFinished);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages.front().text, QStringLiteral("Image non valide"));
}

TEST_F(WindowTest, AHandlerThatSucceedsShowsNothing)
{
    TestWindow &w = window();
    int runs = 0;

    w.dispatch([&] { ++runs; });

    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(dialogs.messages.empty());
}

// ---- Mouse pointer ------------------------------------------------------------------------

TEST_F(WindowTest, MousePointerSetsTheCursorAndDefaultRemovesIt)
{
    TestWindow &w = window();

    w.setMousePointer(13);
    EXPECT_EQ(w.mousePointer(), 13);
    EXPECT_EQ(w.cursor().shape(), Qt::BusyCursor);

    // Without a cursor of its own, a top-level widget reports Qt's arrow.
    w.setMousePointer(0);
    EXPECT_EQ(w.mousePointer(), 0);
    EXPECT_EQ(w.cursor().shape(), Qt::ArrowCursor);
}

} // namespace
