/*
 * Checks what the toolkit's controls have in common and what labels, buttons, image boxes and file
 * lists add. One window holds a control of each kind; the fixture registers it, and window() loads
 * it when a test first asks. Tables of cases try properties by name on every kind of control,
 * comparing error numbers obtained through errorOf(). The image box and file list fixtures add a
 * temporary folder with real files, made in SetUp() before the test body. Tests that click or need
 * the focus show the window first.
 */
#include "platform/toolkit/checkbox.h"
#include "platform/toolkit/commandbutton.h"
#include "platform/files/filenames.h"
#include "platform/toolkit/controlarray.h"
#include "platform/toolkit/error.h"
#include "platform/toolkit/filelistbox.h"
#include "platform/toolkit/forms.h"
#include "platform/toolkit/frame.h"
#include "platform/toolkit/imagebox.h"
#include "platform/toolkit/label.h"
#include "platform/toolkit/line.h"
#include "platform/pictures/picture.h"
#include "platform/toolkit/scriptedservices.h"
#include "platform/toolkit/window.h"
#include "tests/support/testfiles.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QFontMetrics>
#include <QListView>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <ostream>
#include <string>
#include <vector>

using testsupport::TempFolder;

namespace {

// One control of each kind, as the program's windows hold them: on the window, and a label
// inside a frame.
class TestWindow : public tk::Window {
public:
    explicit TestWindow(tk::Forms &forms) : Window(forms, QStringLiteral("Essai"))
    {
        // No scale is set, so units are twips, 15 to a pixel, unless a test calls setScale().
        setClientSizeTwips(11869, 8879);
        label = add<tk::Label>(QStringLiteral("Label1"));
        button = add<tk::CommandButton>(QStringLiteral("Command1"));
        check = add<tk::CheckBox>(QStringLiteral("Check1"));
        frame = add<tk::Frame>(QStringLiteral("Frame1"));
        frame->setGeometry(6000, 3000, 3000, 3000);
        // Its container is the frame, so its position is counted in the frame and not in the
        // window.
        inFrame = add<tk::Label>(*frame, QStringLiteral("Label2"));
        line = add<tk::Line>(QStringLiteral("Line1"));
        // The one control made with an index, as an element of a control array; looking it up
        // takes the index 0 as well as the name.
        image = add<tk::ImageBox>(QStringLiteral("Image2"), 0);
        files = add<tk::FileListBox>(QStringLiteral("File1"));
    }

    using Window::add;

    tk::Label *label;
    tk::CommandButton *button;
    tk::CheckBox *check;
    tk::Frame *frame;
    tk::Label *inFrame;
    tk::Line *line;
    tk::ImageBox *image;
    tk::FileListBox *files;
};

class ControlsTest : public ::testing::Test {
protected:
    // Registering does not create the window; the first call of window() does, and it stays hidden
    // until a test shows it.
    ControlsTest() { forms.registerWindow<TestWindow>(QStringLiteral("Essai")); }

