#pragma once

#include <QString>
#include <optional>

// The small text files through which the program keeps its state between windows and runs.
// Every file is written whole, in the locale's encoding, each line ended by CR LF. A failure
// the caller must report throws tk::Error whose description is a French sentence naming the
// file; the caller shows it.
namespace Fichiers {

// The folder that stands for the root of drive C: ($XDG_STATE_HOME/album, by default
// ~/.local/state/album). Created on demand; the variable is read on every call.
QString racineC();

// Full paths of the files; none of these creates anything.
// "lire.txt", beside the page files: the program's own state, whatever folder it runs in.
QString cheminDernierRepertoire();
QString cheminSuivantPage();
QString cheminPrecedentPage();
QString cheminForme();

// "lire.txt": the folder last used to create an album.
void ecrireDernierRepertoire(const QString &dossier);
// The empty text when the file is missing, unreadable or empty.
QString lireDernierRepertoire();
// Leaves "lire.txt" empty (0 bytes).
void viderDernierRepertoire();

// Which page counter file a page move reads and writes first.
enum class Sens { Suivant, Precedent };

// Both page counter files get "0" CR LF, SuivantPage first.
void reinitialiserCompteurs();
// Both page counter files get the page index as a number, the file of `premier` first.
void ecrireCompteurs(int page, Sens premier);
// The first number of SuivantPage or PrecedentPage, rounded to a whole number (halves to
// even); nothing when the file is missing, unreadable or holds no number that fits an int.
std::optional<int> lireCompteur(Sens fichier);

// The size and corner rounding of the next shaped window, in pixels.
struct Forme {
    double largeurEllipse = 0;
    double hauteurEllipse = 0;
    int largeur = 0;
    int hauteur = 0;
};

// The same number on the four lines: a window whose corner ellipse is as large as the
// window itself is a circle of that diameter.
void ecrireForme(double diametre);
// Two reals, then two whole numbers (rounded to nearest, halves to even).
Forme lireForme();

// An album file: one line, the album's folder. Written to a temporary file and renamed, so
// a failure keeps the old file. A folder holding a line break is refused.
void ecrireAlbum(const QString &chemin, const QString &dossier);
// The whole first line of the file.
QString lireAlbum(const QString &chemin);

} // namespace Fichiers
