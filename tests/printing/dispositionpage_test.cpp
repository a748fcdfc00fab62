/*
 * Checks how DispositionPage turns a PageImprimee of 36 cells into printer calls. DessinerPage
 * prints the optional footer first, then goes through the cells in order, drawing each picture and
 * then its caption. The geometry tests read the resulting rectangles and positions back from a
 * RecordingPrinter, while the failure tests use a mock printer whose calls can throw. DessinerPage
 * also writes working positions into the shared Donnees values, so both fixtures reset these
 * before each test. The caller sets the font beforehand.
 */
#include "program/printing/dispositionpage.h"

#include "platform/printer/recordingprinter.h"
#include "platform/toolkit/error.h"
#include "program/shared/donnees.h"

#include <QColor>
#include <QImage>
#include <QTemporaryDir>
#include <gmock/gmock.h>

using printer::RecordingPrinter;
using ::testing::_;
using ::testing::DoubleNear;
using ::testing::Return;
using ::testing::Throw;

namespace {

// A square of colour saved as a real picture file in `dir`.
tk::Picture pictureFile(const QTemporaryDir &dir, const QString &name, QColor colour = Qt::red)
{
    // The image is 40 by 30, yet the tests expect square rectangles from square boxes: the printed
    // shape comes from the cell's box and not from the proportions of the picture.
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(colour);
    const QString path = dir.filePath(name);
    // EXPECT is used because ASSERT returns without a value, which does not compile in a function
    // returning a picture.
    EXPECT_TRUE(image.save(path, "PNG"));
    return tk::Picture::load(path);
}

// Every cell with the same picture box size, a picture and a caption.
PageImprimee fullPage(const QTemporaryDir &dir, double boxSize)
{
    // The footer setting keeps its default, which prints none, so the output starts with cell 0.
    // All cells share one picture file and are told apart by their captions.
    PageImprimee page;
    const tk::Picture picture = pictureFile(dir, QStringLiteral("photo.png"));
    for (int i = 0; i < 36; ++i)
        page.cellules[i] = CelluleImprimee{picture, boxSize, boxSize, QStringLiteral("img%1.jpg").arg(i), QString()};
    return page;
}

// Returns copies in drawing order, which stay usable after the document is ended. An index here
// equals the cell number only while no earlier cell lacks a picture.
std::vector<RecordingPrinter::Picture> picturesOf(const RecordingPrinter::Document &document)
{
    std::vector<RecordingPrinter::Picture> pictures;
    for (const auto &output : document)
        if (const auto *picture = std::get_if<RecordingPrinter::Picture>(&output))
            pictures.push_back(*picture);
    return pictures;
}

// A printed footer comes first in this list and shifts the captions by one. Texts with an empty
// string are kept.
std::vector<RecordingPrinter::Text> textsOf(const RecordingPrinter::Document &document)
{
    std::vector<RecordingPrinter::Text> texts;
    for (const auto &output : document)
        if (const auto *text = std::get_if<RecordingPrinter::Text>(&output))
            texts.push_back(*text);
    return texts;
}

// The printer as the job leaves it before drawing a page.
void setUpFont(printer::Printer &printer)
{
    printer.setFontName(QStringLiteral("Times New Roman"));
    printer.setFontSize(9);
}

// Each test gets a fresh printer and folder, so openDocument() holds just what that test drew. The
// folder must outlive the pictures' use, since QTemporaryDir deletes its files when destroyed.
class DispositionPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Donnees::reinitialiser();
        ASSERT_TRUE(dir.isValid());
        setUpFont(printer);
    }

    QTemporaryDir dir;
    RecordingPrinter printer;
};

// Expected places in twips for one cell. The values are written out because the grid is not quite
// regular: row tops are 2300 apart except between rows 2 and 3, where the step is 2400 (4610 to
// 7010). Caption centres lie 700 right of the square's left edge for cells 0 to 6 and 720 from
// cell 7 on. Caption tops are 1490 below the square's top throughout.
struct CellRow {
    int cell;
    double squareLeft, squareTop, captionCentre, captionTop;
};