    // No event loop runs after a test, so objects waiting on deleteLater() are deleted here,
    // before the fixture's members go.
    void TearDown() override { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    TestWindow &window() { return forms.load<TestWindow>(QStringLiteral("Essai")); }

    // -1 stands for a control without an index; only Image2 has one.
    tk::Control &control(const QString &name) { return *window().control(name, name == QStringLiteral("Image2") ? 0 : -1); }

    // The error number a call raises, 0 when it raises none.
    static int errorOf(const std::function<void()> &call)
    {
        // Exceptions other than tk::Error are not caught and fail the test.
        try {
            call();
        } catch (const tk::Error &error) {
            return error.number();
        }
        return 0;
    }

    // These must be declared before `forms`, which receives their addresses, so that they are
    // destroyed after it.
    tk::ScriptedDialogs dialogs;
    tk::FixedScreen screen;
    tk::RecordingLauncher launcher;
    tk::Forms forms{tk::Services{&dialogs, &screen, &launcher}};
};

// ---- Properties by name -------------------------------------------------------------------

enum class Access { ReadWrite, ReadOnly, Missing };

// One row per control and property with the answer expected. The texts are not copied, so they
// have to be literals or live as long as the tests.
struct PropertyCase {
    const char *control;
    const char *property;
    Access access;
};

void PrintTo(const PropertyCase &row, std::ostream *out) { *out << row.control << "." << row.property; }

class PropertyByNameTest : public ControlsTest, public ::testing::WithParamInterface<PropertyCase> {};

// Names are tried in any case, as code trying one name on every kind of control does.
TEST_P(PropertyByNameTest, AnswersReadOnlyOrMissingByNumber)
{
    const PropertyCase &row = GetParam();
    tk::Control &c = control(QString::fromLatin1(row.control));
    const QString name = QString::fromLatin1(row.property);

    switch (row.access) {
    case Access::ReadWrite: {
        EXPECT_TRUE(c.hasProperty(name));
        EXPECT_EQ(errorOf([&] { c.property(name); }), 0);
        // What is written may be refused for its value (an empty Path), never for its name.
        EXPECT_NE(errorOf([&] { c.setProperty(name, c.property(name)); }), tk::ErrReadOnlyProperty);
        // The property's own value is written back, so that the row does not need to supply one of
        // the right type.
        EXPECT_NE(errorOf([&] { c.setProperty(name, c.property(name)); }), tk::ErrPropertyMissing);
        break;
    }
    case Access::ReadOnly:
        EXPECT_TRUE(c.hasProperty(name));
        EXPECT_EQ(errorOf([&] { c.property(name); }), 0);
        // Writing back the value just read shows that the property's name is refused, not an
        // unsuitable value.
        EXPECT_EQ(errorOf([&] { c.setProperty(name, c.property(name)); }), tk::ErrReadOnlyProperty);
        break;
    case Access::Missing:
        EXPECT_FALSE(c.hasProperty(name));
        EXPECT_EQ(errorOf([&] { c.property(name); }), tk::ErrPropertyMissing);
        // There is no value to read back, so a plain 1 is written; the missing name must be
        // reported ahead of any complaint about the value.
        EXPECT_EQ(errorOf([&] { c.setProperty(name, 1); }), tk::ErrPropertyMissing);
        break;
    }
}

// Builds the 100 rows, starting with the properties shared by whole groups of controls. A control
// and property pair may appear once only, since the two together name the test.
std::vector<PropertyCase> propertyCases()
{
    std::vector<PropertyCase> rows;
    // Line1 is not in this list: it is placed by its two end points and has no position or size,
    // which the rows for it below check.
    const char *boxes[] = {"Label1", "Command1", "Check1", "Frame1", "Label2", "Image2", "File1"};
    for (const char *box : boxes) {
        for (const char *property : {"top", "LEFT", "Height", "width", "Visible", "ToolTipText"})
            rows.push_back({box, property, Access::ReadWrite});
        for (const char *property : {"Name", "index"})
            rows.push_back({box, property, Access::ReadOnly});
    }
    // The image box is left out because it has no font; its FontSize is listed as missing further
    // down.
    for (const char *text : {"Label1", "Command1", "Check1", "Frame1", "File1"}) {
        rows.push_back({text, "FontSize", Access::ReadWrite});
        rows.push_back({text, "fontname", Access::ReadWrite});
        rows.push_back({text, "FontBold", Access::ReadWrite});
    }
    for (const char *captioned : {"Label1", "Command1", "Check1", "Frame1"})
        rows.push_back({captioned, "caption", Access::ReadWrite});
    // A line must report these as missing rather than make up a box from its end points.
    for (const char *property : {"Top", "Left", "Height", "Width", "FontSize", "Caption"})
        rows.push_back({"Line1", property, Access::Missing});
    for (const char *property : {"X1", "y1", "X2", "Y2", "Visible"})
        rows.push_back({"Line1", property, Access::ReadWrite});
    rows.push_back({"Line1", "Name", Access::ReadOnly});
    rows.push_back({"Image2", "FontSize", Access::Missing});
    rows.push_back({"Image2", "Caption", Access::Missing});
    rows.push_back({"Image2", "stretch", Access::ReadWrite});
    rows.push_back({"Image2", "Picture", Access::ReadWrite});
    rows.push_back({"Check1", "value", Access::ReadWrite});
    rows.push_back({"Label1", "Value", Access::Missing});
    rows.push_back({"Command1", "X1", Access::Missing});
    rows.push_back({"File1", "Pattern", Access::ReadWrite});
    rows.push_back({"File1", "path", Access::ReadWrite});
    rows.push_back({"File1", "ListIndex", Access::ReadWrite});
    rows.push_back({"File1", "ListCount", Access::ReadOnly});
    rows.push_back({"File1", "FileName", Access::ReadOnly});
    rows.push_back({"File1", "Caption", Access::Missing});
    return rows;
}

INSTANTIATE_TEST_SUITE_P(Controls, PropertyByNameTest, ::testing::ValuesIn(propertyCases()),
                         [](const ::testing::TestParamInfo<PropertyCase> &info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, and each must be unique.
                             return std::string(info.param.control) + "_" + info.param.property;
                         });

// `value` is chosen to fall between whole twips or pixels, so that rounding on the way would show.
struct RoundTrip {
    const char *control;
    const char *property;
    double value;
};

void PrintTo(const RoundTrip &row, std::ostream *out) { *out << row.control << "." << row.property; }

class RoundTripTest : public ControlsTest, public ::testing::WithParamInterface<RoundTrip> {};

// Geometry is kept as written, never rounded to twips or pixels: a layout that computes
// 1079.798 reads back 1079.798.
TEST_P(RoundTripTest, ValuesReadBackUnrounded)
{
    const RoundTrip &row = GetParam();
    tk::Control &c = control(QString::fromLatin1(row.control));

    c.setProperty(QString::fromLatin1(row.property), row.value);

    // An exact comparison on purpose. 1079.798 twips are 71.99 pixels; a control that read its
    // place back from the widget's 72 pixels would answer 1080.
    EXPECT_EQ(c.property(QString::fromLatin1(row.property)).toDouble(), row.value);
}

INSTANTIATE_TEST_SUITE_P(Controls, RoundTripTest,
                         ::testing::Values(RoundTrip{"Label1", "Left", 1079.798}, RoundTrip{"Label1", "Width", 1079.798},
                                           RoundTrip{"Image2", "Top", 3364.6549}, RoundTrip{"Image2", "Height", 1065.0001},
                                           RoundTrip{"Label2", "Top", 240.5}, RoundTrip{"Line1", "X1", 8378.6},
                                           RoundTrip{"Line1", "Y2", 8998.9}, RoundTrip{"Check1", "FontSize", 8.15},
                                           RoundTrip{"Command1", "FontSize", 7.47}, RoundTrip{"File1", "FontSize", 23.77}),
                         [](const ::testing::TestParamInfo<RoundTrip> &info) {
                             return std::string(info.param.control) + "_" + info.param.property;
                         });

TEST_F(ControlsTest, BadValuesAreRefusedWithTheirOwnNumbersAndChangeNothing)
{
    tk::Label &label = *window().label;
    label.setGeometry(100, 200, 300, 400);

    // Text that is not a number gives 13, while a number outside the permitted range gives 380.
    EXPECT_EQ(errorOf([&] { label.setProperty(QStringLiteral("Left"), QStringLiteral("beaucoup")); }), 13);
    EXPECT_EQ(errorOf([&] { label.setProperty(QStringLiteral("Width"), -1); }), 380);
    EXPECT_EQ(errorOf([&] { label.setProperty(QStringLiteral("FontSize"), 0); }), 380);
    // A check box takes 0, 1 or 2, so 3 is the first value too high.
    EXPECT_EQ(errorOf([&] { window().check->setProperty(QStringLiteral("Value"), 3); }), 380);
    // The refused writes must leave the geometry and the tick as they were.
    EXPECT_EQ(label.left(), 100);
    EXPECT_EQ(label.width(), 300);
    EXPECT_EQ(window().check->value(), 0);
}

TEST_F(ControlsTest, DesignFontsAreSetExactlyWithTheirStandIns)
{
    tk::CheckBox &check = *window().check;

    check.setFont(QStringLiteral("Arial"), 8.15, true);

    EXPECT_EQ(check.fontSize(), 8.15);
    EXPECT_EQ(check.property(QStringLiteral("FontName")).toString(), QStringLiteral("Liberation Sans"));
    EXPECT_TRUE(check.property(QStringLiteral("FontBold")).toBool());
    EXPECT_EQ(errorOf([&] { window().image->fontSize(); }), tk::ErrPropertyMissing);
}

TEST_F(ControlsTest, ColoursAreWrittenBlueGreenRed)
{
    tk::Label &label = *window().label;

    // The lowest byte is red and the third is blue: 0x00FF8080 is red 80, green 80, blue FF, in
    // QColor's order (0x80, 0x80, 0xFF).
    label.setBackColor(0x00FF8080);
    label.setForeColor(0x0000FFFF);

    EXPECT_EQ(label.widget()->palette().color(QPalette::Window), QColor(0x80, 0x80, 0xFF));
    EXPECT_EQ(label.widget()->palette().color(QPalette::WindowText), QColor(0xFF, 0xFF, 0x00));
}

// ---- Control arrays -----------------------------------------------------------------------

TEST_F(ControlsTest, AControlArrayAddressesItsElementsByIndexAndRefusesOthersWith340)
{
    TestWindow &w = window();
    tk::ControlArray<tk::Label> captions;
    // Each label's index equals its place in the array. The calls below rely on that, comparing
    // captions(2) with the window's control of index 2.
    for (int k = 0; k < 3; ++k)
        captions.append(w.add<tk::Label>(QStringLiteral("label1"), k));

    EXPECT_EQ(captions.count(), 3);
    EXPECT_EQ(&captions(2), w.control(QStringLiteral("label1"), 2));
    // One below the first index and one above the last. Neither may return an element.
    for (int outside : {-1, 3})
        EXPECT_EQ(errorOf([&] { captions(outside); }), 340) << outside;
    // Walking the array must give the elements in index order, 0, 1, 2.
    int expected = 0;
    for (tk::Label *caption : captions)
        EXPECT_EQ(caption->index(), expected++);
}

// ---- Label --------------------------------------------------------------------------------

TEST_F(ControlsTest, AnAutosizeLabelTakesItsTextSizeInTheContainerUnits)
{
    TestWindow &w = window();
    // A unit is no longer a twip, so a label that took its size without converting it to the
    // window's units would fail below.
    w.setScale(12000, 9000, 11869, 8879);
    tk::Label *label = w.add<tk::Label>(QStringLiteral("num_pp"));
    label->setFont(QStringLiteral("Arial"), 8.15, true);
    label->setGeometry(9205.6, 7066.9, 100, 100);
    // Read after setFont(), so that the measurements belong to the font the label is drawn with.
    const QFontMetrics metrics(label->widget()->font());

    label->setCaption(QStringLiteral("Nombre de pages :"));
    label->setAutoSize(true);
    // Kept to show that the box grows again when the caption changes after autosize is on.
    const double shortWidth = label->width();
    label->setCaption(QStringLiteral("Nombre de pages de l'album entier :"));

    const QWidget *shown = label->widget();
    EXPECT_GE(shown->width(), metrics.horizontalAdvance(label->caption()));
    EXPECT_GE(shown->height(), metrics.height());
    EXPECT_LT(shown->height(), 2 * metrics.height()) << "an autosize label keeps to one line";
    EXPECT_GT(label->width(), shortWidth);
    // From units to twips to pixels: 1200 units are 1186.9 twips, or 79.1 pixels. The widget has
    // whole pixels, so a difference of up to one is allowed.
    EXPECT_NEAR(label->width() * 11869.0 / 12000.0 / 15.0, shown->width(), 1.0);
    EXPECT_NEAR(label->height() * 8879.0 / 9000.0 / 15.0, shown->height(), 1.0);
    EXPECT_EQ(label->left(), 9205.6);
}

TEST_F(ControlsTest, ALabelRunsItsClickHandlerOnALeftClickOnly)
{
    TestWindow &w = window();
    w.show();
    tk::Label &label = *w.label;
    label.setGeometry(120, 120, 1500, 255);
    label.setCaption(QStringLiteral("Cliquez ici"));
    int clicks = 0;
    label.onClick([&] { ++clicks; });

    QTest::mouseClick(label.widget(), Qt::LeftButton);
    // The right button must not add to the count.
    QTest::mouseClick(label.widget(), Qt::RightButton);

    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(label.widget())->text(QAccessible::Name),
              QStringLiteral("Cliquez ici"));
}

TEST_F(ControlsTest, ACommandButtonClickRunsItsHandlerThroughTheGuard)
{
    TestWindow &w = window();
    w.show();
    tk::CommandButton &button = *w.button;
    button.setGeometry(9360, 7842, 1575, 300);
    button.setCaption(QStringLiteral("Fermer"));
    int clicks = 0;
    button.onClick([&] {
        ++clicks;
        // Thrown after counting, so the test sees both that the handler ran and what became of its
        // error.
        throw tk::Error(tk::ErrFileAccess, QStringLiteral("Accès refusé"));
    });

    QTest::mouseClick(button.widget(), Qt::LeftButton);
    // click() takes the same path as the mouse. The error must not reach the test; each of the two
    // runs ends as one recorded message.
    button.click();

    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(button.widget())->text(QAccessible::Name),
              QStringLiteral("Fermer"));
}

