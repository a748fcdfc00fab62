/*
 * Runs the folder choice from which an album is made. load sizes and centres the window, then
 * calls Lire, which fetches the remembered folder into the shared DernierRepertoire and lets
 * Ramivue1_Click apply it to the file list and the tree. Folder and type changes both end in
 * ChoixTypeDeFichier_Click, which sets the list's pattern and shows "Créer Album" when files
 * remain. Clicking a file swaps the button pair, and "Annuler" swaps it back by running Lire
 * again. Folder errors end in one message, lecteurNonPret, and both ways of closing end in
 * terminer.
 */
#include "program/directory/lirerepertoire.h"

#include "platform/com/factory.h"
#include "platform/com/host.h"
#include "platform/toolkit/combobox.h"
#include "platform/toolkit/commandbutton.h"
#include "platform/toolkit/error.h"
#include "platform/toolkit/filelistbox.h"
#include "platform/files/filenames.h"
#include "platform/files/userfolders.h"
#include "platform/toolkit/forms.h"
#include "platform/toolkit/label.h"
#include "program/album/creation.h"
#include "program/frame/formzoomed.h"
#include "program/shared/donnees.h"
#include "program/shared/fichiers.h"
#include "program/shared/icones.h"
#include "program/shared/lancement.h"
#include "program/shared/reglages.h"
#include "program/zoom/operationsfichiers.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QTreeView>

#include <unistd.h>
#include <utility>

using namespace Donnees;

namespace {

// The window's colours (&H00BBGGRR&).
constexpr quint32 Lavande = 0x00FF8080;
constexpr quint32 BleuPale = 0x00FFC0C0;
constexpr quint32 CielPale = 0x00FFFFC0;
// Blue comes first in these values: 00 blue, FF green and FF red make yellow.
constexpr quint32 Jaune = 0x0000FFFF;
constexpr quint32 Noir = 0x00000000;

// The design's client area, and the size set in the load handling before scaling (twips).
constexpr double LargeurClient = 4420;
constexpr double HauteurClient = 6838;
constexpr double HauteurDessin = 6960;
constexpr double LargeurDessin = 4545;

// The folder-tree control: its program id, its root (the computer's drives), its members.
const QString ProgIdRamivue = QStringLiteral("KessaRamivue.Ramivue");
constexpr int PosteDeTravail = 17;
constexpr com::DISPID DispidChemin = 0x68030001;
constexpr com::DISPID EvenementClick = 1;

// The common look of the buttons; a caller that wants another font sets it afterwards, as Command3
// does.
void styleBouton(tk::CommandButton &bouton, const QString &texte)
{
    bouton.setCaption(texte);
    bouton.setBackColor(BleuPale);
    bouton.setForeColor(Noir);
    bouton.setFont(QStringLiteral("Arial"), 8.15, true);
}

} // namespace

// Static, so that a folder can be asked for before a window exists; dossierDeDepart empties it
// when it reads it.
QString LireRepertoire::s_dossierDemande;

// The row order is the order of the combo box, and Lire selects row 0. ChoixTypeDeFichier_Click
// finds a row by its exact text, so two rows must not share an entry. The pattern of row 0 is the
// same text as MotifTousLesFichiersImages and has to change with it.
const LireRepertoire::TypeDeFichier LireRepertoire::TypesDeFichier[9] = {
    {QStringLiteral("Tous les fichiers images"), QStringLiteral("*.bmp;*.cur;*.ico;*.jpg;*.gif;*.wmf;*.dib")},
    {QStringLiteral("Album (*.alb)"), QStringLiteral("*.alb")},
    {QStringLiteral("Bitmaps (*.bmp)"), QStringLiteral("*.bmp")},
    {QStringLiteral("JPEG (*.jpg)"), QStringLiteral("*.jpg")},
    {QStringLiteral("GIF (*.gif)"), QStringLiteral("*.gif")},
    {QStringLiteral("Icones (*.ico)"), QStringLiteral("*.ico")},
    {QStringLiteral("Curseurs (*.cur)"), QStringLiteral("*.cur")},
    {QStringLiteral("Metafichiers (*.wmf)"), QStringLiteral("*.wmf")},
    {QStringLiteral("DIBs (*.dib)"), QStringLiteral("*.dib")},
};

