/*
 * Drives a RecordingPrinter directly and compares what it stores with hand-built output lists.
 * Calls append text, picture and page-break entries to an open document, and endDocument moves
 * that document into documents(). Each text entry carries the position, font name and size in
 * force when it was printed, so setters have to come before printText. The tests also cover the
 * error for an empty picture, text widths, and splitting a document into pages.
 */
#include "platform/printer/recordingprinter.h"

#include "platform/toolkit/error.h"
#include "platform/pictures/picture.h"

#include <QImage>
#include <QTemporaryDir>
#include <gmock/gmock.h>

using printer::RecordingPrinter;

namespace {

TEST(RecordingPrinter, SplitsDocumentsAtEachEndDocumentAndDropsEmptyOnes)
{
    QTemporaryDir dir;
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::green);
    const QString path = dir.filePath(QStringLiteral("vert.png"));
    ASSERT_TRUE(image.save(path));

    RecordingPrinter printer;
    printer.setFontName(QStringLiteral("Times New Roman"));
    printer.setFontSize(9);
    printer.setCurrentPosition(10.5, 20.25);
    printer.printText(QStringLiteral("un"));
    printer.paintPicture(tk::Picture::load(path), -1.5, 2.5, 100.25, 50.125);
    printer.endDocument();
    // Nothing has been recorded since the previous call, so this one is counted but adds no
    // document: three calls, two documents.
    printer.endDocument();
    printer.setFontSize(12);
    printer.printText(QStringLiteral("deux"));
    printer.endDocument();

    EXPECT_EQ(printer.endDocumentCalls(), 3);
    ASSERT_EQ(printer.documents().size(), 2u);
    const RecordingPrinter::Document first{
        RecordingPrinter::Text{QStringLiteral("un"), QPointF(10.5, 20.25), QStringLiteral("Times New Roman"), 9},
        RecordingPrinter::Picture{path, QRectF(-1.5, 2.5, 100.25, 50.125)}};
    EXPECT_EQ(printer.documents()[0], first);
    // The position and font name were set before the first document ended and still apply here;
    // only the size, set again to 12, differs.
    const RecordingPrinter::Document second{
        RecordingPrinter::Text{QStringLiteral("deux"), QPointF(10.5, 20.25), QStringLiteral("Times New Roman"), 12}};
    EXPECT_EQ(printer.documents()[1], second);
}

TEST(RecordingPrinter, EmptyPictureRaisesInvalidPictureAndDrawsNothing)
{
    RecordingPrinter printer;
    try {
        printer.paintPicture(tk::Picture(), 0, 0, 10, 10);
        FAIL() << "no error raised";
    } catch (const tk::Error &error) {
        EXPECT_EQ(error.number(), tk::ErrInvalidPicture);
    }
    EXPECT_TRUE(printer.openDocument().empty());
}

// Widths come from the real font at one pixel per twip: 9-point text is measured in
// twips and twice the size measures about twice as wide.
TEST(RecordingPrinter, MeasuresTextInTwipsWithTheInstalledFont)
{
    RecordingPrinter printer;
    printer.setFontName(QStringLiteral("Times New Roman"));
    printer.setFontSize(9);
    const QString caption = QStringLiteral("DSC_0042.JPG");
    // The caption has 12 characters, so the bounds below are 960 and 1680 twips.
    const double width9 = printer.textWidth(caption);
    // Times New Roman 9 pt: capitals and digits are about 100 to 130 twips wide.
    EXPECT_GT(width9, 12 * 80);
    EXPECT_LT(width9, 12 * 140);
    printer.setFontSize(18);
    // The tolerance is 2 percent of the 9-point width, because font metrics need not scale
    // exactly.
    EXPECT_NEAR(printer.textWidth(caption), 2 * width9, 0.02 * width9);
    EXPECT_EQ(printer.textWidth(QString()), 0);
}

TEST(RecordingPrinter, KeepsPageBreaksAndPicturesFromFiles)
{
    RecordingPrinter printer;
    printer.printText(QStringLiteral("un"));
    printer.newPage();
    // The path is recorded as given, so no such file has to exist.
    printer.paintPictureFile(QStringLiteral("/nulle/part.jpg"), 1, 2, 3, 4);
    printer.endDocument();

    ASSERT_EQ(printer.documents().size(), 1u);
    const RecordingPrinter::Document expected{
        RecordingPrinter::Text{QStringLiteral("un"), QPointF(), QString(), 0}, RecordingPrinter::PageBreak{},
        RecordingPrinter::Picture{QStringLiteral("/nulle/part.jpg"), QRectF(1, 2, 3, 4)}};
    EXPECT_EQ(printer.documents()[0], expected);
    // The page break belongs to neither page: entry 0 makes the first page and entry 2 the second.
    const std::vector<RecordingPrinter::Document> pages = RecordingPrinter::pages(expected);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0], RecordingPrinter::Document(expected.begin(), expected.begin() + 1));
    EXPECT_EQ(pages[1], RecordingPrinter::Document(expected.begin() + 2, expected.end()));
}

} // namespace
