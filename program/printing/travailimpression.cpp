#include "program/printing/travailimpression.h"

#include "platform/printer/printdialog.h"
#include "platform/printer/printer.h"
#include "platform/toolkit/error.h"
#include "program/printing/dispositionpage.h"
#include "program/shared/donnees.h"

#include <exception>

void ImprimerPage(printer::Printer &imprimante, printer::PrintDialog &dialogue, const PageImprimee &page)
{
    imprimante.setFontName(QStringLiteral("Times New Roman"));
    imprimante.setFontSize(DispositionPage::TaillePolice);
    dialogue.setCancelError(true);
    try {
        dialogue.show(imprimante);
        Donnees::NombreCopies = dialogue.copies();
    } catch (const std::exception &) {
        // Nothing has been drawn: ending the document prints nothing.
        imprimante.endDocument();
        return;
    }
    tk::SkipFailingSteps etapes;
    for (Donnees::CopieImprimee = 1; Donnees::CopieImprimee <= Donnees::NombreCopies; ++Donnees::CopieImprimee) {
        etapes.run([&] { DispositionPage::DessinerPage(imprimante, page); });
        etapes.run([&] { imprimante.endDocument(); });
    }
}