// The printed grid, cell by cell.
constexpr CellRow cellTable[36] = {
    {0, 30, 10, 730, 1500},         {1, 2030, 10, 2730, 1500},      {2, 4030, 10, 4730, 1500},
    {3, 6030, 10, 6730, 1500},      {4, 8030, 10, 8730, 1500},      {5, 10030, 10, 10730, 1500},
    {6, 30, 2310, 730, 3800},       {7, 2030, 2310, 2750, 3800},    {8, 4030, 2310, 4750, 3800},
    {9, 6030, 2310, 6750, 3800},    {10, 8030, 2310, 8750, 3800},   {11, 10030, 2310, 10750, 3800},
    {12, 30, 4610, 750, 6100},      {13, 2030, 4610, 2750, 6100},   {14, 4030, 4610, 4750, 6100},
    {15, 6030, 4610, 6750, 6100},   {16, 8030, 4610, 8750, 6100},   {17, 10030, 4610, 10750, 6100},
    {18, 30, 7010, 750, 8500},      {19, 2030, 7010, 2750, 8500},   {20, 4030, 7010, 4750, 8500},
    {21, 6030, 7010, 6750, 8500},   {22, 8030, 7010, 8750, 8500},   {23, 10030, 7010, 10750, 8500},
    {24, 30, 9310, 750, 10800},     {25, 2030, 9310, 2750, 10800},  {26, 4030, 9310, 4750, 10800},
    {27, 6030, 9310, 6750, 10800},  {28, 8030, 9310, 8750, 10800},  {29, 10030, 9310, 10750, 10800},
    {30, 30, 11610, 750, 13100},    {31, 2030, 11610, 2750, 13100}, {32, 4030, 11610, 4750, 13100},
    {33, 6030, 11610, 6750, 13100}, {34, 8030, 11610, 8750, 13100}, {35, 10030, 11610, 10750, 13100},
};

// Compares exactly, without a tolerance, so a grid computed by a regular formula would fail: cell
// 6 has its centre at 730 and cell 12, in the same column, at 750.
TEST(DispositionPageGeometry, EveryCellHasItsSquareAndCaptionPlace)
{
    for (const CellRow &row : cellTable) {
        SCOPED_TRACE(row.cell);
        EXPECT_EQ(DispositionPage::OrigineCarre(row.cell), QPointF(row.squareLeft, row.squareTop));
        EXPECT_EQ(DispositionPage::CentreLegende(row.cell), row.captionCentre);
        EXPECT_EQ(DispositionPage::HautLegende(row.cell), row.captionTop);
    }
}

// Boxes of 1440 / 1.315 twips print pictures that fill their squares exactly, so the
// recorded rectangles are the squares and each caption is centred on its caption centre.
TEST_F(DispositionPageTest, DrawsEachCellPictureThenCaptionOnTheGrid)
{
    DispositionPage::DessinerPage(printer, fullPage(dir, 1440 / 1.315));

    const auto &page = printer.openDocument();
    // 36 cells give 36 picture and caption pairs, so cell n has its picture at index 2n and its
    // caption at 2n + 1. A footer in front would shift these indexes.
    ASSERT_EQ(page.size(), 72u);
    for (const CellRow &row : cellTable) {
        SCOPED_TRACE(row.cell);
        const auto &picture = std::get<RecordingPrinter::Picture>(page[2 * row.cell]);
        EXPECT_NEAR(picture.rect.left(), row.squareLeft, 1e-9);
        EXPECT_NEAR(picture.rect.top(), row.squareTop, 1e-9);
        EXPECT_NEAR(picture.rect.width(), 1440, 1e-9);
        EXPECT_NEAR(picture.rect.height(), 1440, 1e-9);

        const auto &caption = std::get<RecordingPrinter::Text>(page[2 * row.cell + 1]);
        EXPECT_EQ(caption.text, QStringLiteral("img%1.jpg").arg(row.cell));
        // The half width is narrowed to float before it is subtracted. Keeping it in double could
        // move the result further than the few units in the last place that EXPECT_DOUBLE_EQ
        // accepts.
        const float half = float(printer.textWidth(caption.text) / 2);
        EXPECT_DOUBLE_EQ(caption.position.x(), row.captionCentre - half);
        EXPECT_EQ(caption.position.y(), row.captionTop);
        EXPECT_EQ(caption.fontName, QStringLiteral("Times New Roman"));
        EXPECT_EQ(caption.fontSize, 9);
    }
}

// One box size with the printed side and inset it must give. The side is box * 1.315 and the inset
// is (1440 - side) / 2, where 1440 is the side of a square.
struct SizeCase {
    const char *name;
    double box;
    double printedSide;
    double insetInSquare; // negative: the picture overhangs its square
};

