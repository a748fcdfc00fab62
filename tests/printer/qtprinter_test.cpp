/*
 * Prints to PDF files in a temporary folder and checks the result from outside, with the poppler
 * tools or by reading rendered pixels. Each test places text and pictures in twips, 1440 to the
 * inch, from the corner of the printable area, and the document is written out by endDocument().
 * Expected numbers follow from the fixture's settings: A4 with 10 mm margins at 600 dpi. Tests
 * that need a poppler tool are skipped when it is not installed, so a passing run does not always
 * mean that they ran.
 */
#include "platform/printer/qtprinter.h"

#include "platform/printer/recordingprinter.h"
#include "platform/toolkit/error.h"
#include "platform/pictures/picture.h"
#include "tests/support/qstringprint.h"
#include "tests/support/testfiles.h"

#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <gmock/gmock.h>

using printer::QtPrinter;

namespace {

// Runs a poppler tool; empty when it is not installed.
QString poppler(const QString &tool)
{
    return QStandardPaths::findExecutable(tool);
}

// The first page of a PDF as pixels at `dpi`.
QImage renderPdf(const QString &pdf, int dpi)
{
    // With -singlefile the tool writes exactly the prefix plus ".png", without a page number, so
    // the name is known beforehand. If the tool fails there is no such file and the image is null,
    // which callers check before reading pixels.
    const QString prefix = pdf + QStringLiteral(".render");
    QProcess::execute(poppler(QStringLiteral("pdftoppm")),
                      {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"),
                       QStringLiteral("-singlefile"), pdf, prefix});
    return QImage(prefix + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

// What a poppler tool writes on its standard output.
QString popplerOutput(const QString &tool, const QStringList &arguments)
{
    QProcess process;
    process.start(poppler(tool), arguments);
    // If the tool cannot be started, the output is simply empty, so callers see a failed
    // comparison and not an error of its own.
    process.waitForFinished();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The lines of "pdfimages -list" after its two heading lines: one per picture.
QStringList pdfImages(const QString &pdf)
{
    return popplerOutput(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf})
        .split(u'\n', Qt::SkipEmptyParts)
        .mid(2);
}

bool isDark(QRgb pixel)
{
    // Dark is below 128 while white, below, is above 240, so the blended pixels at the edge of a
    // letter or a picture may count as neither.
    return qGray(pixel) < 128;
}

// Pictures go into the PDF compressed with loss: colours are compared loosely.
bool isRed(QRgb pixel)
{
    return qRed(pixel) > 200 && qGreen(pixel) < 60 && qBlue(pixel) < 60;
}

bool isWhite(QRgb pixel)
{
    return qGray(pixel) > 240;
}

// The member order matters: `pdf` is built from `dir`, and `printer`, declared last, is destroyed
// before the folder is removed.
class QtPrinterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        printer.qprinter().setOutputFormat(QPrinter::PdfFormat);
        printer.qprinter().setOutputFileName(pdf);
        // The pixel counts in the tests below rest on this: at 600 dpi, 1440 twips are 600 pixels.
        printer.qprinter().setResolution(600);
        printer.qprinter().setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                                     QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
        printer.setFontName(QStringLiteral("Times New Roman"));
        printer.setFontSize(9);
    }

    // The extension in `name` chooses the file format. The check on saving is an EXPECT because an
    // ASSERT cannot be used in a function that returns a value.
    QString picture(const QString &name, QSize size, QColor colour)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = dir.filePath(name);
        EXPECT_TRUE(image.save(path));
        return path;
    }

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("page.pdf"));
    QtPrinter printer;
};

