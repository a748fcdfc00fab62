/*
 * Builds and lays out a window with a grid of 36 pictures and captions on the left and a column of
 * options, page buttons and commands on the right. The constructor sets the scale, creates the
 * controls and then connects their clicks, an order that matters because placement uses the scale
 * and the connections dereference the controls. When the window loads, load resets sizes, applies
 * the zoom shared through FormZoomed, and finally lets garderTextesEntiers enlarge the text boxes
 * from the zoomed positions. Unloading the window also unloads the VoirImage form.
 */
#include "program/album/album.h"

#include "platform/toolkit/checkbox.h"
#include "platform/toolkit/commandbutton.h"
#include "platform/toolkit/filelistbox.h"
#include "platform/toolkit/forms.h"
#include "platform/toolkit/frame.h"
#include "platform/toolkit/imagebox.h"
#include "platform/toolkit/label.h"
#include "platform/toolkit/line.h"
#include "program/frame/formzoomed.h"
#include "program/shared/donnees.h"
#include "program/shared/icones.h"

#include <algorithm>

namespace {

// The window's colours (&H00BBGGRR&).
constexpr quint32 Lavande = 0x00FF8080;
// Blue is the high byte in this order, so 0x00FF0000 is pure blue, while 0x0000FFFF joins full
// green and red into yellow.
constexpr quint32 Bleu = 0x00FF0000;
constexpr quint32 Jaune = 0x0000FFFF;
constexpr quint32 Noir = 0x00000000;

// The design's client area, in twips, and the window's own scale over it.
constexpr double LargeurClient = 11869;
constexpr double HauteurClient = 8879;
constexpr double LargeurEchelle = 12000;
constexpr double HauteurEchelle = 9000;
// The window's design size, set when it loads, before it is zoomed.
constexpr double LargeurFenetre = 12000;

// Cell positions in twips: picture tops and caption tops by row, left edges by column.
constexpr double HautImage[6] = {90, 1512, 2934, 4356, 5778, 7200};
// Each caption sits between its picture and the next row: in row 0 the picture ends at 90 + 1065 =
// 1155, the caption runs from 1200 to 1455, and the next picture starts at 1512. A change to one
// table needs checking against the other.
constexpr double HautLegende[6] = {1200, 2610, 4050, 5460, 6870, 8310};
constexpr double GaucheImage[6] = {122, 1502, 2882, 4262, 5642, 7022};
constexpr double GaucheLegende[6] = {120, 1500, 2880, 4260, 5640, 7020};

void styleTexte(tk::Control &control)
{
    control.setBackColor(Lavande);
    control.setForeColor(Jaune);
    control.setFont(QStringLiteral("Arial"), 8.15, true);
}

void styleBouton(tk::CommandButton &bouton, const QString &texte)
{
    bouton.setCaption(texte);
    bouton.setBackColor(Lavande);
    bouton.setForeColor(Noir);
    bouton.setFont(QStringLiteral("Arial"), 8.15, true);
}

void styleCadre(tk::Frame &cadre, const QString &texte)
{
    cadre.setCaption(texte);
    cadre.setBackColor(Bleu);
    cadre.setForeColor(Jaune);
    cadre.setFont(QStringLiteral("Arial"), 8.15, true);
}

} // namespace

Album::Album(tk::Forms &forms) : tk::Window(forms, QStringLiteral("Album"))
{
    setBorderStyle(BorderStyle::Sizable);
    setWindowTitle(QString());
    setWindowIcon(Icones::album());
    setBackColor(Lavande);
    setClientSizeTwips(LargeurClient, HauteurClient);
    // This must precede the construire calls, because placer divides by the twips per unit. With
    // 12000 units over 11869 twips, a left edge of 8460 twips becomes about 8553 units.
    setScale(LargeurEchelle, HauteurEchelle, LargeurClient, HauteurClient);

    construireCellules();
    construireCommandes();
    relierEvenements();
    preparerClavier();
}

