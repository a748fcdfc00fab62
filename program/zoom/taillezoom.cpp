#include "program/zoom/taillezoom.h"

#include "platform/toolkit/error.h"

#include <cmath>

namespace TailleZoom {

namespace {

struct Ligne {
    double seuil;
    double diviseur;
    double ajout;
};

// Tried in this order; a row whose threshold the value passes replaces it.
constexpr Ligne TableGrande[] = {
    {9000, 12.5, 2}, {8000, 12, 4}, {7000, 11.5, 6}, {6000, 10.5, 8},
    {5000, 10, 10},  {4000, 9.5, 12}, {3000, 9, 14},
};

// Above this the picture's own mean side gives the diameter; below, the smallest circle.
constexpr double SeuilPetite = 2549;
constexpr double DiviseurPetite = 8.5;
constexpr double DiametreMinimal = 300;

qint64 arrondi(double x)
{
    const double entier = std::nearbyint(x);
    if (!(std::fabs(entier) < 9.2e18))
        throw tk::Error(tk::ErrOverflow, QStringLiteral("Dépassement de capacité"));
    return qint64(entier);
}

} // namespace

qint64 divisionEntiere(double x, double y)
{
    const qint64 diviseur = arrondi(y);
    if (diviseur == 0)
        throw tk::Error(11, QStringLiteral("Division par zéro"));
    return arrondi(x) / diviseur;
}

double partieEntiere(double x)
{
    return std::floor(x);
}

bool estGrande(qint64 largeurImage, qint64 hauteurImage, qint64 largeurMax, qint64 hauteurMax)
{
    return largeurImage > largeurMax || hauteurImage > hauteurMax;
}

Taille ajuster(qint64 largeurImage, qint64 hauteurImage, qint64 largeurMax, qint64 hauteurMax)
{
    Taille nouvelle;
    if (hauteurImage > hauteurMax) {
        nouvelle.hauteur = hauteurMax;
        nouvelle.largeur = divisionEntiere(double(largeurImage) * double(hauteurMax), double(hauteurImage));
        if (nouvelle.largeur > largeurMax) {
            nouvelle.hauteur = divisionEntiere(double(largeurMax) * double(nouvelle.hauteur), double(nouvelle.largeur));
            nouvelle.largeur = largeurMax;
        }
    } else {
        nouvelle.largeur = largeurMax;
        nouvelle.hauteur = divisionEntiere(double(largeurMax) * double(hauteurImage), double(largeurImage));
    }
    return nouvelle;
}

double diametreGrande(double tailleMoyenne)
{
    for (const Ligne &ligne : TableGrande) {
        if (tailleMoyenne > ligne.seuil)
            tailleMoyenne = partieEntiere(tailleMoyenne / ligne.diviseur) + ligne.ajout;
    }
    return tailleMoyenne;
}

double diametrePetite(double tailleMoyenne)
{
    return tailleMoyenne > SeuilPetite ? partieEntiere(tailleMoyenne / DiviseurPetite) : DiametreMinimal;
}

} // namespace TailleZoom