TEST_F(QtPrinterTest, EachDocumentOfAPrintToFileIsAFileOfItsOwn)
{
    // Each endDocument() closes one file, so the three copies go to page.pdf, page-2.pdf and
    // page-3.pdf.
    for (int copy = 1; copy <= 3; ++copy) {
        printer.printText(QStringLiteral("copie"));
        printer.endDocument();
    }
    EXPECT_TRUE(QFile::exists(pdf));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("page-2.pdf"))));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("page-3.pdf"))));
    // The numbered names must not remain in the printer's settings, or the next name would be
    // built from "page-3.pdf".
    EXPECT_EQ(printer.qprinter().outputFileName(), pdf);

    // A new print numbers its documents from the chosen file again.
    QFile::remove(pdf);
    // Starts the numbering over, so this document takes the chosen name again and not
    // "page-4.pdf".
    printer.startPrint();
    printer.printText(QStringLiteral("copie"));
    printer.endDocument();
    EXPECT_TRUE(QFile::exists(pdf));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("page-4.pdf"))));
}

TEST_F(QtPrinterTest, EndingAnEmptyDocumentPrintsNothing)
{
    // Moving the position draws nothing, so it must not be enough to open a page.
    printer.setCurrentPosition(100, 100);
    printer.endDocument();
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST_F(QtPrinterTest, OutputThatCannotBeWrittenRaisesAFileErrorAndDropsThePage)
{
    // A regular file is put where the output path needs a folder, so page.pdf cannot be created
    // below it.
    QFile plain(dir.filePath(QStringLiteral("fichier")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    printer.qprinter().setOutputFileName(dir.filePath(QStringLiteral("fichier/page.pdf")));
    printer.printText(QStringLiteral("perdu"));
    try {
        printer.endDocument();
        FAIL() << "no error raised";
    } catch (const tk::Error &error) {
        EXPECT_EQ(error.number(), tk::ErrFileAccess);
        EXPECT_TRUE(error.description().startsWith(QStringLiteral("Impossible d'imprimer")));
    }
    // The output is now writable. If the failed page had been kept, this second endDocument()
    // would print it here.
    printer.qprinter().setOutputFileName(pdf);
    printer.endDocument();
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST_F(QtPrinterTest, EmptyPictureRaisesInvalidPicture)
{
    try {
        printer.paintPicture(tk::Picture(), 0, 0, 100, 100);
        FAIL() << "no error raised";
    } catch (const tk::Error &error) {
        EXPECT_EQ(error.number(), tk::ErrInvalidPicture);
    }
}

// Measurements on the printer agree with the recording printer's, so that what the tests
// measure is what is printed.
TEST_F(QtPrinterTest, MeasuresTextLikeTheRecordingPrinter)
{
    printer::RecordingPrinter recording;
    recording.setFontName(QStringLiteral("Times New Roman"));
    recording.setFontSize(9);
    for (const QString &text : {QStringLiteral("img0001.jpg"), QStringLiteral("Répertoire : /home/anne/photos")}) {
        // The width may differ by one part in a hundred, since the two printers need not round
        // glyph widths alike.
        const double expected = recording.textWidth(text);
        EXPECT_NEAR(printer.textWidth(text), expected, 0.01 * expected) << text.toStdString();
    }
    // A4 less two margins of about 10 mm (Qt keeps margins in whole points).
    EXPECT_NEAR(printer.printableWidth(), printer.qprinter().pageLayout().paintRect(QPageLayout::Inch).width() * 1440, 1);
    // The sheet is 210 mm wide and 190 mm remain between the margins: 190 / 25.4 * 1440 is about
    // 10772 twips. The tolerance of 30 twips, or 1.5 points, leaves room for the rounding to
    // points.
    EXPECT_NEAR(printer.printableWidth(), 190 / 25.4 * 1440, 30);
}

// Twips from the printable area's corner; at 144 dpi one pixel is ten twips.
TEST_F(QtPrinterTest, DrawsPicturesAndTextWhereTheyArePlaced)
{
    if (poppler(QStringLiteral("pdftoppm")).isEmpty())
        GTEST_SKIP() << "pdftoppm is not installed";
    printer.paintPicture(tk::Picture::load(picture(QStringLiteral("rouge.png"), QSize(30, 20), Qt::red)),
                         1440, 1440, 2880, 1440);
    printer.setFontSize(36);
    printer.setCurrentPosition(1440, 4320);
    printer.printText(QStringLiteral("HHHH"));
    printer.endDocument();

    const QImage page = renderPdf(pdf, 144);
    ASSERT_FALSE(page.isNull());
    const QRectF area = printer.qprinter().pageLayout().paintRect(QPageLayout::Inch);
    // The two margins have to be equal because the single `margin` below is used for both axes.
    ASSERT_EQ(area.left(), area.top());
    const int margin = qRound(area.left() * 144);
    // Converts twips from the printable corner to a pixel of the whole sheet: 1460 twips are 146
    // pixels past the margin.
    const auto at = [&](double x, double y) { return page.pixel(margin + qRound(x / 10), margin + qRound(y / 10)); };
    // The picture covers 1440 to 4320 across and 1440 to 2880 down. The two red points lie 2
    // pixels inside opposite corners and the three white ones 3 pixels outside the left, right and
    // bottom edges, so a shift or a wrong size of a few pixels is noticed.
    EXPECT_TRUE(isRed(at(1460, 1460)));
    EXPECT_TRUE(isRed(at(4300, 2860)));
    EXPECT_TRUE(isWhite(at(1410, 2000)));
    EXPECT_TRUE(isWhite(at(4350, 2000)));
    EXPECT_TRUE(isWhite(at(2000, 2910)));

    // The text hangs from its position: its first inked row is below y and within its ascent.
    int firstInked = -1;
    // The text starts 144 pixels across and 432 down, and two inches of each row are searched.
    // Rows up to 300 are passed over because the picture ends at 288 and its red would count as
    // dark: pure red has a grey value of 87.
    for (int row = 0; row < page.height() && firstInked < 0; ++row)
        for (int column = margin + 144; column < margin + 144 * 3; ++column)
            if (row > margin + 300 && isDark(page.pixel(column, row))) {
                firstInked = row;
                break;
            }
    const double top = margin + 432;
    // The scan gives pixels at 144 dpi and the ascent is taken in points, so it is multiplied by
    // 144 / 72 below, two pixels to the point.
    const double ascent = QFontMetricsF(printer::printerFont(QStringLiteral("Times New Roman"), 36)).ascent();
    ASSERT_GE(firstInked, 0);
    EXPECT_GE(firstInked, top);
    EXPECT_LE(firstInked, top + ascent * 144 / 72);
}

// The printed picture is decoded for its rectangle at the printer's resolution, at most
// 600 dpi: neither the small pixels shown on screen nor the picture's own size.
TEST_F(QtPrinterTest, PictureIsDecodedAtThePrinterResolutionForItsRectangle)
{
    if (poppler(QStringLiteral("pdfimages")).isEmpty())
        GTEST_SKIP() << "pdfimages is not installed";
    const QString path = picture(QStringLiteral("grande.jpg"), QSize(3000, 2000), Qt::darkGreen);
    const tk::Picture shown = tk::Picture::load(path, QSize(71, 71));
    // Only 71x71 pixels are in memory, so the larger sizes expected below can only come from
    // decoding the file again.
    ASSERT_EQ(shown.image().size(), QSize(71, 71));
    struct Row {
        int resolution;
        const char *width;
        const char *height;
    };
    // The rectangle is one inch by half an inch: 300x150 pixels at 300 dpi and 600x300 at 600. At
    // 1200 dpi the limit keeps it at 600x300. The sizes are strings because they are compared with
    // the tool's text output.
    for (const Row &row : {Row{300, "300", "150"}, Row{600, "600", "300"}, Row{1200, "600", "300"}}) {
        SCOPED_TRACE(row.resolution);
        printer.qprinter().setResolution(row.resolution);
        // The position is fractional on purpose: rounding it must not add a row or a column to the
        // decoded size.
        printer.paintPicture(shown, 30.5, 10.25, 1440, 720);
        printer.endDocument();

        QProcess list;
        list.start(poppler(QStringLiteral("pdfimages")), {QStringLiteral("-list"), pdf});
        ASSERT_TRUE(list.waitForFinished());
        const QStringList lines = QString::fromUtf8(list.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        // Two heading lines and one line for the only picture. In that line, columns 3 and 4,
        // counted from 0, are the width and the height.
        ASSERT_EQ(lines.size(), 3) << lines.join(u'\n').toStdString();
        const QStringList columns = lines[2].simplified().split(u' ');
        EXPECT_EQ(columns[3], QLatin1String(row.width));
        EXPECT_EQ(columns[4], QLatin1String(row.height));
        // Without this the next document would go to a numbered file, and the tool would read the
        // previous row's page.pdf again.
        printer.startPrint();
    }
}

// More pictures than are decoded at once, between texts: each is drawn, in page order.
TEST_F(QtPrinterTest, EveryPictureOfThePageIsDrawnInItsOrder)
{
    if (poppler(QStringLiteral("pdfimages")).isEmpty())
        GTEST_SKIP() << "pdfimages is not installed";
    const tk::Picture blue = tk::Picture::load(picture(QStringLiteral("bleue.png"), QSize(40, 40), Qt::blue));
    // Tied to the number of threads so that the page holds over twice as many pictures as there
    // are cores: with 8 threads, 21 pictures.
    const int count = 2 * QThread::idealThreadCount() + 5;
    QStringList expected;
    // Each picture gets a width of its own, 60 pixels for the first, 120 for the second and so on,
    // so the list of widths shows both the order and any picture missing or drawn twice.
    for (int i = 0; i < count; ++i) {
        printer.setCurrentPosition(0, 300 * i);
        printer.printText(QString::number(i));
        // 144 twips are 60 pixels at 600 dpi.
        printer.paintPicture(blue, 1440, 300 * i, 144 * (i + 1), 144);
        expected << QString::number(60 * (i + 1));
    }
    printer.endDocument();

    QProcess list;
    list.start(poppler(QStringLiteral("pdfimages")), {QStringLiteral("-list"), pdf});
    ASSERT_TRUE(list.waitForFinished());
    QStringList widths;
    const QStringList lines = QString::fromUtf8(list.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    // value(3) gives an empty string for a line that is too short, so odd output ends as a failed
    // comparison and not as an access out of range.
    for (const QString &line : lines.mid(2))
        widths << line.simplified().split(u' ').value(3);
    EXPECT_EQ(widths, expected);
}

// A metafile is played onto the page as vectors: the PDF holds its paths and its text, and
// no picture at all.
TEST_F(QtPrinterTest, MetafileIsPrintedAsVectors)
{
    if (poppler(QStringLiteral("pdfimages")).isEmpty() || poppler(QStringLiteral("pdftoppm")).isEmpty()
        || poppler(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "poppler-utils is not installed";
    const QString path = dir.filePath(QStringLiteral("dessin.wmf"));
    ASSERT_TRUE(testsupport::writeMetafile(path, QSize(2880, 1440), 1440));
    // Loaded for a small cell on purpose: if the pixels for the screen were printed instead of the
    // drawing, the PDF would hold a picture.
    printer.paintPicture(tk::Picture::load(path, QSize(71, 71)), 1440, 1440, 2880, 1440);
    printer.endDocument();

    QProcess list;
    list.start(poppler(QStringLiteral("pdfimages")), {QStringLiteral("-list"), pdf});
    ASSERT_TRUE(list.waitForFinished());
    const QStringList lines = QString::fromUtf8(list.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    // The two heading lines alone mean that no picture was embedded.
    EXPECT_EQ(lines.size(), 2) << lines.join(u'\n').toStdString();

    QProcess text;
    text.start(poppler(QStringLiteral("pdftotext")), {pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished());
    // Finding the letters as text shows that they were not turned into outlines or pixels on the
    // way.
    EXPECT_TRUE(text.readAllStandardOutput().contains("HHHHH"));

    const QImage page = renderPdf(pdf, 144);
    ASSERT_FALSE(page.isNull());
    const int margin = qRound(printer.qprinter().pageLayout().paintRect(QPageLayout::Inch).left() * 144);
    const auto at = [&](double x, double y) { return page.pixel(margin + qRound(x / 10), margin + qRound(y / 10)); };
    // The first two points lie inside the 2880x1440 rectangle, one on the red shape and one on an
    // empty part of the drawing, and the third is 100 twips above it. Together they show that the
    // drawing is placed and scaled to its rectangle, without a filled background.
    EXPECT_TRUE(isRed(at(1440 + 300, 1440 + 300)));
    EXPECT_TRUE(isWhite(at(1440 + 2200, 1440 + 300)));
    EXPECT_TRUE(isWhite(at(1440 + 300, 1440 - 100)));
}

// Pages closed by newPage() are pages of one document; a document ended right after a
// newPage() has no blank page at its end.
TEST_F(QtPrinterTest, PagesOfADocumentGoToOneFileWithoutABlankPageAtItsEnd)
{
    if (poppler(QStringLiteral("pdfinfo")).isEmpty() || poppler(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "poppler-utils is not installed";
    // newPage() is also called after the last page, so the document ends with a page opened but
    // not drawn on, which must not be printed.
    for (int page = 1; page <= 3; ++page) {
        printer.setCurrentPosition(1440, 1440 * page);
        printer.printText(QStringLiteral("feuille%1").arg(page));
        printer.newPage();
    }
    printer.endDocument();

    EXPECT_THAT(popplerOutput(QStringLiteral("pdfinfo"), {pdf}).toStdString(),
                ::testing::ContainsRegex("Pages: +3\n"));
    for (int page = 1; page <= 3; ++page) {
        // The same number as first and last page limits the text to that page, which shows that
        // each page holds its own text and nothing from its neighbours.
        const QString text = popplerOutput(QStringLiteral("pdftotext"),
                                           {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                            QString::number(page), pdf, QStringLiteral("-")});
        EXPECT_EQ(text.simplified(), QStringLiteral("feuille%1").arg(page));
    }
    // A second file would mean that newPage() had ended the document, as endDocument() does.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("page-2.pdf"))));
}

// A file's picture is decoded only for its rectangle at the printer's resolution, as a loaded
// picture is; a metafile is still played as vectors, and a file that is no picture leaves its
// place blank while the rest of the page is printed.
TEST_F(QtPrinterTest, PictureFromAFileIsDecodedForItsRectangle)
{
    if (poppler(QStringLiteral("pdfimages")).isEmpty() || poppler(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "poppler-utils is not installed";
    const QString photo = picture(QStringLiteral("grande.jpg"), QSize(3000, 2000), Qt::darkGreen);
    const QString metafile = dir.filePath(QStringLiteral("dessin.wmf"));
    ASSERT_TRUE(testsupport::writeMetafile(metafile, QSize(2880, 1440), 1440));
    const QString notAPicture = dir.filePath(QStringLiteral("faux.jpg"));
    QFile file(notAPicture);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("pas une image");
    file.close();

    // The unreadable file comes first and the missing one after the two good ones, so the test
    // also shows that neither stops what follows it on the page.
    printer.paintPictureFile(notAPicture, 0, 0, 1440, 1440);
    printer.paintPictureFile(photo, 30.5, 2000, 1440, 720);
    printer.paintPictureFile(metafile, 1440, 4000, 2880, 1440);
    printer.paintPictureFile(dir.filePath(QStringLiteral("absente.jpg")), 0, 6000, 1440, 1440);
    printer.setCurrentPosition(0, 8000);
    printer.printText(QStringLiteral("fin"));
    printer.endDocument();

    const QStringList images = pdfImages(pdf);
    // Of the four files only the photo ends up as a picture: the metafile is drawn as vectors and
    // the other two leave nothing. Its 1440x720 twips are 600x300 pixels at 600 dpi, although the
    // file has 3000x2000.
    ASSERT_EQ(images.size(), 1) << images.join(u'\n').toStdString();
    const QStringList columns = images[0].simplified().split(u' ');
    EXPECT_EQ(columns[3], QLatin1String("600"));
    EXPECT_EQ(columns[4], QLatin1String("300"));
    const QString text = popplerOutput(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    EXPECT_TRUE(text.contains(QStringLiteral("HHHHH")));
    // This text is printed after all the pictures, so finding it shows that the page was
    // completed.
    EXPECT_TRUE(text.contains(QStringLiteral("fin")));
}

} // namespace