// Takes design positions in twips and converts them to the window's units, each axis with its own
// factor because the horizontal and vertical scales differ. It suits controls placed directly on
// the window; those inside a frame get their geometry without it.
void Album::placer(tk::Control &control, double left, double top, double width, double height)
{
    control.setGeometry(left / twipsPerUnitX(), top / twipsPerUnitY(), width / twipsPerUnitX(),
                        height / twipsPerUnitY());
}

void Album::construireCellules()
{
    for (int k = 0; k < 36; ++k) {
        auto *image = add<tk::ImageBox>(QStringLiteral("Image2"), k);
        // Cells are numbered row by row: k = 8 gives row 1, column 2, so its picture goes to left
        // 2882, top 1512. Cell 0 departs from the tables, starting at 120 with width 1069.
        const int ligne = k / 6;
        const int colonne = k % 6;
        placer(*image, k == 0 ? 120 : GaucheImage[colonne], HautImage[ligne], k == 0 ? 1069 : 1065, 1065);
        image->setToolTipText(QStringLiteral("Cliquez pour zoomer sur l'image..."));
        image->setStretch(true);
        Image2.append(image);
    }
    for (int k = 0; k < 36; ++k) {
        auto *legende = add<tk::Label>(QStringLiteral("label1"), k);
        const int ligne = k / 6;
        const int colonne = k % 6;
        // Cells 23 and 29, the last column of rows 3 and 4, start at 7022 instead of the table's
        // 7020.
        placer(*legende, k == 23 || k == 29 ? 7022 : GaucheLegende[colonne], HautLegende[ligne], 1068, 255);
        legende->setAlignment(tk::Label::Alignment::Center);
        styleTexte(*legende);
        legende->setFitted(2);
        label1.append(legende);
    }
    Image2_test = add<tk::ImageBox>(QStringLiteral("Image2_test"));
    placer(*Image2_test, 0, 0, 1065, 1065);
    Image2_test->setVisible(false);

    File1 = add<tk::FileListBox>(QStringLiteral("File1"));
    // This area overlaps the folder label and the print button: it reaches down to 1710 + 1768 =
    // 3478, past the button's top at 2384. The list is hidden in load, so the overlap does not
    // show there.
    placer(*File1, 8460, 1710, 2115, 1768);
}

