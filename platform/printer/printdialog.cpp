/*
 * Lets a print ask for its pages and copies and report its progress, either through Qt's windows
 * or with answers fixed in advance. Both kinds follow one order of calls: setPages() gives the
 * range and the proposed page, show() returns or throws, then copies() and pages() give the
 * outcome, and progress() hands out an object to be told before a page is drawn. pageList() bounds
 * page numbers for both dialogs, and cancelled() gives both the same error.
 */
#include "platform/printer/printdialog.h"

#include "platform/files/filenames.h"
#include "platform/files/userfolders.h"
#include "platform/printer/qtprinter.h"
#include "platform/toolkit/error.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QPrintDialog>
#include <QProgressDialog>

#include <algorithm>

namespace printer {

namespace {

// The file the dialog proposes for a print to a file is in the program's current folder,
// where the program keeps its own state files: it is proposed in the person's pictures
// folder instead (their home folder when there is none), under the same name. A file chosen
// earlier in the run is proposed again as it was.
void proposeFileInStartFolder(QPrintDialog &dialog, const QPrinter &printer)
{
    if (!printer.outputFileName().isEmpty())
        return;
    // The field is found by its object name inside Qt's own dialog; when it is absent or empty,
    // Qt's proposal stays.
    auto *fileName = dialog.findChild<QLineEdit *>(QStringLiteral("filename"));
    if (!fileName || fileName->text().isEmpty())
        return;
    const QString folder = tk::displayName(tk::fromFileName(tk::startFolder()));
    fileName->setText(tk::joinPath(folder, QFileInfo(fileName->text()).fileName()));
}

tk::Error cancelled()
{
    return tk::Error(tk::ErrDialogCancelled, QStringLiteral("Impression annulée."));
}

// Pages `first` to `last`, kept within 1 to `count`.
QList<int> pageList(int first, int last, int count)
{
    QList<int> pages;
    // With 28 pages, 3 to 40 gives 3 to 28; a range that ends before it starts, or lies wholly
    // outside, gives an empty list.
    for (int page = std::max(first, 1); page <= std::min(last, count); ++page)
        pages.append(page);
    return pages;
}

// The progress in a modal window: the album window waits, and the person can only stop the
// print.
class QtPrintProgress : public PrintProgress {
public:
    explicit QtPrintProgress(QWidget *parent)
        : m_dialog(parent)
    {
        m_dialog.setWindowTitle(QStringLiteral("Impression"));
        m_dialog.setCancelButtonText(QStringLiteral("Annuler"));
        m_dialog.setWindowModality(Qt::ApplicationModal);
        // By default the dialog resets and hides itself once its value reaches the maximum; here
        // it stays until this object is destroyed or the person cancels.
        m_dialog.setAutoReset(false);
        m_dialog.setAutoClose(false);
        m_dialog.setMinimumDuration(0);
    }

    bool pageStarting(int page, int total) override
    {
        m_dialog.setMaximum(total);
        m_dialog.setLabelText(text(page, total));
        m_dialog.setValue(page - 1);
        if (!m_dialog.isVisible())
            m_dialog.show();
        // Lets a press of "Annuler" since the last page be seen.
        QCoreApplication::processEvents();
        return !m_dialog.wasCanceled();
    }

private:
    QProgressDialog m_dialog;
};

} // namespace

PrintProgress::~PrintProgress() = default;

QString PrintProgress::text(int page, int total)
{
    return QStringLiteral("Impression de la page %1 sur %2…").arg(page).arg(total);
}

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
    QPrinter &qprinter = qtPrinter->qprinter();
    QPrintDialog dialog(&qprinter, m_parent);
    dialog.setOptions(dialog.options() | QAbstractPrintDialog::PrintPageRange
                      | QAbstractPrintDialog::PrintCurrentPage);
    dialog.setMinMax(1, m_pageCount);
    dialog.setPrintRange(QAbstractPrintDialog::PageRange);
    // Both ends of the range are the proposed page, so with page 7 proposed an untouched dialog
    // yields the range 7 to 7.
    dialog.setFromTo(m_proposedPage, m_proposedPage);
    proposeFileInStartFolder(dialog, qprinter);
    // Without the error, a cancelled dialog returns normally and leaves the copies and pages as
    // they were.
    if (dialog.exec() != QDialog::Accepted) {
        if (m_cancelError)
            throw cancelled();
        return;
    }
    m_copies = qprinter.copyCount();
    qprinter.setCopyCount(1);
    switch (qprinter.printRange()) {
    case QPrinter::AllPages:
        m_pages = pageList(1, m_pageCount, m_pageCount);
        break;
    case QPrinter::PageRange:
        m_pages.clear();
        // QPageRanges keeps its ranges sorted and merged, so 5,1-3 is appended as 1, 2, 3, 5 with
        // no page twice.
        for (const QPageRanges::Range &range : qprinter.pageRanges().toRangeList())
            m_pages += pageList(range.from, range.to, m_pageCount);
        break;
    default:
        m_pages = {m_proposedPage};
        break;
    }
    // Reached only on confirmation: the numbering of output files starts again, so the copies of
    // this print form one series.
    qtPrinter->startPrint();
}