class PrintedSize : public DispositionPageTest, public ::testing::WithParamInterface<SizeCase> {};

// Checks all 36 cells against the origin from OrigineCarre, so it covers scaling and centring,
// while the grid itself is pinned by cellTable.
TEST_P(PrintedSize, PictureIsScaledAndCentredOnItsSquare)
{
    const SizeCase &size = GetParam();
    DispositionPage::DessinerPage(printer, fullPage(dir, size.box));

    const auto pictures = picturesOf(printer.openDocument());
    ASSERT_EQ(pictures.size(), 36u);
    for (int i = 0; i < 36; ++i) {
        SCOPED_TRACE(i);
        const QPointF square = DispositionPage::OrigineCarre(i);
        EXPECT_NEAR(pictures[i].rect.left(), square.x() + size.insetInSquare, 1e-9);
        EXPECT_NEAR(pictures[i].rect.top(), square.y() + size.insetInSquare, 1e-9);
        EXPECT_NEAR(pictures[i].rect.width(), size.printedSide, 1e-9);
        EXPECT_NEAR(pictures[i].rect.height(), size.printedSide, 1e-9);
    }
    // The working values hold those of the last cell.
    EXPECT_NEAR(Donnees::PositionImpressionX, 10030 + size.insetInSquare, 1e-9);
    // Cell 35 is in the last row, whose squares start at 11610.
    EXPECT_NEAR(Donnees::PositionImpressionY, 11610 + size.insetInSquare, 1e-9);
}

// A box of 1080 gives 1080 * 1.315 = 1420.2 and an inset of (1440 - 1420.2) / 2 = 9.9. A box of
// 1330 gives 1748.95, larger than the square, and an inset of -154.475. The third case keeps its
// expressions because its values have no short decimal form; its inset is about 10.03.
INSTANTIATE_TEST_SUITE_P(
    Boxes, PrintedSize,
    ::testing::Values(SizeCase{"Boxes1080Inside", 1080, 1420.2, 9.9},
                      SizeCase{"Boxes1330Overhang", 1330, 1748.95, -154.475},
                      SizeCase{"WindowBoxes", 1079.798, 1079.798 * 1.315, (1440 - 1079.798 * 1.315) / 2}),
    [](const auto &info) { return std::string(info.param.name); });

// Uses literal results that do not depend on OrigineCarre: 30 + 9.9 = 39.9 across and 10 + 9.9 =
// 19.9 down.
TEST_F(DispositionPageTest, WorkedExampleCellZero)
{
    DispositionPage::DessinerPage(printer, fullPage(dir, 1080));
    const auto pictures = picturesOf(printer.openDocument());
    EXPECT_NEAR(pictures[0].rect.left(), 39.9, 1e-9);
    EXPECT_NEAR(pictures[0].rect.top(), 19.9, 1e-9);
}

// The picture is neither clipped nor moved back onto the area. Its left edge is 30 - 154.475 =
// -124.475 and its top 10 - 154.475 = -144.475, so its bottom is at 1604.475, below the caption
// top of 1500. Drawing the caption first would let the picture cover it.
TEST_F(DispositionPageTest, OverhangingPictureStartsOffTheAreaAndItsCaptionComesAfterIt)
{
    DispositionPage::DessinerPage(printer, fullPage(dir, 1330));
    const auto &page = printer.openDocument();
    const auto &picture = std::get<RecordingPrinter::Picture>(page[0]);
    EXPECT_NEAR(picture.rect.left(), -124.475, 1e-9);
    EXPECT_NEAR(picture.rect.top(), -144.475, 1e-9);
    // Its lower edge passes the caption top of row 0; the caption is printed over it, later.
    EXPECT_GT(picture.rect.bottom(), 1500);
    EXPECT_EQ(std::get<RecordingPrinter::Text>(page[1]).position.y(), 1500);
}