// Repeats the text of the second row of TypesDeFichier; a comparison with the chosen entry works
// as long as both are identical.
const QString LireRepertoire::EntreeAlbum = QStringLiteral("Album (*.alb)");

// The controls are built before the events are wired, because relierEvenements dereferences the
// control pointers that construireControles fills in. The folder is not read here but in load.
LireRepertoire::LireRepertoire(tk::Forms &forms) : tk::Window(forms, QStringLiteral("LireRepertoire"))
{
    setBorderStyle(BorderStyle::Sizable);
    setWindowTitle(QString());
    setWindowIcon(Icones::album());
    setBackColor(Lavande);
    setClientSizeTwips(LargeurClient, HauteurClient);

    construireControles();
    relierEvenements();
}

void LireRepertoire::construireControles()
{
    Label1 = add<tk::Label>(QStringLiteral("Label1"));
    Label1->setGeometry(1005, 90, 2415, 255);
    Label1->setCaption(QStringLiteral("Recherche Du Répertoire"));
    Label1->setForeColor(Jaune);
    Label1->setFont(QStringLiteral("Arial"), 8.15, true);
    Label1->setAlignment(tk::Label::Alignment::Center);
    Label1->setTransparent(true);

    Ramivue1 = add<com::ControlHost>(QStringLiteral("Ramivue1"));
    Ramivue1->setGeometry(525, 480, 3375, 2505);
    // The root is handed over with the creation itself, so the tree is built on it from the start.
    com::PropertyBag proprietes;
    proprietes.set(QStringLiteral("Root"), PosteDeTravail);
    try {
        Ramivue1->create(ProgIdRamivue, proprietes);
    } catch (const com::CreationError &erreur) {
        // Without its folder tree the window is of no use: the person is told what is missing
        // and what to do, and the program ends.
        throw tk::FatalError(erreur.number(),
                             QStringLiteral("Album ne peut pas afficher l'arborescence des dossiers : %1.\n\n"
                                            "Réinstallez Album pour remettre ce composant en place.")
                                 .arg(erreur.reason()));
    }

    // The file list's folder is given by the window's first reading (Lire).
    File1 = add<tk::FileListBox>(QStringLiteral("File1"));
    File1->setGeometry(525, 3063, 3375, 2275);
    File1->setBackColor(CielPale);
    File1->setFont(QStringLiteral("Arial"), 8.15, true);

    ChoixTypeDeFichier = add<tk::ComboBox>(QStringLiteral("ChoixTypeDeFichier"));
    ChoixTypeDeFichier->setGeometry(525, 5589, 3375, 315);
    ChoixTypeDeFichier->setBackColor(CielPale);
    ChoixTypeDeFichier->setFont(QStringLiteral("Arial"), 8.15, true);
    // Filled before relierEvenements connects the click handler, so adding entries cannot start a
    // reading of the file list.
    for (const TypeDeFichier &type : TypesDeFichier)
        ChoixTypeDeFichier->addItem(type.entree);

    Command1 = add<tk::CommandButton>(QStringLiteral("Command1"));
    Command1->setGeometry(997, 6000, 1215, 375);
    styleBouton(*Command1, QStringLiteral("Créer Album"));

    // Has the same rectangle as Command1, as Command5 has the same as Command2; Lire and
    // File1_Click decide by visibility which pair is seen. The pairs sit side by side: 997 + 1215
    // = 2212, the left edge of the second button.
    Command3 = add<tk::CommandButton>(QStringLiteral("Command3"));
    Command3->setGeometry(997, 6000, 1215, 375);
    styleBouton(*Command3, QStringLiteral("Effacer"));
    Command3->setFont(QStringLiteral("MS Sans Serif"), 7.47, true);

    Command2 = add<tk::CommandButton>(QStringLiteral("Command2"));
    Command2->setGeometry(2212, 6000, 1215, 375);
    styleBouton(*Command2, QStringLiteral("Fermer"));

    Command5 = add<tk::CommandButton>(QStringLiteral("Command5"));
    Command5->setGeometry(2212, 6000, 1215, 375);
    styleBouton(*Command5, QStringLiteral("Annuler"));

    Talvik = add<tk::CommandButton>(QStringLiteral("Talvik"));
    Talvik->setGeometry(997, 6375, 1215, 375);
    styleBouton(*Talvik, QStringLiteral("Talvik"));

    Command4 = add<tk::CommandButton>(QStringLiteral("Command4"));
    Command4->setGeometry(2212, 6375, 1215, 375);
    styleBouton(*Command4, QStringLiteral("Lisez Moi"));
    Command4->setToolTipText(QStringLiteral("Le guide d'Album (F1)"));

    // The design's tab order: Créer Album, the file list, the file type, Effacer, Talvik,
    // the tree, Lisez Moi, Fermer, Annuler.
    QWidget *ordre[] = {Command1->widget(), File1->widget(),    ChoixTypeDeFichier->widget(),
                        Command3->widget(), Talvik->widget(),   Ramivue1->widget(),
                        Command4->widget(), Command2->widget(), Command5->widget()};
    // Links neighbours two by two, so nine widgets need eight calls; the condition on i + 1 keeps
    // ordre[i + 1] inside the array.
    for (std::size_t i = 0; i + 1 < std::size(ordre); ++i)
        QWidget::setTabOrder(ordre[i], ordre[i + 1]);
}

