#include "platform/printer/printdialog.h"

#include "platform/printer/qtprinter.h"
#include "platform/toolkit/error.h"

#include <QPrintDialog>

namespace printer {

namespace {

tk::Error cancelled()
{
    return tk::Error(tk::ErrDialogCancelled, QStringLiteral("Impression annulée."));
}

} // namespace

PrintDialog::~PrintDialog() = default;

QtPrintDialog::QtPrintDialog(QWidget *parent)
    : m_parent(parent)
{
}

void QtPrintDialog::setCancelError(bool on)
{
    m_cancelError = on;
}

void QtPrintDialog::show(Printer &printer)
{
    auto *qtPrinter = dynamic_cast<QtPrinter *>(&printer);
    if (!qtPrinter)
        throw tk::Error(tk::ErrInvalidCall, QStringLiteral("Cette imprimante n'a pas de boîte d'impression."));
    QPrintDialog dialog(&qtPrinter->qprinter(), m_parent);
    if (dialog.exec() != QDialog::Accepted) {
        if (m_cancelError)
            throw cancelled();
        return;
    }
    m_copies = qtPrinter->qprinter().copyCount();
    qtPrinter->qprinter().setCopyCount(1);
    qtPrinter->startPrint();
}

int QtPrintDialog::copies() const
{
    return m_copies;
}

ScriptedPrintDialog::ScriptedPrintDialog(Answer answer, int copies, int errorNumber)
    : m_answer(answer), m_copies(copies), m_errorNumber(errorNumber)
{
}

ScriptedPrintDialog ScriptedPrintDialog::confirming(int copies)
{
    return ScriptedPrintDialog(Answer::Confirm, copies, 0);
}

ScriptedPrintDialog ScriptedPrintDialog::cancelling()
{
    return ScriptedPrintDialog(Answer::Cancel, 1, 0);
}

ScriptedPrintDialog ScriptedPrintDialog::failing(int errorNumber)
{
    return ScriptedPrintDialog(Answer::Fail, 1, errorNumber);
}

void ScriptedPrintDialog::setCancelError(bool on)
{
    m_cancelError = on;
}

void ScriptedPrintDialog::show(Printer &)
{
    ++m_timesShown;
    if (m_answer == Answer::Fail)
        throw tk::Error(m_errorNumber, QStringLiteral("La boîte d'impression a échoué."));
    if (m_answer == Answer::Cancel && m_cancelError)
        throw cancelled();
}

int ScriptedPrintDialog::copies() const
{
    return m_copies;
}

} // namespace printer
