#pragma once

#include <QRectF>
#include <QtGlobal>

// The arithmetic of the zoom window's sizes, in twips unless said otherwise. 64-bit, since a
// 30 000-pixel-wide picture overflows 32 bits in the products below.
namespace TailleZoom {

// x \ y: both rounded to whole numbers (halves to even), then divided, the fraction of the
// quotient dropped. A divisor that rounds to 0 raises error 11.
qint64 divisionEntiere(double x, double y);

// Int(x): the whole part of a positive x.
double partieEntiere(double x);

// Whether a picture of that size must be fitted into largeurMax × hauteurMax.
bool estGrande(qint64 largeurImage, qint64 hauteurImage, qint64 largeurMax, qint64 hauteurMax);

struct Taille {
    qint64 largeur = 0;
    qint64 hauteur = 0;
};

// A large picture fitted into largeurMax × hauteurMax, proportions kept: by its height
// first, then by its width if still too wide.
Taille ajuster(qint64 largeurImage, qint64 hauteurImage, qint64 largeurMax, qint64 hauteurMax);

// The circle's diameter in pixels for a fitted picture whose mean side is tailleMoyenne
// twips: the rows of the table from 9000 down, each applied to what the rows before left.
double diametreGrande(double tailleMoyenne);

// The circle's diameter in pixels for a picture shown at its own size.
double diametrePetite(double tailleMoyenne);

// The round window shows only what lies in its circle, `diametre` across, inscribed in its
// square. A control is whole on screen when its four corners are in the circle.
bool dansLeCercle(const QRectF &controle, double diametre);

// `controle` moved, as little as it takes, to lie whole in the circle: towards the middle
// across, and, when the circle is too narrow at its height, towards the middle down as well;
// narrowed, about its centre, only when even the middle is too narrow for it.
QRectF rameneDansLeCercle(const QRectF &controle, double diametre);

} // namespace TailleZoom
