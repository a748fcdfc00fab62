#include "program/zoom/taillezoom.h"

#include "platform/toolkit/error.h"

#include <algorithm>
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

namespace {

// Half the circle's width at the height `y`; 0 outside the circle.
double demiCorde(double y, double diametre)
{
    const double rayon = diametre / 2;
    const double ecart = y - rayon;
    return ecart * ecart >= rayon * rayon ? 0 : std::sqrt(rayon * rayon - ecart * ecart);
}

// Half the circle's width at the worse of the two edges of a band from `haut` to `bas`.
double demiCordeBande(double haut, double bas, double diametre)
{
    return std::min(demiCorde(haut, diametre), demiCorde(bas, diametre));
}

} // namespace

bool dansLeCercle(const QRectF &controle, double diametre)
{
    const double rayon = diametre / 2;
    const double demi = demiCordeBande(controle.top(), controle.bottom(), diametre);
    // Half a twip of rounding is not a corner cut.
    return controle.left() >= rayon - demi - 0.5 && controle.right() <= rayon + demi + 0.5;
}

QRectF rameneDansLeCercle(const QRectF &controle, double diametre)
{
    const double rayon = diametre / 2;
    QRectF place = controle;
    // Down (or up) towards the middle, a pixel's worth of twips at a time, until the circle is
    // wide enough at both edges, or the band is centred.
    constexpr double pas = 15;
    const double milieu = rayon - place.height() / 2;
    while (2 * demiCordeBande(place.top(), place.bottom(), diametre) < place.width()
           && std::abs(place.top() - milieu) > pas / 2)
        place.moveTop(place.top() + (place.top() < milieu ? pas : -pas));
    const double demi = demiCordeBande(place.top(), place.bottom(), diametre);
    if (place.width() > 2 * demi) {
        place.setWidth(2 * demi);
        place.moveLeft(rayon - demi);
        return place;
    }
    place.moveLeft(std::clamp(place.left(), rayon - demi, rayon + demi - place.width()));
    return place;
}

} // namespace TailleZoom