void Album::construireCommandes()
{
    Line1 = add<tk::Line>(QStringLiteral("Line1"));
    Line1->setBorderColor(Jaune);
    Line1->setBorderWidth(3);
    // The separator stands between the grid, whose captions end at 7022 + 1068 = 8090, and the
    // right-hand column, which starts at 8460. Its end points are converted here because placer
    // handles only rectangles.
    Line1->setPoints(8287 / twipsPerUnitX(), 0, 8287 / twipsPerUnitX(), HauteurClient / twipsPerUnitY());

    Frame4 = add<tk::Frame>(QStringLiteral("Frame4"));
    placer(*Frame4, 9120, 240, 2055, 1245);
    styleCadre(*Frame4, QStringLiteral("Options"));

    // Both check boxes belong to the window and merely lie within Frame4's area, so moving the
    // frame means moving them too.
    Check1 = add<tk::CheckBox>(QStringLiteral("Check1"));
    placer(*Check1, 9195, 480, 1905, 255);
    Check1->setCaption(QStringLiteral("Nom en majuscule"));
    styleTexte(*Check1);

    VoirRep = add<tk::CheckBox>(QStringLiteral("VoirRep"));
    placer(*VoirRep, 9195, 720, 1905, 615);
    VoirRep->setCaption(QStringLiteral("Imprimer le nom du répertoire"));
    styleTexte(*VoirRep);

    NomRep = add<tk::Label>(QStringLiteral("NomRep"));
    placer(*NomRep, 8490, 1807, 3315, 255);
    NomRep->setAlignment(tk::Label::Alignment::Center);
    styleTexte(*NomRep);
    // Must follow styleTexte, which would otherwise put Arial back. The same order holds for the
    // buttons below that change their font after styleBouton.
    NomRep->setFont(QStringLiteral("MS Sans Serif"), 7.47, true);
    NomRep->setFitted(2);

    imprimer = add<tk::CommandButton>(QStringLiteral("imprimer"));
    placer(*imprimer, 9360, 2384, 1575, 495);
    styleBouton(*imprimer, QStringLiteral("Imprimer cette page"));

    Frame3 = add<tk::Frame>(QStringLiteral("Frame3"));
    placer(*Frame3, 9000, 3201, 2295, 1575);
    styleCadre(*Frame3, QStringLiteral("Important :"));

    Label2 = add<tk::Label>(*Frame3, QStringLiteral("Label2"));
    // Label2 and Label3 are children of Frame3, so these coordinates count from the frame and
    // follow it when it moves.
    Label2->setGeometry(90, 240, 2145, 615);
    styleTexte(*Label2);
    Label2->setCaption(QStringLiteral("-La taille des images n'est pas celle à l'impression"));

    Label3 = add<tk::Label>(*Frame3, QStringLiteral("Label3"));
    Label3->setGeometry(90, 840, 2145, 615);
    styleTexte(*Label3);
    Label3->setCaption(QStringLiteral("-Si le nom de l'image est trop grand, pensé à le modifié !!!"));

    Frame1 = add<tk::Frame>(QStringLiteral("Frame1"));
    placer(*Frame1, 9300, 5098, 1695, 615);
    styleCadre(*Frame1, QStringLiteral("Page précédente"));
    Precedent = add<tk::CommandButton>(*Frame1, QStringLiteral("Precedent"));
    Precedent->setGeometry(360, 240, 950, 255);
    styleBouton(*Precedent, QStringLiteral("<=="));
    Precedent->setFont(QStringLiteral("MS Sans Serif"), 7.47, true);
    // Both page buttons start hidden, although they keep their places in the tab order set below.
    Precedent->setVisible(false);

    Frame2 = add<tk::Frame>(QStringLiteral("Frame2"));
    placer(*Frame2, 9300, 6035, 1695, 615);
    styleCadre(*Frame2, QStringLiteral("Page suivante"));
    Suivant = add<tk::CommandButton>(*Frame2, QStringLiteral("Suivant"));
    Suivant->setGeometry(360, 240, 950, 255);
    styleBouton(*Suivant, QStringLiteral("==>"));
    Suivant->setFont(QStringLiteral("MS Sans Serif"), 7.47, true);
    Suivant->setVisible(false);

    num_pp = add<tk::Label>(QStringLiteral("num_pp"));
    placer(*num_pp, 9105, 6972, 1545, 255);
    styleTexte(*num_pp);
    num_pp->setCaption(QStringLiteral(" Nombre de Page : "));

    num_p = add<tk::Label>(QStringLiteral("num_p"));
    // Starts exactly where the text before it ends, 9105 + 1545 = 10650, so the two labels read as
    // one line.
    placer(*num_p, 10650, 6972, 735, 255);
    styleTexte(*num_p);

    Label4 = add<tk::Label>(QStringLiteral("Label4"));
    placer(*Label4, 9360, 7549, 1575, 255);
    styleTexte(*Label4);

    fermer = add<tk::CommandButton>(QStringLiteral("fermer"));
    placer(*fermer, 9360, 7842, 1575, 300);
    styleBouton(*fermer, QStringLiteral("Fermer"));
    fermer->setFont(QStringLiteral("MS Sans Serif"), 7.47, true);

    Talvik = add<tk::CommandButton>(QStringLiteral("Talvik"));
    placer(*Talvik, 9360, 8180, 1575, 300);
    styleBouton(*Talvik, QStringLiteral("Talvik"));

    Command1 = add<tk::CommandButton>(QStringLiteral("Command1"));
    placer(*Command1, 9360, 8520, 1575, 300);
    styleBouton(*Command1, QStringLiteral("Lisez Moi"));

    // "Fermer" comes first in the tab order, then the buttons and options down the column.
    QWidget::setTabOrder(fermer->widget(), Talvik->widget());
    // Each call places its second widget after its first, so the pairs must form a chain: a button
    // added in the middle needs the pairs on both sides of it changed.
    QWidget::setTabOrder(Talvik->widget(), Command1->widget());
    QWidget::setTabOrder(Command1->widget(), Check1->widget());
    QWidget::setTabOrder(Check1->widget(), VoirRep->widget());
    QWidget::setTabOrder(VoirRep->widget(), imprimer->widget());
    QWidget::setTabOrder(imprimer->widget(), Precedent->widget());
    QWidget::setTabOrder(Precedent->widget(), Suivant->widget());
    fermer->setFocus();
}

