#pragma once

#include "platform/toolkit/window.h"

#include <QString>

namespace com {
class ControlHost;
}
namespace tk {
class ComboBox;
class CommandButton;
class FileListBox;
class Label;
}

// The directory selection window: the folder tree Ramivue1 of the computer's drives, the
// files of the chosen folder filtered by the chosen type, and the buttons that create the
// album, delete a file, open the help and the maker's page, and end the program. Two pairs
// of buttons share their places: "Créer Album" with "Fermer" while browsing, "Effacer" with
// "Annuler" once a file is clicked. The last folder is remembered in "lire.txt".
class LireRepertoire : public tk::Window {
public:
    explicit LireRepertoire(tk::Forms &forms);

    void load() override;

    // Restores the remembered folder, shows the window in its browsing state and applies
    // the first file type.
    void Lire();

    void Ramivue1_Click();
    void ChoixTypeDeFichier_Click();
    void File1_Click();
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    void Command5_Click();
    void Talvik_Click();

    // Points File1 and the tree at `dossier`, as a click on it in the tree does; false (and
    // File1 and the tree unchanged) when the folder cannot be listed.
    bool montrerDossier(const QString &dossier);

    // The folder the program was asked to open when it started (its command line): the
    // window's first load opens it in place of the remembered folder. Taken once.
    static void demanderDossier(const QString &dossier);

    // The entries of ChoixTypeDeFichier, in order, and the pattern each gives File1.
    struct TypeDeFichier {
        QString entree;
        QString motif;
    };
    static const TypeDeFichier TypesDeFichier[9];
    static const QString EntreeAlbum;

    tk::Label *Label1 = nullptr;
    com::ControlHost *Ramivue1 = nullptr;
    tk::FileListBox *File1 = nullptr;
    tk::ComboBox *ChoixTypeDeFichier = nullptr;
    tk::CommandButton *Command1 = nullptr;
    tk::CommandButton *Command3 = nullptr;
    tk::CommandButton *Command2 = nullptr;
    tk::CommandButton *Command5 = nullptr;
    tk::CommandButton *Talvik = nullptr;
    tk::CommandButton *Command4 = nullptr;

    // The tree's selected folder.
    QString chemin() const;
    void setChemin(const QString &dossier);

protected:
    // Closed by its frame, the window ends the program as "Fermer" does, but the remembered
    // folder stays in "lire.txt": a person who closes the window finds it there next time.
    void closeEvent(QCloseEvent *event) override;
    // F1 opens the help, as "Lisez Moi" does.
    void keyPressEvent(QKeyEvent *event) override;

private:
    void construireControles();
    // Removes the program's window-shape file and ends the program.
    void terminer();
    void relierEvenements();
    // The message of a folder that cannot be listed (typically a drive without its medium).
    void lecteurNonPret();
    // The folder the window opens on when it is first read: the one asked for on the command
    // line, else the remembered one, else the person's pictures. Each that cannot be listed
    // is passed over, the person told once.
    QString dossierDeDepart(const QString &retenu);
    // The keyboard starts in the tree: a person starts by choosing a folder.
    void focaliserArbre();

    static QString s_dossierDemande;
    bool m_premiereLecture = true;
};
