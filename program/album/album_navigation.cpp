// Moving one page back or forward. The page index lives in the page counter files: each
// move reads it, changes it, writes it to both files and shows the page again.
#include "program/album/album.h"

#include "platform/toolkit/error.h"
#include "program/shared/donnees.h"
#include "program/shared/fichiers.h"

#include <algorithm>

using namespace Donnees;

void Album::Precedent_Click()
{
    PageCourante = Fichiers::lireCompteur(Fichiers::Sens::Precedent).value_or(PageCourante);
    PageCourante = std::clamp(PageCourante - 1, 0, std::max(0, NombrePages - 1));
    allerALaPageCourante(Fichiers::Sens::Precedent);
}

void Album::Suivant_Click()
{
    PageCourante = Fichiers::lireCompteur(Fichiers::Sens::Suivant).value_or(PageCourante);
    if (PageCourante >= NombrePages - 1)
        PageCourante = std::max(0, NombrePages - 1);
    else
        PageCourante = std::max(0, PageCourante + 1);
    allerALaPageCourante(Fichiers::Sens::Suivant);
}

void Album::allerALaPageCourante(Fichiers::Sens premierFichier)
{
    try {
        Fichiers::ecrireCompteurs(PageCourante, premierFichier);
    } catch (const tk::Error &erreur) {
        // The page shown is read back from the files: without them the move cannot happen.
        montrerErreur(erreur.description());
        return;
    }
    PageAffichee = PageCourante;
    Affiche();
    Check1_Click();
    VoirRep_Click();
}