void Album::relierEvenements()
{
    for (int k = 0; k < 36; ++k) {
        // The index is captured by value, so each handler keeps its own cell number after the loop
        // has ended.
        Image2(k).onClick([this, k] { Image2_Click(k); });
        label1(k).onClick([this, k] { label1_Click(k); });
        // A picture and its caption carry the same name: a screen reader tells them apart
        // by what pressing them does.
        Image2(k).widget()->setAccessibleDescription(QStringLiteral("Voir l'image"));
        label1(k).widget()->setAccessibleDescription(QStringLiteral("Renommer pour l'impression"));
    }
    Check1->onClick([this] { Check1_Click(); });
    VoirRep->onClick([this] { VoirRep_Click(); });
    Precedent->onClick([this] { Precedent_Click(); });
    Suivant->onClick([this] { Suivant_Click(); });
    fermer->onClick([this] { fermer_Click(); });
    imprimer->onClick([this] { imprimer_Click(); });
    Command1->onClick([this] { Command1_Click(); });
    Talvik->onClick([this] { Talvik_Click(); });
}

void Album::load()
{
    setHeightTwips(9000);
    setWidthTwips(LargeurFenetre);
    // The loop counts on the shared Donnees::Compteur and leaves it at 36. The sizes are already
    // in window units, so they bypass placer; they replace the construction sizes and leave the
    // positions alone.
    for (Donnees::Compteur = 0; Donnees::Compteur <= 35; ++Donnees::Compteur) {
        Image2(Donnees::Compteur).setHeight(1079.392);
        Image2(Donnees::Compteur).setWidth(1079.798);
        label1(Donnees::Compteur).setHeight(258.446);
        label1(Donnees::Compteur).setWidth(1079.788);
    }
    FormZoomed::MemoriseDimensions(*this);
    FormZoomed::AppliqueZoom(*this);
    FormZoomed::LargeurSelonControles(*this, LargeurFenetre);
    File1->setVisible(false);
    // Comes last because it measures the gaps between controls where the zoom has left them;
    // heights set earlier would be scaled again.
    garderTextesEntiers();
}

// The zoom scales the controls by the screen's height and the window by its width, and a
// caption's box holds little more than one line: each text gets the room around it that
// nothing else uses, so that it stays whole.
void Album::garderTextesEntiers()
{
    // A caption reaches down to the next row of pictures (the last row as far as the others),
    // which gives a long name its two lines.
    for (int k = 0; k < 36; ++k) {
        // The last row has no pictures below it, so it borrows the gap of the row above: k = 33
        // uses caption 27 and picture 33, in design twips 7200 - 6870 = 330. The highest picture
        // index reached is 29 + 6 = 35.
        const int dessus = k < 30 ? k : k - 6;
        label1(k).setHeight(Image2(dessus + 6).top() - label1(dessus).top());
    }
    // The folder's path stays inside the window, with the room down to the print button for
    // a second line.
    NomRep->setWidth(std::max(0.0, std::min(NomRep->width(), pixelsToUnitsX(width()) - NomRep->left())));
    // In design twips this is 2384 - 1807 = 577 instead of 255. It relies on the print button
    // staying below the label.
    NomRep->setHeight(imprimer->top() - NomRep->top());
}

void Album::unloading()
{
    // The form is found by its registered name, so this string must match the one that form uses.
    forms().unload(QStringLiteral("VoirImage"));
}