// ---- Keyboard -------------------------------------------------------------------------------

// Enter and Space press a focused button, a clickable picture and a clickable caption, as a
// click does; other keys, and keys with a modifier, do not.
TEST_F(ControlsTest, EnterAndSpacePressTheFocusedControlAsAClickDoes)
{
    TestWindow &w = window();
    w.show();
    w.label->setGeometry(120, 120, 1500, 255);
    w.image->setGeometry(120, 600, 1065, 1065);
    // Counted per widget, so a key that pressed the wrong control would not go unnoticed.
    std::map<QWidget *, int> clicks;
    w.button->onClick([&] { ++clicks[w.button->widget()]; });
    w.label->onClick([&] { ++clicks[w.label->widget()]; });
    w.image->onClick([&] { ++clicks[w.image->widget()]; });

    for (QWidget *widget : {w.button->widget(), w.label->widget(), w.image->widget()}) {
        SCOPED_TRACE(widget->objectName().toStdString());
        // For the label and the picture it is the click handler that brings this focus policy, as
        // the label without one shows at the end.
        EXPECT_EQ(widget->focusPolicy(), Qt::StrongFocus) << "reached with Tab";
        QTest::keyClick(widget, Qt::Key_Return);
        // Enter on the keypad carries KeypadModifier by itself, so this one modifier must not stop
        // the press.
        QTest::keyClick(widget, Qt::Key_Enter, Qt::KeypadModifier);
        QTest::keyClick(widget, Qt::Key_Space);
        QTest::keyClick(widget, Qt::Key_A);
        QTest::keyClick(widget, Qt::Key_Return, Qt::ControlModifier);
        // Return, keypad Enter and Space make three. The letter A and Ctrl+Return add nothing.
        EXPECT_EQ(clicks[widget], 3);
    }
    EXPECT_EQ(w.inFrame->widget()->focusPolicy(), Qt::NoFocus) << "a label without a click is passed over";
}

