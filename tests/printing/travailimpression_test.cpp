/*
 * Checks print jobs from the dialog to the recorded documents, without a real printer. A scripted
 * dialog supplies the answer (copies, page range, cancel or failure), ImprimerPage or
 * ImprimerAlbum draws into a RecordingPrinter, and the tests compare what it recorded. The first
 * fixture prints one ready-made page; the second gives the job a function that makes album pages
 * on request and logs each request, so order and repetition can be checked. Donnees holds the copy
 * count as global state, so both fixtures reset it before each test.
 */
#include "program/printing/travailimpression.h"

#include "platform/printer/printdialog.h"
#include "platform/printer/recordingprinter.h"
#include "platform/toolkit/error.h"
#include "tests/support/qstringprint.h"
#include "program/shared/donnees.h"

#include <QImage>
#include <QTemporaryDir>
#include <gmock/gmock.h>

using printer::RecordingPrinter;
using printer::ScriptedPrintDialog;

namespace {

// Holds a full page: 36 cells that share one small blue picture, each with its own caption, plus
// the folder line. Tests print it as it stands, so the number of recorded outputs is known in
// advance.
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
            page.cellules[i] = CelluleImprimee{picture, 1079.798, 1079.392, QStringLiteral("bleu%1.png").arg(i), QString()};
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
    // The number of copies confirmed in the dialog is also stored in the global data, where other
    // code can read it.
    EXPECT_EQ(Donnees::NombreCopies, 3);
    ASSERT_EQ(printer.documents().size(), 3u);
    EXPECT_EQ(printer.endDocumentCalls(), 3);
    const auto &first = printer.documents()[0];
    // The folder line plus two outputs for each of the 36 cells: 1 + 36 * 2 = 73. The folder line
    // is recorded first.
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

// Both runs use the same printer and page, so a setting or position left over from the first job
// would show up as a difference in the second document.
TEST_F(TravailImpressionTest, PrintingTwiceGivesTheSamePage)
{
    auto dialog = ScriptedPrintDialog::confirming(1);
    ImprimerPage(printer, dialog, page);
    ImprimerPage(printer, dialog, page);
    ASSERT_EQ(printer.documents().size(), 2u);
    EXPECT_EQ(printer.documents()[0], printer.documents()[1]);
}

// One way for a job to end without a document. The dialog is stored by value so that each case
// carries its own script.
struct NothingPrintedCase {
    const char *name;
    ScriptedPrintDialog dialog;
};

class NothingPrinted : public TravailImpressionTest, public ::testing::WithParamInterface<NothingPrintedCase> {};

TEST_P(NothingPrinted, NoDocumentReachesThePrinter)
{
    // A leftover count of 7 makes the zero-copies case meaningful: a job that printed from the old
    // count instead of the dialog's answer would leave documents behind.
    Donnees::NombreCopies = 7;
    // GetParam() is const, while showing the dialog changes its count of showings, so the test
    // works on a copy.
    ScriptedPrintDialog dialog = GetParam().dialog;
    EXPECT_NO_THROW(ImprimerPage(printer, dialog, page));
    EXPECT_EQ(dialog.timesShown(), 1);
    EXPECT_TRUE(printer.documents().empty());
    EXPECT_TRUE(printer.openDocument().empty());
}

// The last argument turns each case's name into the end of the test name. GoogleTest wants these
// unique and made of letters and digits, so a new case needs a name without spaces.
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
        // The flag is set before the throw so that the second call gets through. The failed call
        // never reaches the base class and is therefore not counted there.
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
    // Two copies mean two calls, but the first throws before the base class counts it, which
    // leaves one counted call and one finished document.
    EXPECT_EQ(failing.endDocumentCalls(), 1);
    EXPECT_EQ(failing.documents().size(), 1u);
}

// An album of four pages whose captions name their page ("p2c0" is cell 0 of the second
// page), each page made only when the job asks for it.
class AlbumImprimeTest : public ::testing::Test {
protected:
    void SetUp() override { Donnees::reinitialiser(); }