// Width and height are scaled and centred independently. Cell 7 prints 600 * 1.315 = 789 wide and
// 900 * 1.315 = 1183.5 high, with insets of 325.5 and 128.25, which keeps its centre 720 from the
// square's left and top edges. Cell 8 keeps 1420.2, so one cell's size does not carry over to the
// next.
TEST_F(DispositionPageTest, EachCellIsSizedFromItsOwnBox)
{
    PageImprimee page = fullPage(dir, 1080);
    page.cellules[7].largeur = 600;
    page.cellules[7].hauteur = 900;
    DispositionPage::DessinerPage(printer, page);

    const auto pictures = picturesOf(printer.openDocument());
    EXPECT_NEAR(pictures[7].rect.width(), 789, 1e-9);
    EXPECT_NEAR(pictures[7].rect.height(), 1183.5, 1e-9);
    EXPECT_NEAR(pictures[7].rect.center().x(), 2030 + 720, 1e-9);
    EXPECT_NEAR(pictures[7].rect.center().y(), 2310 + 720, 1e-9);
    EXPECT_NEAR(pictures[8].rect.width(), 1420.2, 1e-9);
}

TEST_F(DispositionPageTest, EmptyCellsStayBlankAndNothingMovesUp)
{
    PageImprimee page;
    const tk::Picture picture = pictureFile(dir, QStringLiteral("a.png"));
    for (int i : {0, 1, 2, 3, 4}) {
        page.cellules[i] = CelluleImprimee{picture, 1080, 1080, QStringLiteral("a%1.png").arg(i), QString()};
    }
    // The unused cells get a box size but no picture, file or caption, which shows that a size
    // alone draws nothing.
    for (int i = 5; i < 36; ++i) {
        page.cellules[i].largeur = 1080;
        page.cellules[i].hauteur = 1080;
    }
    DispositionPage::DessinerPage(printer, page);

    const auto pictures = picturesOf(printer.openDocument());
    ASSERT_EQ(pictures.size(), 5u);
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(pictures[i].rect.left(), 30 + 2000 * i + 9.9, 1e-9);
    // Counts texts that leave a mark, so the result is the same whether or not empty captions
    // reach the printer.
    int marks = 0;
    for (const auto &text : textsOf(printer.openDocument()))
        marks += text.text.isEmpty() ? 0 : 1;
    EXPECT_EQ(marks, 5);
}

// Pairs a voirRep value with whether a footer is expected. Of the values tried, 1 prints it while
// 0 and 2 do not, so testing for any nonzero value would be wrong. An empty nomRep does not
// suppress the footer: the label is printed alone.
struct FooterCase {
    const char *name;
    int voirRep;
    QString nomRep;
    bool printed;
};

class Footer : public DispositionPageTest, public ::testing::WithParamInterface<FooterCase> {};

// Without a footer the first text is the caption of cell 0. With one there are 37 texts, and the
// footer precedes even the first picture.
TEST_P(Footer, PrintedFirstOnlyWhenTicked)
{
    PageImprimee page = fullPage(dir, 1080);
    page.voirRep = GetParam().voirRep;
    page.nomRep = GetParam().nomRep;
    DispositionPage::DessinerPage(printer, page);

    const auto texts = textsOf(printer.openDocument());
    if (!GetParam().printed) {
        ASSERT_EQ(texts.size(), 36u);
        EXPECT_EQ(texts.front().text, QStringLiteral("img0.jpg"));
        return;
    }
    ASSERT_EQ(texts.size(), 37u);
    const auto &footer = std::get<RecordingPrinter::Text>(printer.openDocument().front());
    const QString line = QStringLiteral("Répertoire : ") + GetParam().nomRep;
    EXPECT_EQ(footer.text, line);
    const float half = float(printer.textWidth(line) / 2);
    // Makes sure the text has a real width; with a half width of zero the position check below
    // would not show any centring.
    EXPECT_GT(half, 0);
    // The centre is 11520 / 2 = 5760, an exact integer division, and the half width is a float as
    // for captions.
    EXPECT_DOUBLE_EQ(footer.position.x(), 11520 / 2 - half);
    EXPECT_EQ(footer.position.y(), 15650);
    EXPECT_EQ(footer.fontSize, 9);
}

INSTANTIATE_TEST_SUITE_P(
    VoirRep, Footer,
    ::testing::Values(FooterCase{"Cleared", 0, QString(), false},
                      FooterCase{"Greyed", 2, QStringLiteral("/home/anne/photos"), false},
                      FooterCase{"TickedWithFolder", 1, QStringLiteral("/home/anne/photos"), true},
                      FooterCase{"TickedWithEmptyText", 1, QString(), true}),
    [](const auto &info) { return std::string(info.param.name); });

