/*
 * Creates the Qt application, the toolkit's services and the window collection, hands over to
 * Demarrage, then runs the event loop, or returns 1 when the start fails.
 */
#include "platform/printer/printdialog.h"
#include "platform/printer/qtprinter.h"
#include "platform/toolkit/forms.h"
#include "platform/toolkit/qtservices.h"
#include "program/directory/lirerepertoire.h"
#include "program/frame/demarrage.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    Demarrage::preparerApplication(application);

    // Declared before forms, which is given their addresses: locals are destroyed in reverse
    // order, so these outlive it.
    tk::QtDialogs dialogues;
    tk::QtScreenMetrics ecran;
    tk::QtLauncher lanceur;
    tk::QtEventPump evenements;
    printer::QtPrinter imprimante;
    printer::QtPrintDialog dialogueImpression;
    tk::Forms forms(tk::Services{&dialogues, &ecran, &lanceur, &evenements, &imprimante, &dialogueImpression});
    LireRepertoire::demanderDossier(Demarrage::dossierDemande(argc, argv));
    Demarrage::enregistrerFenetres(forms);
    if (!Demarrage::demarrer(forms))
        return 1;
    return application.exec();
}
