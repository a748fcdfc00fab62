#pragma once

#include "platform/pictures/picture.h"

#include <QString>
#include <array>

// The album page as the album window shows it when "Imprimer cette page" is clicked: what
// the printed page is drawn from, taken from the window's controls at that moment.
struct CelluleImprimee {
    tk::Picture image;   // the picture of Image2(i); empty for a cell without one
    double largeur = 0;  // Image2(i)'s Width and Height in the window's own units
    double hauteur = 0;
    QString legende;     // label1(i)'s caption as displayed
};

struct PageImprimee {
    std::array<CelluleImprimee, 36> cellules;
    int voirRep = 0;     // the check box value: 0 cleared, 1 ticked, 2 greyed
    QString nomRep;      // the caption of the NomRep label
};
