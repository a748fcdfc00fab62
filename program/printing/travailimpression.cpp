/*
 * Runs a print job from the dialog to the last document. The outer loop makes the copies and the
 * inner one the pages, which DispositionPage draws. The copy count and the current copy are kept
 * in Donnees, not in locals. The dialog numbers pages from 1 and the album from 0, so the number
 * is shifted on the way in and out.
 */
#include "program/printing/travailimpression.h"

#include "platform/printer/printdialog.h"
#include "platform/printer/printer.h"
#include "platform/toolkit/error.h"
#include "program/printing/dispositionpage.h"
#include "program/shared/donnees.h"

#include <exception>
#include <memory>

void ImprimerAlbum(printer::Printer &imprimante, printer::PrintDialog &dialogue, const AlbumImprime &album)
{
    imprimante.setFontName(QStringLiteral("Times New Roman"));
    imprimante.setFontSize(DispositionPage::TaillePolice);
    dialogue.setCancelError(true);
    QList<int> pages;
    try {
        dialogue.setPages(album.nombrePages, album.pageAffichee + 1);
        dialogue.show(imprimante);
        Donnees::NombreCopies = dialogue.copies();
        pages = dialogue.pages();
    } catch (const std::exception &) {
        // Nothing has been drawn: ending the document prints nothing.
        imprimante.endDocument();
        return;
    }
    // The page on screen alone, the print the button has always made, shows no progress.
    const int total = int(pages.size()) * Donnees::NombreCopies;
    const std::unique_ptr<printer::PrintProgress> progression =
        (pages.size() > 1 && Donnees::NombreCopies > 0) ? dialogue.progress() : nullptr;
    tk::SkipFailingSteps etapes;
    // Counts across copies: 3 pages in 2 copies go from 1 to 6.
    int pagesCommencees = 0;
    bool arrete = false;
    for (Donnees::CopieImprimee = 1; Donnees::CopieImprimee <= Donnees::NombreCopies && !arrete;
         ++Donnees::CopieImprimee) {
        for (qsizetype i = 0; i < pages.size(); ++i) {
            if (progression && !progression->pageStarting(++pagesCommencees, total)) {
                // The break leaves only the page loop, so the document is still ended below; the
                // flag then stops further copies.
                arrete = true;
                break;
            }
            // Each page is made, drawn and freed before the next one: memory holds one page.
            etapes.run([&] { DispositionPage::DessinerPage(imprimante, album.page(pages[i] - 1)); });
            // Only between pages, so that no blank page follows the last.
            if (i + 1 < pages.size())
                etapes.run([&] { imprimante.newPage(); });
        }
        etapes.run([&] { imprimante.endDocument(); });
    }
}

void ImprimerPage(printer::Printer &imprimante, printer::PrintDialog &dialogue, const PageImprimee &page)
{
    // Capturing by reference is enough, as the function is called only before ImprimerAlbum
    // returns.
    ImprimerAlbum(imprimante, dialogue, AlbumImprime{1, 0, [&page](int) { return page; }});
}
