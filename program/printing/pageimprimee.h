#pragma once

#include "platform/pictures/picture.h"

#include <QString>
#include <array>

// An album page as it is printed: the page on screen as the album window shows it when
// "Imprimer cette page" is clicked, taken from the window's controls at that moment, or
// another page as the window would show it.
struct CelluleImprimee {
    tk::Picture image;   // the picture of Image2(i); empty for a cell without one
    double largeur = 0;  // Image2(i)'s Width and Height in the window's own units
    double hauteur = 0;
    QString legende;     // label1(i)'s caption as displayed
    QString fichier;     // for a page not on screen, or a cell still waiting for its picture: the picture's file, decoded only when printed
};

struct PageImprimee {
    std::array<CelluleImprimee, 36> cellules;
    int voirRep = 0;     // the check box value: 0 cleared, 1 ticked, 2 greyed
    QString nomRep;      // the caption of the NomRep label
};
