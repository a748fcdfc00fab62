#include "program/printing/travailimpression.h"

#include "platform/printer/printdialog.h"
#include "platform/printer/recordingprinter.h"
#include "platform/toolkit/error.h"
#include "program/shared/donnees.h"

#include <QImage>
#include <QTemporaryDir>
#include <gmock/gmock.h>

using printer::RecordingPrinter;
using printer::ScriptedPrintDialog;

namespace {

class TravailImpressionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Donnees::reinitialiser();
        ASSERT_TRUE(dir.isValid());
        QImage image(20, 20, QImage::Format_RGB32);
        image.fill(Qt::blue);
        const QString path = dir.filePath(QStringLiteral("bleu.png"));
        ASSERT_TRUE(image.save(path));
        const tk::Picture picture = tk::Picture::load(path);
        for (int i = 0; i < 36; ++i)
            page.cellules[i] = CelluleImprimee{picture, 1079.798, 1079.392, QStringLiteral("bleu%1.png").arg(i)};
        page.voirRep = 1;
        page.nomRep = QStringLiteral("/home/anne/vacances");
    }

    QTemporaryDir dir;
    PageImprimee page;
    RecordingPrinter printer;
};

TEST_F(TravailImpressionTest, ThreeCopiesAreThreeIdenticalOnePageDocuments)
{
    auto dialog = ScriptedPrintDialog::confirming(3);
    ImprimerPage(printer, dialog, page);

    EXPECT_TRUE(dialog.cancelError());
    EXPECT_EQ(dialog.timesShown(), 1);
    EXPECT_EQ(Donnees::NombreCopies, 3);
    ASSERT_EQ(printer.documents().size(), 3u);
    EXPECT_EQ(printer.endDocumentCalls(), 3);
    const auto &first = printer.documents()[0];
    ASSERT_EQ(first.size(), 73u);
    EXPECT_EQ(std::get<RecordingPrinter::Text>(first.front()).text,
              QStringLiteral("Répertoire : /home/anne/vacances"));
    EXPECT_EQ(printer.documents()[1], first);
    EXPECT_EQ(printer.documents()[2], first);
    EXPECT_TRUE(printer.openDocument().empty());
    // The printer keeps the font set by the job.
    EXPECT_EQ(printer.fontName(), QStringLiteral("Times New Roman"));
    EXPECT_EQ(printer.fontSize(), 9);
}

TEST_F(TravailImpressionTest, PrintingTwiceGivesTheSamePage)
{
    auto dialog = ScriptedPrintDialog::confirming(1);
    ImprimerPage(printer, dialog, page);
    ImprimerPage(printer, dialog, page);
    ASSERT_EQ(printer.documents().size(), 2u);
    EXPECT_EQ(printer.documents()[0], printer.documents()[1]);
}

struct NothingPrintedCase {
    const char *name;
    ScriptedPrintDialog dialog;
};

class NothingPrinted : public TravailImpressionTest, public ::testing::WithParamInterface<NothingPrintedCase> {};

TEST_P(NothingPrinted, NoDocumentReachesThePrinter)
{
    Donnees::NombreCopies = 7;
    ScriptedPrintDialog dialog = GetParam().dialog;
    EXPECT_NO_THROW(ImprimerPage(printer, dialog, page));
    EXPECT_EQ(dialog.timesShown(), 1);
    EXPECT_TRUE(printer.documents().empty());
    EXPECT_TRUE(printer.openDocument().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Dialog, NothingPrinted,
    ::testing::Values(NothingPrintedCase{"Cancelled", ScriptedPrintDialog::cancelling()},
                      NothingPrintedCase{"FailingOtherwise", ScriptedPrintDialog::failing(tk::ErrInvalidCall)},
                      NothingPrintedCase{"NoCopies", ScriptedPrintDialog::confirming(0)}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(TravailImpressionTest, CancellingLeavesTheCopyCountAsItWas)
{
    Donnees::NombreCopies = 7;
    auto dialog = ScriptedPrintDialog::cancelling();
    ImprimerPage(printer, dialog, page);
    EXPECT_EQ(Donnees::NombreCopies, 7);
}

// A printer whose first end-document fails, as a printer that goes away mid-print would.
class FailingOnceRecordingPrinter : public RecordingPrinter {
public:
    void endDocument() override
    {
        if (!m_failed) {
            m_failed = true;
            throw tk::Error(tk::ErrFileAccess, QStringLiteral("Imprimante indisponible."));
        }
        RecordingPrinter::endDocument();
    }

private:
    bool m_failed = false;
};

TEST_F(TravailImpressionTest, FailedEndOfDocumentIsSkippedAndTheNextCopyIsPrinted)
{
    FailingOnceRecordingPrinter failing;
    auto dialog = ScriptedPrintDialog::confirming(2);
    EXPECT_NO_THROW(ImprimerPage(failing, dialog, page));
    EXPECT_EQ(failing.endDocumentCalls(), 1);
    EXPECT_EQ(failing.documents().size(), 1u);
}

} // namespace