void QtPrintDialog::setPages(int count, int proposed)
{
    // The count is raised to at least 1 first, because std::clamp needs its lower bound not above
    // its upper: a count of 0 with page 5 proposed gives 1 and 1.
    m_pageCount = std::max(count, 1);
    m_proposedPage = std::clamp(proposed, 1, m_pageCount);
    m_pages = {m_proposedPage};
}

int QtPrintDialog::copies() const
{
    return m_copies;
}

QList<int> QtPrintDialog::pages() const
{
    return m_pages;
}

std::unique_ptr<PrintProgress> QtPrintDialog::progress()
{
    return std::make_unique<QtPrintProgress>(m_parent);
}

// Announces each page and stops where the test said.
class ScriptedPrintDialog::Progress : public PrintProgress {
public:
    explicit Progress(ScriptedPrintDialog &dialog)
        : m_dialog(dialog)
    {
    }

    bool pageStarting(int page, int total) override
    {
        m_dialog.m_progressShown.append(text(page, total));
        // The default stop of 0 matches no page, as pages count from 1.
        return page != m_dialog.m_stopAt;
    }

private:
    // The texts are kept in the dialog, where they outlast this object; the dialog must outlive
    // it.
    ScriptedPrintDialog &m_dialog;
};

ScriptedPrintDialog::ScriptedPrintDialog(Answer answer, int copies, int errorNumber)
    : m_answer(answer), m_copies(copies), m_errorNumber(errorNumber)
{
}

ScriptedPrintDialog ScriptedPrintDialog::confirming(int copies)
{
    return ScriptedPrintDialog(Answer::Confirm, copies, 0);
}

ScriptedPrintDialog ScriptedPrintDialog::confirming(int copies, int first, int last)
{
    ScriptedPrintDialog dialog(Answer::Confirm, copies, 0);
    dialog.m_firstPage = first;
    dialog.m_lastPage = last;
    return dialog;
}

ScriptedPrintDialog &ScriptedPrintDialog::stoppingAt(int page)
{
    m_stopAt = page;
    return *this;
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
    // Counted before any throw, so failed and cancelled showings count too.
    ++m_timesShown;
    if (m_answer == Answer::Fail)
        throw tk::Error(m_errorNumber, QStringLiteral("La boîte d'impression a échoué."));
    if (m_answer == Answer::Cancel && m_cancelError)
        throw cancelled();
}

void ScriptedPrintDialog::setPages(int count, int proposed)
{
    // Kept exactly as given, without clamping, so that pagesOffered() reports the caller's own
    // values.
    m_pageCount = count;
    m_proposedPage = proposed;
}

int ScriptedPrintDialog::copies() const
{
    return m_copies;
}

QList<int> ScriptedPrintDialog::pages() const
{
    if (m_firstPage == 0)
        return {m_proposedPage};
    // With 5 pages offered, first 2 and last 0 give 2 to 5.
    return pageList(m_firstPage, m_lastPage == 0 ? m_pageCount : m_lastPage, m_pageCount);
}

std::unique_ptr<PrintProgress> ScriptedPrintDialog::progress()
{
    ++m_progressesOpened;
    return std::make_unique<Progress>(*this);
}

} // namespace printer
