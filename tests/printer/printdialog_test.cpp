#include "platform/printer/printdialog.h"

#include "platform/printer/qtprinter.h"
#include "platform/printer/recordingprinter.h"
#include "platform/toolkit/error.h"

#include <QApplication>
#include <QDialog>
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
        dialog.show(printer);
        FAIL() << "no error raised";
    } catch (const tk::Error &error) {
        EXPECT_EQ(error.number(), tk::ErrInvalidCall);
    }
}

} // namespace