// The focus shows as a ring of white and black two pixels wide, whatever the background.
TEST_F(ControlsTest, TheFocusedControlShowsAWhiteAndBlackRingOnEveryBackground)
{
    TestWindow &w = window();
    w.show();
    w.activateWindow();
    // Until the window is active, setFocus() does not give a widget the keyboard focus, and
    // hasFocus() below would fail.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.button->setGeometry(120, 120, 1575, 495);
    w.image->setGeometry(120, 1200, 1065, 1065);
    w.label->setGeometry(120, 2600, 1500, 255);
    w.check->setGeometry(120, 3200, 1905, 615);
    // The label and the image box take the focus only once they have a click handler, so an empty
    // one is enough.
    w.label->onClick([] {});
    w.image->onClick([] {});
    // Written blue, green, red. None of the three is pure white or black, so the background cannot
    // be counted as part of the ring.
    const quint32 backgrounds[] = {0x00FF8080, 0x00FF0000, 0x00FFFFC0};
    for (quint32 background : backgrounds) {
        for (tk::Control *control : std::initializer_list<tk::Control *>{w.button, w.image, w.label, w.check}) {
            SCOPED_TRACE(control->name().toStdString() + " on " + std::to_string(background));
            control->setBackColor(background);
            QWidget *widget = control->widget();
            // Takes the focus away from the control, so that the first picture shows it without
            // the ring.
            w.setFocus();
            const QImage without = widget->grab().toImage();
            widget->setFocus();
            ASSERT_TRUE(widget->hasFocus());
            const QImage with = widget->grab().toImage();
            // Along the top edge, one pixel in: white where the dashes leave it, black in them.
            int white = 0;
            int black = 0;
            // Two pixels are skipped at each end, where the ring's vertical sides cross this row.
            for (int x = 2; x < with.width() - 2; ++x) {
                const QColor c = with.pixelColor(x, 1);
                white += c == Qt::white ? 1 : 0;
                black += c == Qt::black ? 1 : 0;
            }
            // Each colour must cover over a fifth of the row: the button is 1575 / 15 = 105 pixels
            // wide, so at least 22 pixels of each.
            EXPECT_GT(white, with.width() / 5);
            EXPECT_GT(black, with.width() / 5);
            EXPECT_NE(without.pixelColor(with.width() / 2, 1), with.pixelColor(with.width() / 2, 1))
                << "not drawn without the focus";
        }
    }
}

