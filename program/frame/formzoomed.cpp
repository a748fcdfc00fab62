/*
 * Reads the geometry and font sizes of a window's controls into arrays, then writes them back
 * multiplied by a percentage worked out from the screen. An entry belongs to a control only by its
 * place in fenetre.controls(), so MemoriseDimensions and AppliqueZoom must walk the same
 * collection with no control added or removed between them. Both advance etat.Indice, which lire
 * and regler use to find the entry. Each property is handled as its own skippable step, and the
 * last error left tells whether the end points have to be tried.
 */
#include "program/frame/formzoomed.h"

#include "platform/toolkit/control.h"
#include "platform/toolkit/error.h"
#include "platform/toolkit/wholenumber.h"
#include "platform/toolkit/services.h"
#include "platform/toolkit/window.h"

#include <QLatin1String>
#include <algorithm>
#include <QtGlobal>
#include <cmath>
#include <limits>
#include <vector>

namespace FormZoomed {

namespace {


struct Etat {
    // Parallel arrays indexed by a control's place in its window's collection. They only
    // grow: entries past the last recorded window's controls are stale and never read.
    std::vector<qint32> Haut;
    std::vector<qint32> Gauche;
    std::vector<qint32> Hauteur;
    std::vector<qint32> Largeur;
    std::vector<qint32> TaillePolice;
    qint16 Indice = 0;
    qint32 ZoomHauteur = 100;
    // Serves the window's width alone, and is set just before it is used; the controls never take
    // it.
    qint32 ZoomLargeur = 0;
};

Etat etat;

using Tableau = std::vector<qint32> Etat::*;

// Ties a property's name to the array that holds it, so that one loop can read or write any list
// of properties.
struct Propriete {
    const char *nom;
    Tableau tableau;
};

constexpr Propriete Lectures[] = {
    {"Top", &Etat::Haut},         {"Left", &Etat::Gauche},          {"Height", &Etat::Hauteur},
    {"Width", &Etat::Largeur},    {"FontSize", &Etat::TaillePolice},
};

constexpr Propriete Reglages[] = {
    {"Height", &Etat::Hauteur},   {"Width", &Etat::Largeur}, {"FontSize", &Etat::TaillePolice},
    {"Top", &Etat::Haut},         {"Left", &Etat::Gauche},
};

// A line has no Top, Left, Height or Width: its end points take their places.
constexpr Propriete Extremites[] = {
    {"Y1", &Etat::Haut}, {"X1", &Etat::Gauche}, {"Y2", &Etat::Hauteur}, {"X2", &Etat::Largeur},
};

// Nearest whole number, halves to even; a value that does not fit 32 bits fails as an overflow.
qint32 entier(double valeur)
{
    const std::optional<int> arrondi = tk::wholeNumber(valeur);
    if (!arrondi)
        throw tk::Error(tk::ErrOverflow, QStringLiteral("Dépassement de capacité"));
    return *arrondi;
}

// A recorded entry; reaching past the recording (a window scaled without being recorded
// first) fails like any other step instead of reading out of bounds.
qint32 &entree(Tableau tableau, qint16 indice)
{
    std::vector<qint32> &valeurs = etat.*tableau;
    if (indice < 0 || std::size_t(indice) >= valeurs.size())
        throw tk::Error(tk::ErrSubscriptOutOfRange, QStringLiteral("L'indice n'appartient pas à la sélection"));
    return valeurs[std::size_t(indice)];
}

void lire(tk::SkipFailingSteps &etapes, const tk::Control &controle, const Propriete &propriete)
{
    etapes.run([&] {
        // The conversion comes before the entry is touched: a property that fails leaves what an
        // earlier window recorded at this place, or 0 if the entry is new.
        const qint32 valeur = entier(tk::toNumber(controle.property(QLatin1String(propriete.nom))));
        entree(propriete.tableau, etat.Indice) = valeur;
    });
}

void regler(tk::SkipFailingSteps &etapes, tk::Control &controle, const Propriete &propriete)
{
    etapes.run([&] {
        // Left and Width also take the height percentage. A recorded 1440 at 96 % gives 1382.4,
        // handed over without rounding.
        const double valeur = entree(propriete.tableau, etat.Indice) / 100.0 * etat.ZoomHauteur;
        controle.setProperty(QLatin1String(propriete.nom), valeur);
    });
}

const tk::ScreenMetrics &ecran(const tk::Window &fenetre)
{
    const tk::ScreenMetrics *metriques = fenetre.services().screen;
    if (!metriques)
        throw tk::Error(tk::ErrInvalidCall, QStringLiteral("La taille de l'écran n'est pas connue."));
    return *metriques;
}

} // namespace

void MemoriseDimensions(tk::Window &fenetre)
{
    etat.Indice = 0;
    tk::SkipFailingSteps etapes;
    for (const tk::Control *controle : fenetre.controls()) {
        // The five arrays are resized together, so the size of Haut stands for all of them.
        if (etat.Indice >= 0 && std::size_t(etat.Indice) >= etat.Haut.size()) {
            const std::size_t taille = std::size_t(etat.Indice) + 1;
            for (const Propriete &propriete : Lectures)
                (etat.*propriete.tableau).resize(taille);
        }
        for (const Propriete &propriete : Lectures)
            lire(etapes, *controle, propriete);
        // A control that is not a line also comes here if its last error is a missing property.
        // End points it lacks fail in turn and leave the entries just recorded as they are.
        if (etapes.lastError() == tk::ErrPropertyMissing) {
            for (const Propriete &propriete : Extremites)
                lire(etapes, *controle, propriete);
            // Cleared so that the next control is judged on its own errors.
            etapes.clear();
        }
        ++etat.Indice;
    }
}

void AppliqueZoom(tk::Window &fenetre)
{
    etat.Indice = 0;
    // Not a skippable step: without a screen size this throws before the window is changed.
    const tk::ScreenMetrics &metriques = ecran(fenetre);
    const qint32 hauteurEcran = metriques.heightTwips();
    const qint32 largeurEcran = metriques.widthTwips();
    const qint32 hauteurFenetre = entier(fenetre.heightTwips());
    const qint32 largeurFenetre = entier(fenetre.widthTwips());

    // A screen 16200 twips high gives 16200 / 93.4, so 173 %, and a window 9000 high becomes
    // 15570. Out of range, the window keeps its height, but its controls are still scaled by the
    // percentage already held.
    if (hauteurEcran >= 9000 && hauteurEcran <= 17000) {
        etat.ZoomHauteur = entier(hauteurEcran / 93.4);
        fenetre.setHeightTwips(hauteurFenetre / 100.0 * etat.ZoomHauteur);
    }
    // A screen 19200 twips wide gives 160 %, taking a window from 12000 to 19200; one 28800 wide
    // is out of range and leaves the width alone.
    if (largeurEcran >= 12000 && largeurEcran <= 21000) {
        etat.ZoomLargeur = entier(largeurEcran / 120.15);
        fenetre.setWidthTwips(largeurFenetre / 100.0 * etat.ZoomLargeur);
    }

    tk::SkipFailingSteps etapes;
    for (tk::Control *controle : fenetre.controls()) {
        for (const Propriete &propriete : Reglages)
            regler(etapes, *controle, propriete);
        if (etapes.lastError() == tk::ErrPropertyMissing) {
            for (const Propriete &propriete : Extremites)
                regler(etapes, *controle, propriete);
            etapes.clear();
        }
        ++etat.Indice;
    }
}

void LargeurSelonControles(tk::Window &fenetre, double largeurDessin)
{
    // Needs the percentage AppliqueZoom left, so it comes after it. At 173 %, a design width of
    // 12000 gives 20760, or the screen's width if that is smaller.
    const double largeurControles = largeurDessin / 100.0 * etat.ZoomHauteur;
    fenetre.setWidthTwips(std::min(largeurControles, double(ecran(fenetre).widthTwips())));
}

int ZoomHauteur()
{
    return etat.ZoomHauteur;
}

void reinitialiser()
{
    // The arrays are emptied too, so entree fails until a window is recorded again.
    etat = Etat{};
}

} // namespace FormZoomed