void LireRepertoire::relierEvenements()
{
    Ramivue1->onEvent(EvenementClick, [this] { Ramivue1_Click(); });
    ChoixTypeDeFichier->onClick([this] { ChoixTypeDeFichier_Click(); });
    File1->onClick([this] { File1_Click(); });
    Command1->onClick([this] { Command1_Click(); });
    Command2->onClick([this] { Command2_Click(); });
    Command3->onClick([this] { Command3_Click(); });
    Command4->onClick([this] { Command4_Click(); });
    Command5->onClick([this] { Command5_Click(); });
    Talvik->onClick([this] { Talvik_Click(); });
    // A folder dropped on the file list (from a file manager) opens there.
    File1->onFolderDropped([this](const QString &dossier) { montrerDossier(dossier); });
    focaliserArbre();
}

// Looks for the tree view inside the hosted control's widget; if the control has none, the focus
// stays where it was.
void LireRepertoire::focaliserArbre()
{
    auto *arbre = Ramivue1->widget()->findChild<QTreeView *>();
    if (!arbre)
        return;
    // A person starts by choosing a folder: the keyboard starts in the tree.
    arbre->setFocus(Qt::OtherFocusReason);
}

// A later call replaces an earlier request. It has to come before the window's first Lire, since
// later readings do not look at it.
void LireRepertoire::demanderDossier(const QString &dossier)
{
    s_dossierDemande = dossier;
}

QString LireRepertoire::chemin() const
{
    return Ramivue1->get(DispidChemin).toString();
}

void LireRepertoire::setChemin(const QString &dossier)
{
    Ramivue1->put(DispidChemin, dossier);
}

