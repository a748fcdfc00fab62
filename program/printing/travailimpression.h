#pragma once

#include "program/printing/pageimprimee.h"

#include <functional>

namespace printer {
class Printer;
class PrintDialog;
}

// What the print job needs of the album: how many pages it has, which one is on screen, and
// each page as it would be printed, made only when its turn comes.
struct AlbumImprime {
    int nombrePages = 1;
    // Counted from 0.
    int pageAffichee = 0;
    std::function<PageImprimee(int page)> page;
};

// The click of "Imprimer cette page": shows the print dialog, which proposes the page on
// screen alone, and prints the pages chosen, in order, once per copy chosen, each copy a
// document of its own holding all those pages. A print of several pages shows its progress,
// and stopping it ends the document with the pages drawn so far. Cancelling the dialog, or any
// failure while it is shown, prints nothing and shows nothing; a step that fails while a copy
// is printed is skipped silently.
void ImprimerAlbum(printer::Printer &imprimante, printer::PrintDialog &dialogue, const AlbumImprime &album);

// The same for an album of one page.
void ImprimerPage(printer::Printer &imprimante, printer::PrintDialog &dialogue, const PageImprimee &page);