// ---- Image box ----------------------------------------------------------------------------

class ImageBoxTest : public ControlsTest {
protected:
    // A failed assertion here keeps the test body from running, so the tests can rely on a loaded
    // picture of 120 × 60 pixels.
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(testsupport::writeImage(folder.filePath("vacances.bmp"), "BMP", 120, 60));
        picture = tk::Picture::load(folder.filePath("vacances.bmp"));
        ASSERT_FALSE(picture.isNull());
    }

    TempFolder folder;
    tk::Picture picture;
};

TEST_F(ImageBoxTest, WithoutStretchTheBoxTakesThePictureSizeInItsContainerUnits)
{
    TestWindow &w = window();
    w.setScale(12000, 9000, 11869, 8879);
    // One box on the rescaled window and one in a frame that still counts in twips: the same
    // picture must come out in different units.
    tk::ImageBox *onWindow = w.add<tk::ImageBox>(QStringLiteral("Image1"));
    tk::ImageBox *inFrame = w.add<tk::ImageBox>(*w.frame, QStringLiteral("Image3"));
    onWindow->setGeometry(1000, 1000, 1065, 1065);
    inFrame->setGeometry(90, 240, 500, 500);

    onWindow->setPicture(picture);
    inFrame->setPicture(picture);

    // 120 pixels are 1800 twips, or about 1819.9 of the window's units; 60 pixels are 900 twips,
    // about 912.3 units.
    EXPECT_DOUBLE_EQ(onWindow->width(), 120 * 15 * 12000.0 / 11869.0);
    EXPECT_DOUBLE_EQ(onWindow->height(), 60 * 15 * 9000.0 / 8879.0);
    EXPECT_EQ(onWindow->left(), 1000);
    EXPECT_EQ(onWindow->widget()->size(), QSize(120, 60));
    // In the frame the result stays in twips: 120 × 15 = 1800.
    EXPECT_EQ(inFrame->width(), 1800);
    EXPECT_EQ(inFrame->height(), 900);
    EXPECT_EQ(inFrame->widget()->size(), QSize(120, 60));
}

