#pragma once

#include <QtGlobal>

class QWidget;

namespace printer {

class Printer;
class QtPrinter;

// The print dialog: the person chooses the printer and the number of copies.
class PrintDialog {
public:
    virtual ~PrintDialog();

    // With cancel-error on, cancelling the dialog raises tk::ErrDialogCancelled.
    virtual void setCancelError(bool on) = 0;

    // Shows the dialog, modal, for `printer`; returns when the person confirms it.
    virtual void show(Printer &printer) = 0;

    // The number of copies chosen when the dialog was last confirmed.
    virtual int copies() const = 0;
};

// The system's print dialog (CUPS printers and print to a PDF file). The printer draws
// one document per copy, so the printer itself is asked for a single copy: copies are never
// multiplied twice.
class QtPrintDialog : public PrintDialog {
public:
    explicit QtPrintDialog(QWidget *parent = nullptr);

    void setCancelError(bool on) override;
    // `printer` must be a QtPrinter (the dialog sets up its QPrinter); any other printer
    // raises tk::ErrInvalidCall.
    void show(Printer &printer) override;
    int copies() const override;

private:
    QWidget *m_parent;
    bool m_cancelError = false;
    int m_copies = 1;
};

// A print dialog answered by a test: confirmed with a number of copies, cancelled, or
// failing with an error of its own.
class ScriptedPrintDialog : public PrintDialog {
public:
    static ScriptedPrintDialog confirming(int copies);
    static ScriptedPrintDialog cancelling();
    static ScriptedPrintDialog failing(int errorNumber);

    void setCancelError(bool on) override;
    void show(Printer &printer) override;
    int copies() const override;

    bool cancelError() const { return m_cancelError; }
    int timesShown() const { return m_timesShown; }

private:
    enum class Answer { Confirm, Cancel, Fail };
    ScriptedPrintDialog(Answer answer, int copies, int errorNumber);

    Answer m_answer;
    int m_copies;
    int m_errorNumber;
    bool m_cancelError = false;
    int m_timesShown = 0;
};

} // namespace printer
