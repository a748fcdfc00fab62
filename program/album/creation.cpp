#include "program/album/creation.h"

#include "platform/toolkit/combobox.h"
#include "platform/toolkit/commandbutton.h"
#include "platform/toolkit/error.h"
#include "platform/toolkit/filelistbox.h"
#include "platform/files/filelisting.h"
#include "platform/files/filenames.h"
#include "platform/toolkit/forms.h"
#include "platform/toolkit/label.h"
#include "program/album/album.h"
#include "program/album/pages.h"
#include "program/directory/lirerepertoire.h"
#include "program/shared/donnees.h"
#include "program/shared/fichiers.h"

using namespace Donnees;

namespace {

void message(tk::Forms &forms, const QString &texte, tk::MessageIcon icone)
{
    forms.services().dialogs->messageBox(texte, tk::MessageButtons::Ok, icone, QStringLiteral("Album"));
}

// The folder stored in the album file selected in the window's list, applied as a click on
// it in the tree; false when there is nothing to open.
bool prendreDossierDeLAlbum(LireRepertoire &fenetre)
{
    const QString nom = fenetre.File1->fileName();
    if (nom.isEmpty()) {
        message(fenetre.forms(), QStringLiteral("Veuillez sélectionner un ALBUM"), tk::MessageIcon::None);
        return false;
    }
    const QString dossier = fenetre.File1->path();
    RepertoireAlbum = Fichiers::lireAlbum(tk::joinPath(dossier, nom));
    fenetre.ChoixTypeDeFichier->setListIndex(0);
    // A stored folder that cannot be listed must not leave the album made from the folder
    // shown before.
    return fenetre.montrerDossier(RepertoireAlbum);
}

} // namespace

void CreerAlbum(LireRepertoire &fenetre)
{
    // Remembered on every press, whatever follows; a current folder that cannot be written
    // costs only the remembered folder.
    try {
        Fichiers::ecrireDernierRepertoire(fenetre.File1->path());
    } catch (const tk::Error &erreur) {
        fenetre.services().dialogs->showError(erreur.description());
    }
    if (fenetre.ChoixTypeDeFichier->text() == LireRepertoire::EntreeAlbum && !prendreDossierDeLAlbum(fenetre))
        return;
    fenetre.Command1->setFocus();
    // The album takes the very listing the window counted and shows.
    if (OuvrirAlbum(fenetre.forms(), fenetre.File1->path(), fenetre.File1->pattern(), fenetre.File1->entries(),
                    &fenetre))
        fenetre.forms().unload(fenetre.name());
}

bool OuvrirAlbum(tk::Forms &forms, const QString &dossier, const QString &motif, const QStringList &fichiers,
                 tk::Window *demandeur)
{
    NombreImages = int(fichiers.size());
    if (NombreImages == 0) {
        message(forms, QStringLiteral("Aucune image dans ce répertoire"), tk::MessageIcon::Warning);
        return false;
    }
    // Busy until the album is on screen; given back if the album could not be made.
    struct Occupe {
        tk::Window *fenetre;
        explicit Occupe(tk::Window *f) : fenetre(f)
        {
            if (fenetre)
                fenetre->setMousePointer(13);
        }
        ~Occupe()
        {
            if (fenetre)
                fenetre->setMousePointer(0);
        }
    } occupe(demandeur);

    NombrePages = Pages::nombrePages(NombreImages);
    Fichiers::reinitialiserCompteurs();
    PageCourante = 0;
    PageAffichee = 0;
    NomRepertoire = dossier;
    Album &album = forms.load<Album>(QStringLiteral("Album"));
    try {
        // The album lists the folder whose pictures were counted, so the cells and the counts agree.
        album.File1->setListing(NomRepertoire, motif, fichiers);
        album.num_p->setCaption(QString::number(NombrePages));
        album.Travail();
    } catch (...) {
        // A failure leaves no half-made album window behind.
        forms.unload(QStringLiteral("Album"));
        throw;
    }
    return true;
}

bool CreerAlbum(tk::Forms &forms, const QString &dossier, const QString &motif)
{
    return OuvrirAlbum(forms, dossier, motif, tk::listFiles(dossier, motif));
}
