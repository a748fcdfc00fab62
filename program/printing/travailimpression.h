#pragma once

#include "program/printing/pageimprimee.h"

namespace printer {
class Printer;
class PrintDialog;
}

// The click of "Imprimer cette page": shows the print dialog and prints the page once per
// copy chosen, each copy a one-page document of its own. Cancelling the dialog, or any
// failure while it is shown, prints nothing and shows nothing; a step that fails while a copy
// is printed is skipped silently.
void ImprimerPage(printer::Printer &imprimante, printer::PrintDialog &dialogue, const PageImprimee &page);
