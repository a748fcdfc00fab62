#include "program/album/creation.h"

#include "platform/toolkit/filelistbox.h"
#include "platform/toolkit/filelisting.h"
#include "platform/toolkit/forms.h"
#include "platform/toolkit/label.h"
#include "program/album/album.h"
#include "program/album/pages.h"
#include "program/shared/donnees.h"
#include "program/shared/fichiers.h"

using namespace Donnees;

bool CreerAlbum(tk::Forms &forms, const QString &dossier, const QString &motif)
{
    NombreImages = int(tk::listFiles(dossier, motif).size());
    if (NombreImages == 0) {
        forms.services().dialogs->messageBox(QStringLiteral("Aucune image dans ce répertoire"),
                                             tk::MessageButtons::Ok, tk::MessageIcon::Warning,
                                             QStringLiteral("Album"));
        return false;
    }
    NombrePages = Pages::nombrePages(NombreImages);
    Fichiers::reinitialiserCompteurs();
    PageCourante = 0;
    PageAffichee = 0;
    NomRepertoire = dossier;
    Album &album = forms.load<Album>(QStringLiteral("Album"));
    try {
        // The album lists the folder whose pictures were counted, so the cells and the counts agree.
        album.File1->setPath(NomRepertoire);
        album.File1->setPattern(motif);
        album.num_p->setCaption(QString::number(NombrePages));
        album.Travail();
    } catch (...) {
        // A folder gone since it was counted leaves no half-made album window behind.
        forms.unload(QStringLiteral("Album"));
        throw;
    }
    return true;
}
