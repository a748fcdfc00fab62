#pragma once

#include <QString>

namespace tk {
class Forms;
}

// The picture types of "Tous les fichiers images".
inline const QString MotifTousLesFichiersImages =
    QStringLiteral("*.bmp;*.cur;*.ico;*.jpg;*.gif;*.wmf;*.dib");

// Turns the pictures of `dossier` that match `motif` into an album shown on page 1: counts
// them, resets the page counters, fills the shared values, loads the album window, hands it
// the folder and the pattern and runs its Travail. A folder without pictures is refused with
// a message; returns whether the album was created.
bool CreerAlbum(tk::Forms &forms, const QString &dossier, const QString &motif);
