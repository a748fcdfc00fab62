#pragma once

#include <QString>
#include <QStringList>

class LireRepertoire;
namespace tk {
class Forms;
class Window;
}

// The picture types of "Tous les fichiers images".
inline const QString MotifTousLesFichiersImages =
    QStringLiteral("*.bmp;*.cur;*.ico;*.jpg;*.gif;*.wmf;*.dib");

// "Créer Album" on the directory selection window: remembers the folder in "lire.txt", takes
// the folder stored in the selected album file when the type is "Album (*.alb)", refuses a
// folder without pictures, and otherwise opens the album of the window's file list on page 1
// and unloads the window.
void CreerAlbum(LireRepertoire &fenetre);

// Opens the album of the pictures `fichiers` of `dossier` (its listing with `motif`, made once
// by the caller): fills the shared values, resets the page counters, loads the album window
// with that listing and runs its Travail. `demandeur`, when given, shows the busy pointer
// meanwhile. An empty listing is refused with the message "Aucune image dans ce répertoire";
// returns whether the album was opened.
bool OuvrirAlbum(tk::Forms &forms, const QString &dossier, const QString &motif, const QStringList &fichiers,
                 tk::Window *demandeur = nullptr);

// The album of the pictures of `dossier` that match `motif`, the folder listed once.
bool CreerAlbum(tk::Forms &forms, const QString &dossier, const QString &motif);