// The path is 20 characters repeated 40 times. Once the line is wider than 11520 its half exceeds
// 5760 and the left edge turns negative; the text is not wrapped, shortened or held at zero.
TEST_F(DispositionPageTest, FooterWiderThanThePrintableAreaStartsLeftOfIt)
{
    PageImprimee page;
    page.voirRep = 1;
    page.nomRep = QStringLiteral("/un/très/long/chemin").repeated(40);
    DispositionPage::DessinerPage(printer, page);
    const auto &footer = std::get<RecordingPrinter::Text>(printer.openDocument().front());
    EXPECT_LT(footer.position.x(), 0);
}

// A page not on screen gives its cells' files instead of loaded pictures: each is drawn in the
// rectangle a loaded picture of the same box gets, and a cell with neither draws nothing.
TEST_F(DispositionPageTest, PicturesGivenAsFilesAreDrawnWhereLoadedOnesAre)
{
    const PageImprimee loaded = fullPage(dir, 1080);
    PageImprimee files = loaded;
    // Cells 0 to 29 give a path and no loaded picture. The files are not created, since the
    // recording printer stores the path without needing the file.
    for (int i = 0; i < 30; ++i) {
        files.cellules[i].image = tk::Picture();
        files.cellules[i].fichier = dir.filePath(QStringLiteral("f%1.jpg").arg(i));
    }
    // Cells 30 to 32 have neither a picture nor a file, while 33 to 35 keep their loaded pictures,
    // so one page mixes all three kinds of cell.
    for (int i = 30; i < 33; ++i)
        files.cellules[i].image = tk::Picture();

    DispositionPage::DessinerPage(printer, loaded);
    const std::vector<RecordingPrinter::Picture> expected = picturesOf(printer.openDocument());
    // Closes the first page so that the next openDocument() holds the second page alone. The
    // expected pictures were copied out before this.
    printer.endDocument();
    DispositionPage::DessinerPage(printer, files);
    const std::vector<RecordingPrinter::Picture> drawn = picturesOf(printer.openDocument());

    ASSERT_EQ(drawn.size(), 33u);
    for (std::size_t k = 0; k < drawn.size(); ++k) {
        // The three blank cells leave no entry, so drawn picture 30 belongs to cell 33 and the
        // last, 32, to cell 35.
        const std::size_t cell = k < 30 ? k : k + 3;
        EXPECT_EQ(drawn[k].rect, expected[cell].rect) << cell;
        EXPECT_EQ(drawn[k].filePath, k < 30 ? files.cellules[cell].fichier : expected[cell].filePath) << cell;
    }
}

// Lets a chosen call throw, such as measuring one caption or reading the printable width, and
// checks how often each step is attempted.
class MockPrinter : public printer::Printer {
public:
    MOCK_METHOD(void, setFontName, (const QString &), (override));
    MOCK_METHOD(void, setFontSize, (double), (override));
    MOCK_METHOD(double, printableWidth, (), (const, override));
    MOCK_METHOD(double, textWidth, (const QString &), (const, override));
    MOCK_METHOD(void, setCurrentPosition, (double, double), (override));
    MOCK_METHOD(void, printText, (const QString &), (override));
    MOCK_METHOD(void, paintPicture, (const tk::Picture &, double, double, double, double), (override));
    MOCK_METHOD(void, paintPictureFile, (const QString &, double, double, double, double), (override));
    MOCK_METHOD(void, newPage, (), (override));
    MOCK_METHOD(void, endDocument, (), (override));
};

// NiceMock keeps calls without expectations quiet, and the defaults give them plausible widths,
// where gmock would otherwise return 0. A test overrides just the calls it is about.
class DispositionPageFailures : public ::testing::Test {
protected:
    void SetUp() override
    {
        Donnees::reinitialiser();
        ON_CALL(printer, textWidth(_)).WillByDefault(Return(100));
        ON_CALL(printer, printableWidth()).WillByDefault(Return(11000));
    }

    ::testing::NiceMock<MockPrinter> printer;
};