TEST_F(ImageBoxTest, WithStretchTheBoxKeepsItsSizeUntilStretchIsTurnedOff)
{
    tk::ImageBox &box = *window().image;
    box.setGeometry(120, 120, 1065, 1065);
    box.setStretch(true);

    box.setPicture(picture);
    EXPECT_EQ(box.width(), 1065);
    EXPECT_EQ(box.height(), 1065);
    // 1065 / 15 = 71 pixels each way: the picture is stretched to the box and does not keep its 2
    // to 1 proportions.
    EXPECT_EQ(box.shownPixels(), QSize(71, 71));

    // Turning stretch off resizes the box at once, without setting the picture again.
    box.setProperty(QStringLiteral("Stretch"), false);
    EXPECT_EQ(box.width(), 1800);
    EXPECT_EQ(box.height(), 900);
}

TEST_F(ImageBoxTest, TheAccessibleNameIsTheFileNameAndGoesWithThePicture)
{
    tk::ImageBox &box = *window().image;

    // Goes in as a QVariant and comes out below under a lower-case name, still knowing the file it
    // was loaded from.
    box.setProperty(QStringLiteral("Picture"), QVariant::fromValue(picture));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(box.widget())->text(QAccessible::Name),
              QStringLiteral("vacances.bmp"));
    EXPECT_EQ(box.property(QStringLiteral("picture")).value<tk::Picture>().filePath(), picture.filePath());

    // The accessible name must go too, or a screen reader would announce a picture that is no
    // longer shown.
    box.clearPicture();
    EXPECT_TRUE(box.picture().isNull());
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(box.widget())->text(QAccessible::Name).isEmpty());
}

TEST_F(ImageBoxTest, AClickRunsTheHandler)
{
    TestWindow &w = window();
    w.show();
    tk::ImageBox &box = *w.image;
    box.setGeometry(120, 120, 1065, 1065);
    int clicks = 0;
    box.onClick([&] { ++clicks; });

    QTest::mouseClick(box.widget(), Qt::LeftButton);

    EXPECT_EQ(clicks, 1);
}

// ---- File list box ------------------------------------------------------------------------

class FileListBoxTest : public ControlsTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        // The names cover the cases of the list: an upper-case extension, numbers that sort
        // differently as text, types to filter out, and a file in a subfolder that must not be
        // listed.
        folder.createFiles({"b.JPG", "a10.jpg", "a2.jpg", "notes.txt", "dessin.bmp", "sous/c.jpg"});
    }

    TempFolder folder;
};