// The order counts: the design size is set first, so that the dimensions are memorised from it
// before the zoom is applied, and the centring reads width() and height() after the scaling.
// Without screen metrics the window is not moved. Lire comes last and shows the window.
void LireRepertoire::load()
{
    setHeightTwips(HauteurDessin);
    setWidthTwips(LargeurDessin);
    FormZoomed::MemoriseDimensions(*this);
    FormZoomed::AppliqueZoom(*this);
    FormZoomed::LargeurSelonControles(*this, LargeurDessin);
    if (const tk::ScreenMetrics *ecran = services().screen) {
        const QSize taille = ecran->sizePixels();
        move((taille.width() - width()) / 2, (taille.height() - height()) / 2);
    }
    Lire();
}

void LireRepertoire::Lire()
{
    // The remembered folder, if any; a missing or unreadable "lire.txt" restores nothing.
    DernierRepertoire = Fichiers::lireDernierRepertoire();
    // The exchange returns the old flag and clears it in one step, so dossierDeDepart runs on the
    // first reading alone. Later readings, from "Annuler", take the remembered folder as it is.
    if (std::exchange(m_premiereLecture, false))
        DernierRepertoire = dossierDeDepart(DernierRepertoire);
    // With an empty DernierRepertoire, Ramivue1_Click would list the tree's own selection instead,
    // so the call is skipped and the file list keeps its folder.
    if (!DernierRepertoire.isEmpty())
        Ramivue1_Click();

    forms().show(name());
    PageAffichee = 0;
    Command3->setVisible(false);
    Command5->setVisible(false);
    ChoixTypeDeFichier->setListIndex(0);
    // Placed from Talvik's current left edge and not from the design's 997, so that the pair
    // follows the scaling done in load. At design size this gives 997 and 997 + 1215 = 2212.
    Position = Talvik->left();
    Command1->setLeft(Position);
    Command2->setLeft(Position + Command1->width());
    Command1->setVisible(true);
    Command2->setVisible(true);
    // Comes after the buttons are made visible, or an empty folder would still offer to create an
    // album.
    if (File1->listCount() == 0)
        Command1->setVisible(false);
    setMousePointer(0);
}

// Tries the candidates in order by giving them to the file list, which throws for a folder it
// cannot list; the first one accepted is returned and is already set in File1. Reading the request
// also clears it, even if that folder then fails. If every candidate is empty or refused, the
// result is empty and Lire applies no folder.
QString LireRepertoire::dossierDeDepart(const QString &retenu)
{
    const QString candidats[] = {std::exchange(s_dossierDemande, QString()), retenu,
                                 tk::fromFileName(tk::startFolder())};
    bool dit = false;
    for (const QString &dossier : candidats) {
        if (dossier.isEmpty())
            continue;
        try {
            File1->setPath(dossier);
            return dossier;
        } catch (const tk::Error &) {
            // The exchange gives false once, then true: if both the requested and the remembered
            // folder fail, one message is shown.
            if (!std::exchange(dit, true))
                lecteurNonPret();
        }
    }
    return QString();
}

bool LireRepertoire::montrerDossier(const QString &dossier)
{
    try {
        // The file list goes first because it throws for a folder it cannot list, before the tree
        // has been moved.
        File1->setPath(dossier);
        setChemin(dossier);
        Command1->setVisible(File1->listCount() > 0);
        ChoixTypeDeFichier_Click();
    } catch (const tk::Error &) {
        lecteurNonPret();
        return false;
    }
    return true;
}

// Serves the tree's click and also Lire, which passes its folder through DernierRepertoire. A
// folder waiting there wins over the tree's selection and moves the tree to it; otherwise the
// tree's path goes to the file list.
void LireRepertoire::Ramivue1_Click()
{
    try {
        if (!DernierRepertoire.isEmpty()) {
            // Applied once: a folder that cannot be listed is not tried again.
            const QString dossier = DernierRepertoire;
            DernierRepertoire.clear();
            File1->setPath(dossier);
            setChemin(dossier);
        } else {
            File1->setPath(chemin());
        }
        Command1->setVisible(File1->listCount() > 0);
        // Sets the pattern of the chosen type again for the new folder and decides anew on the
        // "Créer Album" button.
        ChoixTypeDeFichier_Click();
    } catch (const tk::Error &) {
        lecteurNonPret();
    }
}