// The start is 730 - 3000 / 2 = -770: a caption wider than its cell stays centred and may begin
// left of the printable area.
TEST_F(DispositionPageFailures, CaptionOf3000TwipsInCellZeroStartsAtMinus770)
{
    PageImprimee page;
    page.cellules[0].legende = QStringLiteral("une légende très longue");
    // gmock tries the newest expectation first, so this general one has to precede the specific
    // one. Without it, measuring any other text would fail the test, because the method then has
    // an expectation that does not match.
    EXPECT_CALL(printer, textWidth(_)).Times(::testing::AnyNumber());
    EXPECT_CALL(printer, textWidth(page.cellules[0].legende)).WillOnce(Return(3000));
    EXPECT_CALL(printer, setCurrentPosition(_, _)).Times(::testing::AnyNumber());
    EXPECT_CALL(printer, setCurrentPosition(-770, 1500));
    DispositionPage::DessinerPage(printer, page);
}

TEST_F(DispositionPageFailures, UnmeasurableCaptionIsPlacedWithTheHalfWidthMeasuredBefore)
{
    PageImprimee page;
    page.cellules[0].legende = QStringLiteral("a.jpg");
    page.cellules[1].legende = QStringLiteral("b.jpg");
    EXPECT_CALL(printer, textWidth(_)).Times(::testing::AnyNumber());
    EXPECT_CALL(printer, textWidth(QStringLiteral("a.jpg"))).WillOnce(Return(500));
    EXPECT_CALL(printer, textWidth(QStringLiteral("b.jpg"))).WillOnce(Throw(tk::Error(5, QString())));
    EXPECT_CALL(printer, setCurrentPosition(_, _)).Times(::testing::AnyNumber());
    EXPECT_CALL(printer, setCurrentPosition(730 - 250, 1500));
    EXPECT_CALL(printer, setCurrentPosition(2730 - 250, 1500));
    // The caption is still printed.
    EXPECT_CALL(printer, printText(_)).Times(::testing::AnyNumber());
    EXPECT_CALL(printer, printText(QStringLiteral("b.jpg")));
    DispositionPage::DessinerPage(printer, page);
}

// An error is dropped at the step that raised it, so one bad picture or caption does not end the
// page. This covers a failure in the footer, in the pictures and in a caption during a single run.
TEST_F(DispositionPageFailures, FailedStepsAreSkippedAndTheNextStepsRun)
{
    PageImprimee page;
    page.voirRep = 1;
    for (int i = 0; i < 36; ++i)
        page.cellules[i].legende = QStringLiteral("c%1").arg(i);
    // The printable width cannot be read: the footer is still printed, at the position set before.
    EXPECT_CALL(printer, printableWidth()).WillOnce(Throw(tk::Error(5, QString())));
    // nomRep is empty, so the footer is the bare label. No general printText expectation exists
    // here, so an unexpected text would fail the test.
    EXPECT_CALL(printer, printText(QStringLiteral("Répertoire : ")));
    // Every picture fails to draw (empty pictures) and one caption cannot be printed.
    EXPECT_CALL(printer, paintPicture(_, _, _, _, _))
        .Times(36)
        .WillRepeatedly(Throw(tk::Error(tk::ErrInvalidPicture, QString())));
    // Cell 3 throws while printing, and the loop below requires the captions before and after it
    // exactly once each.
    EXPECT_CALL(printer, printText(QStringLiteral("c3"))).WillOnce(Throw(tk::Error(5, QString())));
    for (int i = 0; i < 36; ++i)
        if (i != 3)
            EXPECT_CALL(printer, printText(QStringLiteral("c%1").arg(i)));
    // One positioning for each caption, including c3, whose failure comes afterwards. A 37th call
    // would be the footer's, which is skipped because its place depends on the width that could
    // not be read.
    EXPECT_CALL(printer, setCurrentPosition(_, _)).Times(36);
    DispositionPage::DessinerPage(printer, page);
}

// Runs the same case against the recording printer's own error instead of a scripted one. The box
// has a valid size, so the missing picture is the reason nothing is drawn, and the caption still
// prints in its cell.
TEST_F(DispositionPageFailures, EmptyPictureOnTheRecordingPrinterIsSkipped)
{
    RecordingPrinter recording;
    setUpFont(recording);
    PageImprimee page;
    page.cellules[0] = CelluleImprimee{tk::Picture(), 1080, 1080, QStringLiteral("illisible.jpg"), QString()};
    DispositionPage::DessinerPage(recording, page);
    EXPECT_TRUE(picturesOf(recording.openDocument()).empty());
    EXPECT_EQ(textsOf(recording.openDocument()).front().text, QStringLiteral("illisible.jpg"));
}

} // namespace