TEST_F(FileListBoxTest, ListsTheMatchingFilesInNaturalOrder)
{
    tk::FileListBox &files = *window().files;

    files.setProperty(QStringLiteral("Pattern"), QStringLiteral("*.jpg;*.bmp"));
    files.setProperty(QStringLiteral("Path"), folder.path());

    // Numbers compare by value, so a2 comes before a10, and the pattern ignores case, so b.JPG
    // matches *.jpg.
    EXPECT_EQ(files.entries(), (QStringList{"a2.jpg", "a10.jpg", "b.JPG", "dessin.bmp"}));
    EXPECT_EQ(files.property(QStringLiteral("ListCount")).toInt(), 4);
    EXPECT_EQ(files.list(1), QStringLiteral("a10.jpg"));
    // Reading outside the list gives an empty text; only selecting outside it is an error.
    EXPECT_EQ(files.list(4), QString());
    EXPECT_EQ(files.list(-1), QString());
    EXPECT_EQ(files.property(QStringLiteral("path")).toString(), folder.path());
}

TEST_F(FileListBoxTest, NamesThatAreNotUtf8ShowAsTheirLikelySpellingAndStayThemselves)
{
    tk::FileListBox &files = *window().files;
    const QByteArray dossier = QFile::encodeName(folder.filePath("latin1"));
    ASSERT_TRUE(tk::makeFolders(tk::fromFileName(dossier)));
    // Each file holds its own name as content, so that reading it back at the end tells which of
    // the two was opened.
    for (const char *nom : {"caf\xe9.jpg", "caf\xe8.jpg"})
        ASSERT_TRUE(testsupport::writeBytes(tk::fromFileName(dossier + "/" + nom), nom));

    files.setPattern(QStringLiteral("*.jpg"));
    files.setPath(tk::fromFileName(dossier));
    files.setVisible(true);
    window().show();

    ASSERT_EQ(files.listCount(), 2);
    // The entry itself keeps the original byte E8; the readable spelling appears only in the
    // view's model, checked next.
    EXPECT_EQ(tk::toFileName(files.list(0)), QByteArray("caf\xe8.jpg"));
    EXPECT_EQ(tk::toFileName(files.list(1)), QByteArray("caf\xe9.jpg"));
    const QAbstractItemModel *shown = static_cast<QListView *>(files.widget())->model();
    EXPECT_EQ(shown->index(0, 0).data().toString(), QString::fromUtf8("caf\xc3\xa8.jpg"));
    EXPECT_EQ(shown->index(1, 0).data().toString(), QString::fromUtf8("caf\xc3\xa9.jpg"));
    // Joining the folder and the entry gives a path that still opens the right file, although its
    // name is not UTF-8.
    EXPECT_EQ(testsupport::readBytes(files.path() + "/" + files.list(1)), QByteArray("caf\xe9.jpg"));
}

TEST_F(FileListBoxTest, ListIndexSelectsTheFileName)
{
    tk::FileListBox &files = *window().files;
    files.setPattern(QStringLiteral("*.jpg"));
    files.setPath(folder.path());
    EXPECT_EQ(files.listIndex(), -1);
    EXPECT_EQ(files.fileName(), QString());

    // The entries are a2.jpg, a10.jpg, b.JPG, so index 2 is the last one and 3 is refused.
    files.setProperty(QStringLiteral("ListIndex"), 2);
    EXPECT_EQ(files.property(QStringLiteral("FileName")).toString(), QStringLiteral("b.JPG"));

    EXPECT_EQ(errorOf([&] { files.setListIndex(3); }), 380);
    EXPECT_EQ(files.listIndex(), 2);
    // -1 is accepted and clears the selection, and the file name becomes empty with it.
    files.setListIndex(-1);
    EXPECT_EQ(files.fileName(), QString());
}

// `path` is a function because the temporary folder does not exist yet when the table of cases is
// built. The lambdas capture nothing, so they convert to plain function pointers.
struct MissingFolder {
    const char *name;
    QString (*path)(const TempFolder &);
};

void PrintTo(const MissingFolder &row, std::ostream *out) { *out << row.name; }

class MissingFolderTest : public FileListBoxTest, public ::testing::WithParamInterface<MissingFolder> {};

