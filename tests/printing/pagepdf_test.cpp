#include "platform/printer/printdialog.h"
#include "platform/printer/qtprinter.h"
#include "program/printing/dispositionpage.h"
#include "program/printing/travailimpression.h"
#include "program/shared/donnees.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gmock/gmock.h>

// The page printed for real: through the Qt printer to PDF files, turned into pixels with
// pdftoppm. On A4 with 5 mm margins the whole grid and the footer are on the paper. Set ALBUM_PRINT_CHECK_DIR to a folder to keep the rendered page there
// (page.png) and look at it.

namespace {

constexpr int Dpi = 50;

const QColor Palette[] = {Qt::red, Qt::green, Qt::blue, Qt::magenta, Qt::cyan, Qt::yellow};

// Cell i shows a picture of colour Palette[i % 6], except the empty cell 20.
constexpr int EmptyCell = 20;

bool near(QRgb pixel, QColor colour)
{
    return qAbs(qRed(pixel) - colour.red()) < 60 && qAbs(qGreen(pixel) - colour.green()) < 60
        && qAbs(qBlue(pixel) - colour.blue()) < 60;
}

class PagePdfTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
        if (pdftoppm.isEmpty())
            GTEST_SKIP() << "pdftoppm is not installed";
        ASSERT_TRUE(dir.isValid());
        Donnees::reinitialiser();
        for (int i = 0; i < 36; ++i) {
            if (i == EmptyCell) {
                page.cellules[i].largeur = 1079.798;
                page.cellules[i].hauteur = 1079.392;
                continue;
            }
            QImage image(300, 200, QImage::Format_RGB32);
            image.fill(Palette[i % 6]);
            const QString path = dir.filePath(QStringLiteral("photo%1.jpg").arg(i));
            ASSERT_TRUE(image.save(path));
            page.cellules[i] = CelluleImprimee{tk::Picture::load(path, QSize(72, 72)), 1079.798, 1079.392,
                                               QStringLiteral("PHOTO%1.JPG").arg(i), QString()};
        }
        page.voirRep = 1;
        page.nomRep = QStringLiteral("/home/anne/Images/Vacances 2024");

        printer.qprinter().setOutputFormat(QPrinter::PdfFormat);
        printer.qprinter().setOutputFileName(dir.filePath(QStringLiteral("page.pdf")));
        printer.qprinter().setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                                     QMarginsF(5, 5, 5, 5), QPageLayout::Millimeter));
    }

    QImage render(const QString &pdf)
    {
        const QString prefix = dir.filePath(QStringLiteral("rendu"));
        QProcess::execute(pdftoppm, {QStringLiteral("-r"), QString::number(Dpi), QStringLiteral("-png"),
                                     QStringLiteral("-singlefile"), pdf, prefix});
        const QString png = prefix + QStringLiteral(".png");
        const QString keep = qEnvironmentVariable("ALBUM_PRINT_CHECK_DIR");
        if (!keep.isEmpty()) {
            QFile::remove(QDir(keep).filePath(QStringLiteral("page.png")));
            QFile::copy(png, QDir(keep).filePath(QStringLiteral("page.png")));
        }
        return QImage(png).convertToFormat(QImage::Format_RGB32);
    }

    QString pdftoppm;
    QTemporaryDir dir;
    PageImprimee page;
    printer::QtPrinter printer;
};

// Any dark pixel in a box of twips (a caption or the footer).
bool inked(const QImage &image, QPointF origin, double left, double top, double width, double height)
{
    const auto px = [](double twips) { return qRound(twips * Dpi / 1440); };
    for (int y = px(origin.y() + top); y <= px(origin.y() + top + height); ++y)
        for (int x = px(origin.x() + left); x <= px(origin.x() + left + width); ++x)
            if (image.valid(x, y) && qGray(image.pixel(x, y)) < 128)
                return true;
    return false;
}

TEST_F(PagePdfTest, TwoCopiesShowTheGridCaptionsAndFooterWhereTheTablePutsThem)
{
    auto dialog = printer::ScriptedPrintDialog::confirming(2);
    ImprimerPage(printer, dialog, page);
    ASSERT_TRUE(QFile::exists(dir.filePath(QStringLiteral("page-2.pdf"))));

    const QImage image = render(dir.filePath(QStringLiteral("page.pdf")));
    ASSERT_FALSE(image.isNull());
    // The printable area's corner on the page, in twips.
    const QPointF origin = printer.qprinter().pageLayout().paintRect(QPageLayout::Inch).topLeft() * 1440;
    const auto at = [&](double x, double y) {
        return image.pixel(qRound((origin.x() + x) * Dpi / 1440), qRound((origin.y() + y) * Dpi / 1440));
    };

    for (int i = 0; i < 36; ++i) {
        SCOPED_TRACE(i);
        const QPointF square = DispositionPage::OrigineCarre(i);
        const QColor expected = (i == EmptyCell) ? QColor(Qt::white) : Palette[i % 6];
        // Inside the picture, near its centre and near its corners (10 twips in from the square).
        EXPECT_TRUE(near(at(square.x() + 720, square.y() + 720), expected));
        EXPECT_TRUE(near(at(square.x() + 80, square.y() + 80), expected));
        EXPECT_TRUE(near(at(square.x() + 1360, square.y() + 1360), expected));
        // The gap right of the square (the last column's is off the paper) and the gap above
        // the caption stay white.
        if (i % 6 != 5) {
            EXPECT_TRUE(near(at(square.x() + 1440 + 280, square.y() + 720), Qt::white));
        }
        EXPECT_TRUE(near(at(square.x() + 720, square.y() + 1440 + 30), Qt::white));
        // The caption is inked under its picture, around its centre (an empty cell has none).
        EXPECT_EQ(inked(image, origin, DispositionPage::CentreLegende(i) - 300, DispositionPage::HautLegende(i),
                        600, 200),
                  i != EmptyCell);
    }
    const double centre = printer.printableWidth() / 2;
    EXPECT_TRUE(inked(image, origin, centre - 500, 15650, 1000, 200));
    // Nothing between the last caption row and the footer.
    EXPECT_FALSE(inked(image, origin, 0, 13400, centre * 2, 2000));
}

} // namespace