// A text that matches no entry leaves the pattern and the button as they are.
void LireRepertoire::ChoixTypeDeFichier_Click()
{
    const QString texte = ChoixTypeDeFichier->text();
    for (const TypeDeFichier &type : TypesDeFichier) {
        if (texte == type.entree) {
            File1->setPattern(type.motif);
            Command1->setVisible(File1->listCount() > 0);
            return;
        }
    }
}

void LireRepertoire::File1_Click()
{
    Command1->setVisible(false);
    Command2->setVisible(false);
    Command3->setVisible(true);
    Command5->setVisible(true);
}

void LireRepertoire::Command1_Click()
{
    // CreerAlbum can unload this window, so nothing that uses its members may follow this call.
    CreerAlbum(*this);
}

void LireRepertoire::Command3_Click()
{
    // No file is selected, for example when the list is empty, so there is no name to build a path
    // from.
    if (File1->listIndex() < 0)
        return;
    NomFichier = tk::joinPath(File1->path(), File1->fileName());
    try {
        OperationsFichiers::effacer(NomFichier);
    } catch (const tk::Error &erreur) {
        services().dialogs->showError(erreur.description());
        // A file already gone leaves the list; out of reach, it stays listed as it is.
        if (erreur.number() != tk::ErrFileNotFound)
            return;
    }
    // Reached after a deletion and also when the file was already gone, so that its name leaves
    // the list in both cases.
    File1->refresh();
}

// More than an undo of the file click: Lire reads "lire.txt" again and returns to the first file
// type.
void LireRepertoire::Command5_Click()
{
    Lire();
}

// Unlike closing by the frame, this empties the remembered folder first. A failure to do so is
// shown but does not keep the program from ending.
void LireRepertoire::Command2_Click()
{
    try {
        Fichiers::viderDernierRepertoire();
    } catch (const tk::Error &erreur) {
        services().dialogs->showError(erreur.description());
    }
    terminer();
}

void LireRepertoire::closeEvent(QCloseEvent *event)
{
    // Refused so that Qt does not close the window by itself; terminer has to remove the
    // window-shape file before the program ends.
    event->ignore();
    dispatch([this] { terminer(); });
}

void LireRepertoire::keyPressEvent(QKeyEvent *event)
{
    // The keypad flag is masked out, so it does not matter here, while F1 with Shift, Ctrl or Alt
    // goes on to the base class.
    if (event->key() == Qt::Key_F1 && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        event->accept();
        Command4->click();
        return;
    }
    tk::Window::keyPressEvent(event);
}

// The result of unlink is not looked at: a file that does not exist is no obstacle to ending.
void LireRepertoire::terminer()
{
    // The program's own window-shape file, never a "form" of the folder it was started from.
    ::unlink(tk::toFileName(Fichiers::cheminForme()).constData());
    forms().endProgram();
}

void LireRepertoire::Command4_Click()
{
    // Compteur is also the splash's tick counter; the splash stops its timer before it loads this
    // window, so storing the result here does not disturb it.
    Compteur = Lancement::ouvrir(services(), Reglages::documentAide(), Lancement::echecAide(Reglages::documentAide()));
}

void LireRepertoire::Talvik_Click()
{
    Compteur = Lancement::ouvrir(services(), Reglages::AdresseTalvikRepertoire,
                                 Lancement::echecPage(Reglages::AdresseTalvikRepertoire));
}

// Shown for any tk::Error met while a folder is applied, whatever its number or description.
void LireRepertoire::lecteurNonPret()
{
    services().dialogs->messageBox(QStringLiteral("Lecteur non prêt ! Insérez un disque dans le lecteur."),
                                   tk::MessageButtons::Ok, tk::MessageIcon::Critical,
                                   QStringLiteral("Erreur de lecture"));
}
