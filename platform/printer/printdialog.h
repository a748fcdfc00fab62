#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>
#include <memory>
#include <utility>

class QProgressDialog;
class QWidget;

namespace printer {

class Printer;
class QtPrinter;

// The progress of a print of several pages, shown to the person, who can stop it.
class PrintProgress {
public:
    virtual ~PrintProgress();

    // Page `page` of the `total` pages of the print is about to be drawn. False when the
    // person has asked to stop: the page is then not drawn.
    virtual bool pageStarting(int page, int total) = 0;

    // "Impression de la page 3 sur 28…"
    static QString text(int page, int total);
};

// The print dialog: the person chooses the printer, the pages and the number of copies.
class PrintDialog {
public:
    virtual ~PrintDialog();

    // With cancel-error on, cancelling the dialog raises tk::ErrDialogCancelled.
    virtual void setCancelError(bool on) = 0;

    // The pages the dialog offers, 1 to `count`, and the one it proposes alone: whoever
    // confirms without choosing gets that page.
    virtual void setPages(int count, int proposed) = 0;

    // Shows the dialog, modal, for `printer`; returns when the person confirms it.
    virtual void show(Printer &printer) = 0;

    // The number of copies chosen when the dialog was last confirmed.
    virtual int copies() const = 0;

    // The pages chosen when the dialog was last confirmed, counted from 1, in increasing
    // order, each within the pages offered.
    virtual QList<int> pages() const = 0;

    // Shows the progress of the print that follows, until the object is destroyed.
    virtual std::unique_ptr<PrintProgress> progress() = 0;
};

// The system's print dialog (CUPS printers and print to a PDF file). The printer draws
// one document per copy, so the printer itself is asked for a single copy: copies are never
// multiplied twice.
class QtPrintDialog : public PrintDialog {
public:
    explicit QtPrintDialog(QWidget *parent = nullptr);

    void setCancelError(bool on) override;
    void setPages(int count, int proposed) override;
    // `printer` must be a QtPrinter (the dialog sets up its QPrinter); any other printer
    // raises tk::ErrInvalidCall.
    void show(Printer &printer) override;
    int copies() const override;
    QList<int> pages() const override;
    // A modal progress dialog with the button "Annuler".
    std::unique_ptr<PrintProgress> progress() override;

private:
    QWidget *m_parent;
    bool m_cancelError = false;
    int m_copies = 1;
    int m_pageCount = 1;
    int m_proposedPage = 1;
    QList<int> m_pages{1};
};

// A print dialog answered by a test: confirmed with a number of copies (and the page
// proposed, or the pages given), cancelled, or failing with an error of its own. Its progress
// keeps the pages announced and can stop the print as a person pressing "Annuler" would.
class ScriptedPrintDialog : public PrintDialog {
public:
    static ScriptedPrintDialog confirming(int copies);
    // Confirmed with the pages `first` to `last`; 0 for `last` means up to the last page
    // offered ("Toutes les pages" when `first` is 1).
    static ScriptedPrintDialog confirming(int copies, int first, int last);
    static ScriptedPrintDialog cancelling();
    static ScriptedPrintDialog failing(int errorNumber);

    // The progress stops the print when page `page` of the print is about to start.
    ScriptedPrintDialog &stoppingAt(int page);

    void setCancelError(bool on) override;
    void setPages(int count, int proposed) override;
    void show(Printer &printer) override;
    int copies() const override;
    QList<int> pages() const override;
    std::unique_ptr<PrintProgress> progress() override;

    bool cancelError() const { return m_cancelError; }
    int timesShown() const { return m_timesShown; }
    // What setPages() was last given.
    std::pair<int, int> pagesOffered() const { return {m_pageCount, m_proposedPage}; }
    // The texts the progress showed, in order.
    const QList<QString> &progressShown() const { return m_progressShown; }
    int progressesOpened() const { return m_progressesOpened; }

private:
    enum class Answer { Confirm, Cancel, Fail };
    ScriptedPrintDialog(Answer answer, int copies, int errorNumber);

    class Progress;

    Answer m_answer;
    int m_copies;
    int m_errorNumber;
    // 0 for the page proposed.
    int m_firstPage = 0;
    int m_lastPage = 0;
    int m_stopAt = 0;
    bool m_cancelError = false;
    int m_timesShown = 0;
    int m_pageCount = 1;
    int m_proposedPage = 1;
    QList<QString> m_progressShown;
    int m_progressesOpened = 0;
};

} // namespace printer
