#pragma once

class QRegion;

namespace tk {
class Window;
}

// Shaping windows: a window sized in pixels whose visible and clickable part is a rectangle
// with rounded corners (a circle when the corner ellipse is as large as the window).
namespace MiseEnPage {

// Gives the window the size and the rounded shape described by the "form" file at the root
// of drive C: (Fichiers::lireForme). Callers write that file just before. A file that cannot
// be read raises the tk::Error of Fichiers, and the window keeps its size and shape.
void ArrondirFenetre(tk::Window &fenetre);

// The rectangle (0, 0, largeur, hauteur) with corners rounded by an ellipse of
// largeurEllipse × hauteurEllipse, all in pixels.
QRegion rectangleArrondi(int largeur, int hauteur, int largeurEllipse, int hauteurEllipse);

} // namespace MiseEnPage
