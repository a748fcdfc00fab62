/*
 * Drives the print dialog as a user would and checks what it gives back: the copies, the pages,
 * the error on cancelling and the progress window. show() blocks in the dialog's own event loop,
 * so each answer is queued on a zero timer before the call and runs once that loop turns. The
 * answers reach the dialog as the active modal widget and most of its controls by object name, so
 * those names are part of what the tests rely on.
 */
#include "platform/printer/printdialog.h"

#include "platform/printer/qtprinter.h"
#include "platform/printer/recordingprinter.h"
#include "platform/toolkit/error.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QProgressDialog>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <gmock/gmock.h>

using printer::QtPrintDialog;
using printer::QtPrinter;

namespace {

// Answers the modal dialog as soon as its event loop runs, after typing `copies` into its
// copy count when given.
void answerDialog(bool accept, int copies = 0)
{
    // Has to be called before show(): the timer cannot fire until an event loop runs, and by then
    // the dialog is the active modal widget.
    QTimer::singleShot(0, [accept, copies] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        if (copies > 0) {
            auto *count = dialog->findChild<QSpinBox *>(QStringLiteral("copies"));
            ASSERT_NE(count, nullptr);
            count->setValue(copies);
        }
        accept ? dialog->accept() : dialog->reject();
    });
}

TEST(QtPrintDialog, CancelRaisesTheCancelErrorOnlyWhenAskedFor)
{
    QtPrinter printer;
    QtPrintDialog dialog;
    answerDialog(false);
    EXPECT_NO_THROW(dialog.show(printer));

    dialog.setCancelError(true);
    answerDialog(false);
    try {
        dialog.show(printer);
        FAIL() << "no error raised";
    } catch (const tk::Error &error) {
        EXPECT_EQ(error.number(), tk::ErrDialogCancelled);
    }
}

// The chosen copies are the job's to print one by one; the printer is left with one copy.
TEST(QtPrintDialog, ReadsTheChosenCopiesAndLeavesThePrinterAtOneCopy)
{
    QtPrinter printer;
    QtPrintDialog dialog;
    // With the error on, a dialog that ended as cancelled would throw here instead of passing for
    // an accepted one.
    dialog.setCancelError(true);
    answerDialog(true, 3);
    dialog.show(printer);
    EXPECT_EQ(dialog.copies(), 3);
    EXPECT_EQ(printer.qprinter().copyCount(), 1);
}

TEST(QtPrintDialog, OtherPrintersAreRefused)
{
    printer::RecordingPrinter printer;
    QtPrintDialog dialog;
    try {
        // No answer is queued, so the refusal has to come before any dialog opens; otherwise the
        // call would wait for an answer that never comes.
        dialog.show(printer);
        FAIL() << "no error raised";
    } catch (const tk::Error &error) {
        EXPECT_EQ(error.number(), tk::ErrInvalidCall);
    }
}

struct PageChoiceCase {
    const char *name;
    // The radio button pressed (none: the range left as proposed) and the range typed.
    const char *choice;
    // Typed only when `choice` is set. The rows for all pages and for the current page type zeros,
    // which must not change their result.
    int from;
    int to;
    QList<int> pages;
};

class PageChoice : public ::testing::TestWithParam<PageChoiceCase> {};

// The dialog offers the album's pages and proposes the page on screen alone.
TEST_P(PageChoice, GivesTheAlbumPagesChosen)
{
    const PageChoiceCase &row = GetParam();
    QtPrinter printer;
    QtPrintDialog dialog;
    // Five pages are offered and page 3 is the one on screen, hence the 3 to 3 range and the
    // maximum of 5 checked below.
    dialog.setPages(5, 3);
    // Capturing by reference is enough because the timer fires inside show(), while `row` is still
    // alive.
    QTimer::singleShot(0, [&row] {
        auto *shown = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(shown, nullptr);
        auto *from = shown->findChild<QSpinBox *>(QStringLiteral("from"));
        auto *to = shown->findChild<QSpinBox *>(QStringLiteral("to"));
        ASSERT_TRUE(from && to);
        EXPECT_EQ(from->value(), 3);
        EXPECT_EQ(to->value(), 3);
        EXPECT_EQ(to->maximum(), 5);
        EXPECT_TRUE(shown->findChild<QRadioButton *>(QStringLiteral("printRange"))->isChecked());
        if (row.choice) {
            shown->findChild<QRadioButton *>(QString::fromLatin1(row.choice))->click();
            from->setValue(row.from);
            to->setValue(row.to);
        }
        shown->accept();
    });
    dialog.show(printer);
    EXPECT_EQ(dialog.pages(), row.pages);
}

// The last argument turns each row's name into the end of the test's name, so names must be unique
// and made of letters and digits only.
INSTANTIATE_TEST_SUITE_P(
    Dialog, PageChoice,
    ::testing::Values(PageChoiceCase{"RangeUntouched", nullptr, 0, 0, {3}},
                      PageChoiceCase{"AllPages", "printAll", 0, 0, {1, 2, 3, 4, 5}},
                      PageChoiceCase{"TwoToFour", "printRange", 2, 4, {2, 3, 4}},
                      PageChoiceCase{"CurrentPage", "printCurrentPage", 0, 0, {3}}),
    [](const auto &info) { return std::string(info.param.name); });

// The pages proposed stay within the pages offered.
TEST(QtPrintDialog, BeforeBeingShownItGivesThePageProposed)
{
    // The page on screen is brought into the range offered: 9 of 4 pages gives page 4, and page 0
    // of no pages gives page 1, the same as before setPages() was ever called.
    QtPrintDialog dialog;
    EXPECT_EQ(dialog.pages(), QList<int>{1});
    dialog.setPages(4, 9);
    EXPECT_EQ(dialog.pages(), QList<int>{4});
    dialog.setPages(0, 0);
    EXPECT_EQ(dialog.pages(), QList<int>{1});
}

// The progress tells the page in French; "Annuler" stops the print at the next page.
TEST(QtPrintDialog, ProgressTellsThePageAndAnnulerStopsThePrint)
{
    QtPrintDialog dialog;
    std::unique_ptr<printer::PrintProgress> progress = dialog.progress();
    EXPECT_TRUE(progress->pageStarting(1, 28));
    EXPECT_TRUE(progress->pageStarting(3, 28));
    auto *shown = qobject_cast<QProgressDialog *>(QApplication::activeModalWidget());
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isVisible());
    EXPECT_EQ(shown->labelText(), QStringLiteral("Impression de la page 3 sur 28…"));
    // The bar counts the pages finished: when page 3 starts, two are done.
    EXPECT_EQ(shown->value(), 2);
    QAbstractButton *annuler = nullptr;
    for (QAbstractButton *button : shown->findChildren<QAbstractButton *>())
        if (button->text() == QStringLiteral("Annuler"))
            annuler = button;
    ASSERT_NE(annuler, nullptr);
    annuler->click();
    // The click itself stops nothing; it is reported by the next call, whose false tells the
    // caller not to print that page.
    EXPECT_FALSE(progress->pageStarting(4, 28));
    // Destroying the progress must take its window away, or it would stay modal over whatever
    // comes next.
    progress.reset();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

} // namespace
