#pragma once

#include "platform/pictures/cellpictures.h"
#include "platform/toolkit/controlarray.h"
#include "platform/toolkit/window.h"
#include "program/printing/pageimprimee.h"
#include "program/shared/fichiers.h"

#include <array>

namespace tk {
class CheckBox;
class CommandButton;
class FileListBox;
class Frame;
class ImageBox;
class Label;
class Line;
}

// The window of an open album: a page of 36 cells (picture and caption) on the left, the
// options, print, page and close buttons on the right. The album itself is the entries of
// the hidden file list File1; the shared values of Donnees say which page is shown.
class Album : public tk::Window {
    Q_OBJECT
public:
    explicit Album(tk::Forms &forms);

    void load() override;
    void unloading() override;

    // Whether a page display decodes its pictures, or fills only the captions of a page
    // nobody will see.
    enum class Images { Avec, Sans };

    // Builds and shows the album window for the album the shared values describe.
    void Travail();
    // Shows the page whose index is in the SuivantPage counter file.
    void Affiche(Images images = Images::Avec);
    // Empties the 36 cells.
    void Initialisation();
    // Fills the cells of the page that starts at PremiereImage: the captions at once, and
    // the pictures kept in memory; the others are decoded in the background and each fills
    // its cell as it arrives.
    void Afficher_Cases(Images images = Images::Avec);
    // True while cells of the page shown still wait for their pictures.
    bool casesEnAttente() const;

    // Page moves.
    void Precedent_Click();
    void Suivant_Click();

    // Captions and print options.
    void label1_Click(int index);
    void Check1_Click();
    void VoirRep_Click();

    void fermer_Click();
    void imprimer_Click();
    void Command1_Click();
    void Talvik_Click();
    void Image2_Click(int index);

signals:
    // Every cell of the page shown has its picture (or none, for a file that holds none).
    void pageComplete();

public:
    // The controls, by their design names.
    tk::ControlArray<tk::ImageBox> Image2;
    tk::ControlArray<tk::Label> label1;
    tk::ImageBox *Image2_test = nullptr;
    tk::FileListBox *File1 = nullptr;
    tk::Line *Line1 = nullptr;
    tk::Frame *Frame4 = nullptr;
    tk::CheckBox *Check1 = nullptr;
    tk::CheckBox *VoirRep = nullptr;
    tk::Label *NomRep = nullptr;
    tk::CommandButton *imprimer = nullptr;
    tk::Frame *Frame3 = nullptr;
    tk::Label *Label2 = nullptr;
    tk::Label *Label3 = nullptr;
    tk::Frame *Frame1 = nullptr;
    tk::CommandButton *Precedent = nullptr;
    tk::Frame *Frame2 = nullptr;
    tk::CommandButton *Suivant = nullptr;
    tk::Label *num_pp = nullptr;
    tk::Label *num_p = nullptr;
    tk::Label *Label4 = nullptr;
    tk::CommandButton *fermer = nullptr;
    tk::CommandButton *Talvik = nullptr;
    tk::CommandButton *Command1 = nullptr;

protected:
    // The album's keys: arrows between the cells, F2 to rename, the page keys, Ctrl+P, F1,
    // Ctrl+Q.
    void keyPressEvent(QKeyEvent *event) override;
    // Closed by its frame (Alt+F4), the album closes as "Fermer" closes it.
    void closeEvent(QCloseEvent *event) override;

private:
    void construireCellules();
    // The keyboard's way through the cells, and the shortcuts in the tooltips.
    void preparerClavier();
    // The cell (picture or caption) that has the focus, -1 for none.
    int celluleAuFocus(bool *legende = nullptr) const;
    // Moves the focus to picture `index` (or its caption), which becomes the cells' one stop
    // in the tab order.
    void focaliserCellule(int index, bool legende);
    // How many cells of the page shown hold a picture.
    int cellulesRemplies() const;
    void construireCommandes();
    void relierEvenements();
    void garderTextesEntiers();
    // Places a control given in twips from the client area's corner, in the window's units.
    void placer(tk::Control &control, double left, double top, double width, double height);

    bool EnregistrerAlbum();
    void lirePageCourante();
    // The page move of "==>"; false when it could not happen.
    bool pageSuivante(Images images);
    // Writes `page` to both counter files, `premierFichier` first, and only once both are
    // written makes it the current page and shows it. False, with a French message and
    // nothing changed, when a file cannot be written.
    bool allerALaPage(int page, Fichiers::Sens premierFichier, Images images);
    // The paths of the pictures of page `page`; none for a page the album does not have.
    QStringList cheminsDeLaPage(int page) const;
    // A caption in the case the option "Nom en majuscule" asks for.
    QString legendeEnCasse(const QString &legende) const;
    // Page `page` (from 0) as printed: the page on screen as it stands, any other as it
    // would be shown, without a picture decoded nor a control changed.
    PageImprimee pageImprimee(int page) const;
    // Prepares the page after the one shown, and the one before as well when `enArriere`.
    void preparerPagesVoisines(bool enArriere);
    // Gives cell `k` the picture decoded for it, through the loading buffer.
    void remplirCase(int k, const tk::Picture &image);

    // The pictures of the pages: the page shown, and the pages likely to be asked for next,
    // prepared while a person looks at it.
    tk::CellPictures m_images;
    // The page shown last (-1 before the first), to tell a move back.
    int m_pageVue = -1;
    // The cells of the page shown whose pictures are still being decoded.
    std::array<bool, 36> m_enAttente{};
};