TEST_P(MissingFolderTest, Raises76AndKeepsTheOldList)
{
    tk::FileListBox &files = *window().files;
    files.setPattern(QStringLiteral("*.jpg"));
    files.setPath(folder.path());
    // Something is selected beforehand, so that the test can see the selection survive the failed
    // change.
    files.setListIndex(0);
    const QString missing = GetParam().path(folder);

    try {
        files.setPath(missing);
        // Reached only if setPath() raised nothing.
        FAIL() << "no error for " << missing.toStdString();
    } catch (const tk::Error &error) {
        EXPECT_EQ(error.number(), tk::ErrPathNotFound);
        EXPECT_TRUE(error.description().contains(missing));
    }
    // The path, the list and the selection must be untouched, so the new folder has to be checked
    // before the old state is given up.
    EXPECT_EQ(files.path(), folder.path());
    EXPECT_EQ(files.listCount(), 3);
    EXPECT_EQ(files.fileName(), QStringLiteral("a2.jpg"));
}

// Four ways for a folder to be unusable: it does not exist, its parent is a file, it is a file
// itself, or its name has 300 characters, more than the usual limit of 255 bytes. All must give
// the same error.
INSTANTIATE_TEST_SUITE_P(
    Controls, MissingFolderTest,
    ::testing::Values(MissingFolder{"Absent", [](const TempFolder &f) { return f.filePath("absent"); }},
                      MissingFolder{"UnderAFile", [](const TempFolder &f) { return f.filePath("notes.txt/sous"); }},
                      MissingFolder{"AFile", [](const TempFolder &f) { return f.filePath("notes.txt"); }},
                      MissingFolder{"NameTooLong",
                                    [](const TempFolder &f) { return f.filePath(QString(300, QLatin1Char('x'))); }}),
    [](const ::testing::TestParamInfo<MissingFolder> &info) { return std::string(info.param.name); });

TEST_F(FileListBoxTest, RefreshPicksUpFilesMadeSinceTheListWasRead)
{
    tk::FileListBox &files = *window().files;
    files.setPattern(QStringLiteral("*.jpg"));
    files.setPath(folder.path());
    ASSERT_EQ(files.listCount(), 3);

    folder.createFiles({"a3.jpg"});
    EXPECT_EQ(files.listCount(), 3) << "the list is read when asked, not watched";
    // Setting the pattern it already has must not count as a refresh; the next lines show what
    // does read the folder again.
    files.setPattern(QStringLiteral("*.jpg"));
    EXPECT_EQ(files.listCount(), 3) << "the same pattern again does not read the folder again";

    files.refresh();
    EXPECT_EQ(files.entries(), (QStringList{"a2.jpg", "a3.jpg", "a10.jpg", "b.JPG"}));

    folder.createFiles({"a4.jpg"});
    files.setPath(folder.path());
    // The four files listed before plus a4.jpg.
    EXPECT_EQ(files.listCount(), 5) << "setting the folder, even the same one, reads it again";
}

TEST_F(FileListBoxTest, AListSetWhileHiddenShowsItsFilesWhenShown)
{
    TestWindow &w = window();
    tk::FileListBox &files = *w.files;
    // The folder is set before the pattern, the other way round from the tests above, and all
    // while the window is hidden.
    files.setPath(folder.path());
    files.setPattern(QStringLiteral("*.jpg"));
    auto *view = static_cast<QAbstractItemView *>(files.widget());

    w.show();

    // The view's own model is asked, not entries(), because the rows the person sees are what must
    // be filled in on showing.
    EXPECT_EQ(view->model()->rowCount(), 3);
    EXPECT_EQ(view->model()->index(1, 0).data().toString(), QStringLiteral("a10.jpg"));
}

TEST_F(FileListBoxTest, AClickOnAnEntryRunsTheHandler)
{
    TestWindow &w = window();
    w.show();
    tk::FileListBox &files = *w.files;
    files.setGeometry(120, 120, 2115, 1768);
    files.setPattern(QStringLiteral("*.jpg"));
    files.setPath(folder.path());
    int clicks = 0;
    files.onClick([&] { ++clicks; });
    auto *view = static_cast<QAbstractItemView *>(files.widget());

    // visualRect() answers in the coordinates of the viewport, so the click below is sent to the
    // viewport and not to the list widget. The window is shown and the list has its size, so that
    // the rows are laid out.
    const QRect second = view->visualRect(view->model()->index(1, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, second.center());

    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(files.fileName(), QStringLiteral("a10.jpg"));
}

} // namespace
