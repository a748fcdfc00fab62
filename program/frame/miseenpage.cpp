#include "program/frame/miseenpage.h"

#include "platform/toolkit/error.h"
#include "platform/toolkit/wholenumber.h"
#include "platform/toolkit/window.h"
#include "program/shared/fichiers.h"

#include <QRegion>

#include <algorithm>
#include <cmath>
#include <vector>

namespace MiseEnPage {

namespace {

// Windows larger than this many pixels across are not a shape a screen can show: the file
// is damaged.
constexpr int PixelsMax = 1 << 15;

int entierPositif(double valeur, const QString &chemin)
{
    const std::optional<int> entier = tk::wholeNumber(valeur);
    if (!entier || *entier < 0 || *entier > PixelsMax)
        throw tk::Error(tk::ErrFileAccess,
                        QStringLiteral("Le fichier « %1 » ne décrit pas la forme d'une fenêtre.").arg(chemin));
    return *entier;
}

} // namespace

QRegion rectangleArrondi(int largeur, int hauteur, int largeurEllipse, int hauteurEllipse)
{
    if (largeur <= 0 || hauteur <= 0)
        return QRegion();
    // An ellipse larger than the window rounds it as much as the window allows.
    const double rayonX = std::min(largeurEllipse, largeur) / 2.0;
    const double rayonY = std::min(hauteurEllipse, hauteur) / 2.0;
    // Rows of pixels, each cut where the corner ellipse passes at the row's middle.
    std::vector<QRect> lignes;
    lignes.reserve(std::size_t(hauteur));
    for (int y = 0; y < hauteur; ++y) {
        const double milieu = y + 0.5;
        const double dansCoin = milieu < rayonY ? rayonY - milieu
                              : milieu > hauteur - rayonY ? milieu - (hauteur - rayonY)
                                                          : 0;
        double retrait = 0;
        if (dansCoin > 0 && rayonY > 0) {
            const double t = std::min(1.0, dansCoin / rayonY);
            retrait = rayonX * (1 - std::sqrt(1 - t * t));
        }
        const int gauche = int(std::lround(retrait));
        if (largeur - 2 * gauche <= 0)
            continue;
        // Rows of the same extent one under the other make one rectangle.
        if (!lignes.empty() && lignes.back().left() == gauche && lignes.back().bottom() == y - 1)
            lignes.back().setBottom(y);
        else
            lignes.emplace_back(gauche, y, largeur - 2 * gauche, 1);
    }
    QRegion forme;
    forme.setRects(lignes.data(), int(lignes.size()));
    return forme;
}

void ArrondirFenetre(tk::Window &fenetre)
{
    const Fichiers::Forme forme = Fichiers::lireForme();
    const QString chemin = Fichiers::cheminForme();
    const int largeur = entierPositif(forme.largeur, chemin);
    const int hauteur = entierPositif(forme.hauteur, chemin);
    const int largeurEllipse = entierPositif(forme.largeurEllipse, chemin);
    const int hauteurEllipse = entierPositif(forme.hauteurEllipse, chemin);
    const int twips = fenetre.twipsPerPixel();
    fenetre.setWidthTwips(double(twips) * largeur);
    fenetre.setHeightTwips(double(twips) * hauteur);
    fenetre.setMask(rectangleArrondi(largeur, hauteur, largeurEllipse, hauteurEllipse));
    fenetre.update();
}

} // namespace MiseEnPage
