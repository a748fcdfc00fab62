/*
 * Puts the working values shared across the program, among them the folders, names, picture sizes
 * and print positions, back to zero or empty, with no order needed between the assignments.
 */
#include "program/shared/donnees.h"

namespace Donnees {

void reinitialiser()
{
    NombreImages = NombrePages = PageCourante = PageAffichee = PremiereImage = 0;
    NomRepertoire.clear();
    RepertoireAlbum.clear();
    DernierRepertoire.clear();
    NomImage.clear();
    CheminImage.clear();
    Compteur = 0;
    Position = 0;
    NomFichier.clear();
    NouveauNom.clear();
    DerniereCase = Debut = Fin = 0;
    LargeurImage = HauteurImage = LargeurMax = HauteurMax = 0;
    NouvelleLargeur = NouvelleHauteur = DecalageX = DecalageY = 0;
    TailleMoyenne = 0;
    CopieImprimee = NombreCopies = 0;
    PositionImpressionX = PositionImpressionY = 0;
    MoitieTitre = 0;
}

} // namespace Donnees