    // Builds the album with the page on screen given from 0. The function keeps a pointer to the
    // fixture in order to fill pagesFaites, so the album must not outlive the test.
    AlbumImprime album(int pageAffichee)
    {
        return AlbumImprime{4, pageAffichee, [this](int page) {
                                pagesFaites.push_back(page);
                                PageImprimee imprimee;
                                for (int i = 0; i < 36; ++i) {
                                    imprimee.cellules[i].largeur = imprimee.cellules[i].hauteur = 1080;
                                    // Page numbers from 0 become captions from 1: page 2, cell 0
                                    // gives "p3c0".
                                    imprimee.cellules[i].legende = QStringLiteral("p%1c%2").arg(page + 1).arg(i);
                                    imprimee.cellules[i].fichier = QStringLiteral("/album/p%1c%2.jpg").arg(page + 1).arg(i);
                                }
                                imprimee.voirRep = 1;
                                imprimee.nomRep = QStringLiteral("/album");
                                return imprimee;
                            }};
    }

    // The album page each printed page shows, read from its first caption; 0 for a page
    // with nothing drawn.
    static QList<int> pagesImprimees(const RecordingPrinter::Document &document)
    {
        QList<int> pages;
        for (const RecordingPrinter::Document &page : RecordingPrinter::pages(document)) {
            int numero = 0;
            for (const auto &sortie : page) {
                const auto *texte = std::get_if<RecordingPrinter::Text>(&sortie);
                // The folder line is a text too, but it starts with "R", so the search passes over
                // it and stops at the first caption.
                if (texte && texte->text.startsWith(u'p')) {
                    // Takes the digits between "p" and "c": in "p12c0" the "c" is at index 3, so
                    // mid(1, 2) gives "12".
                    numero = texte->text.mid(1, texte->text.indexOf(u'c') - 1).toInt();
                    break;
                }
            }
            pages << numero;
        }
        return pages;
    }

    std::vector<int> pagesFaites;
    RecordingPrinter printer;
};

// Pressing OK without touching the range prints what the button always printed: the page on
// screen alone, one page per document, no progress.
TEST_F(AlbumImprimeTest, TheDialogProposesThePageOnScreenAloneAndPrintsItAsBefore)
{
    auto dialog = ScriptedPrintDialog::confirming(2);
    ImprimerAlbum(printer, dialog, album(2));

    // Four pages are offered with page 3 proposed: the dialog counts from 1, so index 2 becomes 3.
    EXPECT_EQ(dialog.pagesOffered(), std::make_pair(4, 3));
    EXPECT_EQ(pagesFaites, (std::vector<int>{2, 2}));
    ASSERT_EQ(printer.documents().size(), 2u);
    for (const RecordingPrinter::Document &document : printer.documents())
        EXPECT_EQ(pagesImprimees(document), QList<int>{3});
    EXPECT_EQ(dialog.progressesOpened(), 0);

    RecordingPrinter seule;
    auto unePage = ScriptedPrintDialog::confirming(1);
    // This direct call also adds to pagesFaites, so it has to come after the check of that list.
    PageImprimee page = album(2).page(2);
    ImprimerPage(seule, unePage, page);
    EXPECT_EQ(seule.documents()[0], printer.documents()[0]);
}

// A range as entered in the dialog, counted from 1, with the album pages expected in each copy. A
// last page of 0 means up to the end, and one past the end is cut to the album: 3 to 9 of four
// pages gives 3 and 4.
struct PlageCase {
    const char *name;
    int first;
    int last;
    int copies;
    QList<int> pages;
};

class PlageImprimee : public AlbumImprimeTest, public ::testing::WithParamInterface<PlageCase> {};

