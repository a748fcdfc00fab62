/*
 * Works out where the cells and captions of a printed page fall, and draws the page. A cell's
 * number gives its column by % 6 and its row by / 6, and the other positions are offsets from
 * those two origins. DessinerPage makes its printer calls in separate skippable steps, so one bad
 * picture does not stop the rest of the page.
 */
#include "program/printing/dispositionpage.h"

#include "platform/printer/printer.h"
#include "platform/toolkit/error.h"
#include "program/shared/donnees.h"

#include <array>
#include <functional>

namespace DispositionPage {

namespace {

double OrigineColonne(int colonne)
{
    return 30 + 2000 * colonne;
}

// Steps of 2,300, but 2,400 between rows 2 and 3.
double OrigineLigne(int ligne)
{
    static constexpr std::array<double, 6> origines{10, 2310, 4610, 7010, 9310, 11610};
    // at() throws for a row outside 0 to 5, as cell 36 would give.
    return origines.at(ligne);
}

// Prints a text centred on the x that `centre` gives, its top at `haut`; MoitieTitre keeps
// the half width.
void ImprimerCentre(printer::Printer &imprimante, tk::SkipFailingSteps &etapes, const QString &texte,
                    const std::function<double()> &centre, double haut)
{
    // Measured before the size is set below, so with the font in force on entry; ImprimerAlbum
    // sets the same size before its first page.
    etapes.run([&] { Donnees::MoitieTitre = static_cast<float>(imprimante.textWidth(texte) / 2); });
    etapes.run([&] { imprimante.setCurrentPosition(centre() - Donnees::MoitieTitre, haut); });
    etapes.run([&] { imprimante.setFontSize(TaillePolice); });
    etapes.run([&] { imprimante.printText(texte); });
}

} // namespace

QPointF OrigineCarre(int cellule)
{
    // Cell 14 is in column 2 and row 2, so its square starts at (4030, 4610).
    return QPointF(OrigineColonne(cellule % 6), OrigineLigne(cellule / 6));
}

// In row 0 and in cell 6 the caption sits 20 twips left of the square's centre.
double CentreLegende(int cellule)
{
    const double decalage = (cellule < 7) ? 700 : 720;
    return OrigineColonne(cellule % 6) + decalage;
}

double HautLegende(int cellule)
{
    // The square's side of 1440 plus a gap of 50.
    return OrigineLigne(cellule / 6) + 1490;
}

void DessinerPage(printer::Printer &imprimante, const PageImprimee &page)
{
    tk::SkipFailingSteps etapes;
    if (page.voirRep == 1) {
        // The centre is passed as a function so that a failure of printableWidth falls inside a
        // skippable step.
        ImprimerCentre(imprimante, etapes, PrefixePied + page.nomRep,
                       [&] { return imprimante.printableWidth() / 2; }, HautPied);
    }
    for (int i = 0; i < int(page.cellules.size()); ++i) {
        const CelluleImprimee &cellule = page.cellules[i];
        const double largeur = cellule.largeur * FacteurImpression;
        const double hauteur = cellule.hauteur * FacteurImpression;
        const QPointF carre = OrigineCarre(i);
        // A box 1000 wide prints 1315 wide, which leaves 62.5 on each side; a picture larger than
        // the square overhangs it equally on both sides.
        Donnees::PositionImpressionY = carre.y() + (CoteCarre - hauteur) / 2;
        Donnees::PositionImpressionX = carre.x() + (CoteCarre - largeur) / 2;
        etapes.run([&] {
            if (cellule.image.isNull() && !cellule.fichier.isEmpty())
                imprimante.paintPictureFile(cellule.fichier, Donnees::PositionImpressionX,
                                            Donnees::PositionImpressionY, largeur, hauteur);
            else
                imprimante.paintPicture(cellule.image, Donnees::PositionImpressionX,
                                        Donnees::PositionImpressionY, largeur, hauteur);
        });
        ImprimerCentre(imprimante, etapes, cellule.legende, [i] { return CentreLegende(i); },
                       HautLegende(i));
    }
}

} // namespace DispositionPage
