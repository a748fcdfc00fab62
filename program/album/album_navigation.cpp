// Moving one page back or forward. The page index lives in the page counter files: each
// move reads it, changes it, writes it to both files and shows the page again.
#include "program/album/album.h"

#include "platform/toolkit/error.h"
#include "platform/toolkit/services.h"
#include "program/shared/donnees.h"
#include "program/shared/fichiers.h"

#include <algorithm>

using namespace Donnees;

void Album::Precedent_Click()
{
    const int lue = Fichiers::lireCompteur(Fichiers::Sens::Precedent).value_or(PageCourante);
    allerALaPage(std::clamp(lue - 1, 0, std::max(0, NombrePages - 1)), Fichiers::Sens::Precedent,
                 Images::Avec);
}

void Album::Suivant_Click()
{
    pageSuivante(Images::Avec);
}

bool Album::pageSuivante(Images images)
{
    const int lue = Fichiers::lireCompteur(Fichiers::Sens::Suivant).value_or(PageCourante);
    const int page = lue >= NombrePages - 1 ? std::max(0, NombrePages - 1) : std::max(0, lue + 1);
    return allerALaPage(page, Fichiers::Sens::Suivant, images);
}

bool Album::allerALaPage(int page, Fichiers::Sens premierFichier, Images images)
{
    try {
        Fichiers::ecrireCompteurs(page, premierFichier);
    } catch (const tk::Error &erreur) {
        // The page shown is read back from the files: without them the move cannot happen,
        // and the window goes on showing the page it shows.
        services().dialogs->showError(erreur.description());
        return false;
    }
    PageCourante = page;
    PageAffichee = page;
    Affiche(images);
    Check1_Click();
    VoirRep_Click();
    return true;
}