// The pages chosen are printed in order, each copy a document holding all of them; every page
// is made when its turn comes, once per copy, and the progress counts the pages of the whole
// print.
TEST_P(PlageImprimee, EachCopyIsOneDocumentOfThePagesChosenInOrder)
{
    const PlageCase &cas = GetParam();
    auto dialog = ScriptedPrintDialog::confirming(cas.copies, cas.first, cas.last);
    ImprimerAlbum(printer, dialog, album(1));

    ASSERT_EQ(int(printer.documents().size()), cas.copies);
    for (const RecordingPrinter::Document &document : printer.documents())
        EXPECT_EQ(pagesImprimees(document), cas.pages);
    std::vector<int> attendues;
    QList<QString> progression;
    const int total = int(cas.pages.size()) * cas.copies;
    for (int copie = 0; copie < cas.copies; ++copie) {
        for (int page : cas.pages) {
            attendues.push_back(page - 1);
            // The number continues over the copies instead of restarting. Pages 2 to 3 printed
            // twice give a total of 4, texts numbered 1 to 4, and requests for pages 1, 2, 1, 2
            // counted from 0.
            progression << printer::PrintProgress::text(int(progression.size()) + 1, total);
        }
    }
    EXPECT_EQ(pagesFaites, attendues);
    EXPECT_EQ(dialog.progressShown(), progression);
    EXPECT_EQ(dialog.progressesOpened(), 1);
    EXPECT_EQ(Donnees::NombreCopies, cas.copies);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, PlageImprimee,
    ::testing::Values(PlageCase{"AllPages", 1, 0, 1, {1, 2, 3, 4}},
                      PlageCase{"TwoToThreeTwice", 2, 3, 2, {2, 3}},
                      PlageCase{"PastTheLastPage", 3, 9, 3, {3, 4}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(PrintProgress, TellsThePageAndTheTotal)
{
    EXPECT_EQ(printer::PrintProgress::text(3, 28), QStringLiteral("Impression de la page 3 sur 28…"));
}

// "Annuler" before page 3 of the second copy: the copy ends with the pages drawn, no other
// page is made, and no further copy is printed.
TEST_F(AlbumImprimeTest, StoppingEndsTheDocumentWithThePagesDrawnSoFar)
{
    auto dialog = ScriptedPrintDialog::confirming(3, 1, 0);
    // Three copies of four pages make 12 steps. Step 7 is 4 + 3, the third page of the second
    // copy; its progress is shown, but the page is not requested.
    dialog.stoppingAt(7);
    ImprimerAlbum(printer, dialog, album(0));

    ASSERT_EQ(printer.documents().size(), 2u);
    EXPECT_EQ(pagesImprimees(printer.documents()[0]), (QList<int>{1, 2, 3, 4}));
    // The page break that followed page 2, with nothing drawn after it.
    EXPECT_EQ(pagesImprimees(printer.documents()[1]), (QList<int>{1, 2, 0}));
    EXPECT_TRUE(printer.openDocument().empty());
    EXPECT_EQ(printer.endDocumentCalls(), 2);
    EXPECT_EQ(pagesFaites, (std::vector<int>{0, 1, 2, 3, 0, 1}));
    EXPECT_EQ(dialog.progressShown().size(), 7);
    EXPECT_EQ(dialog.progressShown().last(), printer::PrintProgress::text(7, 12));
}

// The range covers the whole album, so it is the count of 0 alone that keeps the job from making
// pages or opening a progress window.
TEST_F(AlbumImprimeTest, NoCopyOfSeveralPagesMakesNoPageAndShowsNoProgress)
{
    auto dialog = ScriptedPrintDialog::confirming(0, 1, 0);
    ImprimerAlbum(printer, dialog, album(0));
    EXPECT_TRUE(printer.documents().empty());
    EXPECT_TRUE(pagesFaites.empty());
    EXPECT_EQ(dialog.progressesOpened(), 0);
}

// A page whose drawing fails is skipped like any failing step: the next pages are printed.
TEST_F(AlbumImprimeTest, APageThatCannotBeMadeIsSkippedAndTheOthersPrinted)
{
    AlbumImprime imprime = album(0);
    // The original function is copied first, because imprime.page is replaced next and the new
    // function still has to call the old one.
    const auto page = imprime.page;
    imprime.page = [page](int p) {
        if (p == 1)
            throw tk::Error(tk::ErrFileAccess, QStringLiteral("Dossier illisible."));
        return page(p);
    };
    auto dialog = ScriptedPrintDialog::confirming(1, 1, 3);
    EXPECT_NO_THROW(ImprimerAlbum(printer, dialog, imprime));
    ASSERT_EQ(printer.documents().size(), 1u);
    // The failed page keeps its place as a blank sheet, so page 3 is still the third page of the
    // document.
    EXPECT_EQ(pagesImprimees(printer.documents()[0]), (QList<int>{1, 0, 3}));
}

} // namespace
