/*
 * Shows one picture in a round, borderless window with buttons to close, delete and copy. The
 * constructor creates the controls; load() then works in a fixed order: it takes the name from
 * Donnees, measures the picture in a hidden control, chooses the shown size and the circle's
 * diameter, decodes the picture for that size, writes the shape file, rounds the window, centres
 * the picture and places the buttons. The later steps read sizes the earlier ones left. Pending
 * events run during loading and may close or replace the window, so load() stops when
 * laisserPasser() returns false.
 */
#include "program/zoom/voirimage.h"

#include "platform/toolkit/commandbutton.h"
#include "platform/toolkit/dirlistbox.h"
#include "platform/toolkit/drivelistbox.h"
#include "platform/toolkit/error.h"
#include "platform/toolkit/filelistbox.h"
#include "platform/files/filenames.h"
#include "platform/toolkit/forms.h"
#include "platform/toolkit/imagebox.h"
#include "platform/toolkit/label.h"
#include "platform/pictures/picture.h"
#include "platform/toolkit/services.h"
#include "program/album/album.h"
#include "program/frame/formzoomed.h"
#include "program/frame/miseenpage.h"
#include "program/shared/donnees.h"
#include "program/shared/fichiers.h"
#include "program/shared/icones.h"
#include "program/zoom/taillezoom.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QPointer>
#include <QStyle>

#include <algorithm>

using namespace Donnees;

namespace {

// The window's colours (&H00BBGGRR&).
constexpr quint32 BleuFonce = 0x00C00000;
constexpr quint32 BleuPale = 0x00FFFFC0;
// No blue, full green and full red: yellow.
constexpr quint32 Jaune = 0x0000FFFF;

// The design size, and the room kept around the picture (twips).
constexpr double HauteurDessin = 6000;
constexpr double LargeurDessin = 7995;
constexpr double LargeurFenetre = 8000;
constexpr double HauteurFenetre = 6000;
// Taken off the window's size to get the largest picture, 8000 - 750 = 7250 across and 6000 - 750
// = 5250 down, then added back around the fitted one.
constexpr double Marge = 750;
// The room added around a picture shown at its own size.
constexpr double PetiteMarge = 2000;
constexpr double HautBoutons = 450;

void styleBouton(tk::CommandButton &bouton, const QString &texte)
{
    bouton.setCaption(texte);
    bouton.setBackColor(BleuPale);
    bouton.setFont(QStringLiteral("MS Sans Serif"), 7.47, true);
}

} // namespace

// Positions here are the design ones, in twips; load() hides the copy panel, resizes the preview
// and lays out the buttons again.
VoirImage::VoirImage(tk::Forms &forms) : tk::Window(forms, QStringLiteral("VoirImage"))
{
    setBorderStyle(BorderStyle::None);
    setWindowIcon(Icones::album());
    setBackColor(BleuFonce);
    setClientSizeTwips(7995, 5993);

    Command1 = add<tk::CommandButton>(QStringLiteral("Command1"));
    Command1->setGeometry(120, 30, 855, 315);
    styleBouton(*Command1, QStringLiteral("Fermer"));
    Command2 = add<tk::CommandButton>(QStringLiteral("Command2"));
    Command2->setGeometry(1050, 30, 855, 315);
    styleBouton(*Command2, QStringLiteral("Effacer"));
    Command3 = add<tk::CommandButton>(QStringLiteral("Command3"));
    Command3->setGeometry(2070, 30, 855, 315);
    styleBouton(*Command3, QStringLiteral("Copier"));
    Command4 = add<tk::CommandButton>(QStringLiteral("Command4"));
    Command4->setGeometry(3120, 30, 855, 315);
    styleBouton(*Command4, QStringLiteral("Copier"));

    ImgPreview = add<tk::ImageBox>(QStringLiteral("ImgPreview"));
    ImgPreview->setGeometry(60, 390, 2415, 825);
    ImgPreview->setBorder(true);
    ImageTest = add<tk::ImageBox>(QStringLiteral("ImageTest"));
    ImageTest->setGeometry(30, 30, 2160, 975);
    ImageTest->setBorder(true);
    ImageTest->setVisible(false);

    label1 = add<tk::Label>(QStringLiteral("label1"));
    label1->setGeometry(3945, 3915, 105, 195);
    label1->setForeColor(Jaune);
    label1->setBackColor(BleuFonce);
    label1->setAlignment(tk::Label::Alignment::Center);
    label1->setFont(QStringLiteral("MS Sans Serif"), 8.25, false);
    label1->setAutoSize(true);

    Drive1 = add<tk::DriveListBox>(QStringLiteral("Drive1"));
    Drive1->setGeometry(1155, 2471, 2115, 315);
    Dir1 = add<tk::DirListBox>(QStringLiteral("Dir1"));
    Dir1->setGeometry(4725, 1796, 2115, 1665);

    Command1->setToolTipText(QStringLiteral("Fermer (Échap)"));
    Command2->setToolTipText(QStringLiteral("Effacer l'image (Suppr)"));
    Command3->setToolTipText(QStringLiteral("Copier l'image dans un autre dossier (Ctrl+C)"));
    Command4->setToolTipText(QStringLiteral("Copier l'image dans le dossier choisi (Entrée)"));

    // From the keyboard the copy panel reads in its order: the drive, the folder, then the
    // second "Copier".
    QWidget::setTabOrder(Command3->widget(), Drive1->widget());
    QWidget::setTabOrder(Drive1->widget(), Dir1->widget());
    QWidget::setTabOrder(Dir1->widget(), Command4->widget());

    // Connected last, so nothing set above can reach the handlers.
    Command1->onClick([this] { Command1_Click(); });
    Command2->onClick([this] { Command2_Click(); });
    Command3->onClick([this] { Command3_Click(); });
    Command4->onClick([this] { Command4_Click(); });
    Dir1->onChange([this] { Dir1_Change(); });
    Drive1->onChange([this] { Drive1_Change(); });
}

// Returns false when the caller must stop touching the window. The weak pointer is tested first:
// if the events destroyed this object, forms() is not called on it. The lookup then catches a
// window that still exists but is no longer the one registered under this name. Without an event
// pump no events run here, and the answer is true.
bool VoirImage::laisserPasser()
{
    tk::EventPump *evenements = services().events;
    if (!evenements)
        return true;
    const QPointer<VoirImage> moi(this);
    evenements->doEvents();
    return moi && forms().find(QStringLiteral("VoirImage")) == moi.data();
}

void VoirImage::load()
{
    // Copied into the member because destination() needs the name long after loading, when the
    // shared value may have changed.
    m_nomImage = NomImage;
    setHeightTwips(HauteurDessin);
    setWidthTwips(LargeurDessin);
    FormZoomed::MemoriseDimensions(*this);
    FormZoomed::AppliqueZoom(*this);

    label1->setVisible(false);
    Command4->setVisible(false);
    Dir1->setVisible(false);
    Drive1->setVisible(false);

    // The folder comes from the album window's file list when that window exists, otherwise from
    // the shared value.
    const Album *album = forms().find<Album>(QStringLiteral("Album"));
    const QString dossier = album ? album->File1->path() : NomRepertoire;
    CheminImage = tk::joinPath(dossier, m_nomImage);
    // A copy goes first to the folder of the pictures shown; one that cannot be listed
    // leaves the lists where they start.
    try {
        // The folder is set after the drive, so it has the last word on what the list shows.
        Drive1->setDrive(tk::driveOf(dossier));
        Dir1->setPath(dossier);
    } catch (const tk::Error &) {
    }
    if (!laisserPasser())
        return;

    ImageTest->setVisible(false);
    ImgPreview->clearPicture();
    ImageTest->clearPicture();
    ImgPreview->setGeometry(325, 325, 7000, 5250);
    setWidthTwips(LargeurFenetre);
    setHeightTwips(HauteurFenetre);

    // ImageTest only measures: its own size is all that is read of it, so its pixels are
    // decoded as small as the decoder allows. The picture shown is decoded at its shown size.
    ImageTest->setStretch(false);
    ImageTest->setPicture(tk::Picture::load(CheminImage, QSize(1, 1)));
    const QString illisible = QStringLiteral("L'image « %1 » ne peut pas être lue : elle a été effacée ou "
                                             "modifiée depuis l'affichage de la page.")
                                  .arg(tk::displayName(m_nomImage));
    if (ImageTest->picture().isNull())
        throw tk::Error(tk::ErrInvalidPicture, illisible);
    if (!laisserPasser())
        return;

    LargeurImage = qint64(ImageTest->width());
    HauteurImage = qint64(ImageTest->height());
    LargeurMax = qint64(widthTwips() - Marge);
    HauteurMax = qint64(heightTwips() - Marge);

    qint64 largeurMontree = 0;
    qint64 hauteurMontree = 0;
    // One side over its limit is enough to take the fitted branch.
    if (TailleZoom::estGrande(LargeurImage, HauteurImage, LargeurMax, HauteurMax)) {
        // For example, 30000 by 20000 is first cut to 5250 high, which gives 7875 wide; that is
        // over 7250, so the result is 7250 by 4833.
        const TailleZoom::Taille nouvelle = TailleZoom::ajuster(LargeurImage, HauteurImage, LargeurMax, HauteurMax);
        NouvelleLargeur = nouvelle.largeur;
        NouvelleHauteur = nouvelle.hauteur;
        setWidthTwips(double(NouvelleLargeur) + Marge);
        setHeightTwips(double(NouvelleHauteur) + Marge);
        ImgPreview->setWidth(double(NouvelleLargeur));
        ImgPreview->setHeight(double(NouvelleHauteur));
        ImgPreview->setStretch(true);
        TailleMoyenne = (ImgPreview->height() + ImgPreview->width()) / 2;
        // From twips to pixels: 7250 by 4833 has a mean of 6041.5, which passes the 6000 row, and
        // 6041.5 / 10.5 cut to 575, plus 8, makes a diameter of 583.
        TailleMoyenne = TailleZoom::diametreGrande(TailleMoyenne);
        largeurMontree = NouvelleLargeur;
        hauteurMontree = NouvelleHauteur;
    } else {
        ImageTest->setStretch(false);
        setWidthTwips(double(LargeurImage) + PetiteMarge);
        setHeightTwips(double(HauteurImage) + PetiteMarge);
        ImgPreview->setWidth(double(LargeurImage));
        ImgPreview->setHeight(double(HauteurImage));
        ImgPreview->setStretch(true);
        TailleMoyenne = (ImgPreview->height() + ImgPreview->width()) / 2;
        // A 3000 by 2400 picture has a mean of 2700, above 2549, and 2700 / 8.5 is cut to 317
        // pixels; a 2000 by 1500 one gets the minimum, 300.
        TailleMoyenne = TailleZoom::diametrePetite(TailleMoyenne);
        largeurMontree = LargeurImage;
        hauteurMontree = HauteurImage;
    }
    // Must follow the sizing above, since shownPixels() tells the decoder what size to aim for.
    // The file is read a second time here, so this can fail even though the measuring worked.
    const tk::Picture montree = tk::Picture::load(CheminImage, ImgPreview->shownPixels());
    if (montree.isNull())
        throw tk::Error(tk::ErrInvalidPicture, illisible);
    ImgPreview->setPicture(montree);

    // Written before the window is rounded, as this file holds the size and corners of the next
    // shaped window.
    Fichiers::ecrireForme(TailleMoyenne);
    MiseEnPage::ArrondirFenetre(*this);
    // Uses the window's width as it stands after the rounding. With a window 8745 wide and a
    // picture 7250 wide, 1495 / 2 leaves 747 on the left.
    DecalageX = TailleZoom::divisionEntiere(widthTwips() - double(largeurMontree), 2);
    DecalageY = TailleZoom::divisionEntiere(heightTwips() - double(hauteurMontree), 2);
    ImgPreview->setLeft(double(DecalageX));
    ImgPreview->setTop(double(DecalageY));
    ImgPreview->setVisible(true);

    // Comes after the rounding too, because the width is read there as the circle's diameter.
    placerBoutons();

    // Centred on the screen when it is shown.
    if (const tk::ScreenMetrics *ecran = services().screen)
        moveTwips(TailleZoom::divisionEntiere(ecran->widthTwips() - widthTwips(), 2),
                  TailleZoom::divisionEntiere(ecran->heightTwips() - heightTwips(), 2));
}

void VoirImage::placerBoutons()
{
    // Command4 gets only its height here; its place across is not set by this method.
    for (tk::CommandButton *bouton : {Command1, Command2, Command3, Command4})
        bouton->setTop(HautBoutons);
    // Centres the three buttons as one block: in a window 8745 wide with buttons of 855, 4372 -
    // 1282 puts the first at 3090, the next at 3945 and the last at 4800.
    Position = TailleZoom::partieEntiere(widthTwips() / 2)
             - double(TailleZoom::divisionEntiere(
                   std::nearbyint(Command2->width() + Command1->width() + Command3->width()), 2));
    Command1->setLeft(Position);
    Command2->setLeft(Position + Command1->width());
    Command3->setLeft(Position + Command1->width() + Command2->width());
    garderDansLeCercle({Command1, Command2, Command3});
}

// Expects the buttons in order from left to right, since they are laid out again in the order of
// the list.
void VoirImage::garderDansLeCercle(const std::vector<tk::CommandButton *> &rangee)
{
    const auto place = [&] {
        // Starts as a null rectangle, which a union ignores, so the result covers just the
        // buttons.
        QRectF rangeeEntiere;
        for (const tk::CommandButton *bouton : rangee)
            rangeeEntiere |= QRectF(bouton->left(), bouton->top(), bouton->width(), bouton->height());
        return rangeeEntiere;
    };
    const double diametre = widthTwips();
    // A row that already fits keeps its widths and its place.
    if (TailleZoom::dansLeCercle(place(), diametre))
        return;
    // The buttons give up the room around their captions first, then the row moves down
    // towards the circle's widest part; they stay side by side, centred.
    const int twips = twipsPerPixel();
    for (tk::CommandButton *bouton : rangee) {
        const QWidget *w = bouton->widget();
        const QStyle *style = w->style();
        const int marges = style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, w)
                         + 2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, w);
        // Caption and margins are in pixels and the control's width in twips: 48 pixels at 15
        // twips make 720, so a button of 855 shrinks to 720. The minimum below keeps a button from
        // being widened.
        const double juste = double(QFontMetrics(w->font()).horizontalAdvance(bouton->caption()) + marges) * twips;
        bouton->setWidth(std::min(bouton->width(), juste));
    }
    double largeur = 0;
    for (const tk::CommandButton *bouton : rangee)
        largeur += bouton->width();
    // Measured after the narrowing, but only its top and height are used: the row handed over is
    // already centred on the circle.
    const QRectF avant = place();
    const QRectF apres = TailleZoom::rameneDansLeCercle(
        QRectF(diametre / 2 - largeur / 2, avant.top(), largeur, avant.height()), diametre);
    double gauche = apres.left();
    for (tk::CommandButton *bouton : rangee) {
        // The whole row takes one top, and each button starts where the one before ends.
        bouton->setTop(apres.top());
        bouton->setLeft(gauche);
        gauche += bouton->width();
    }
}

// The version for a single control, which also applies the narrower width returned when even the
// middle of the circle is too small for it.
void VoirImage::garderDansLeCercle(tk::Control &controle)
{
    const QRectF place = TailleZoom::rameneDansLeCercle(
        QRectF(controle.left(), controle.top(), controle.width(), controle.height()), widthTwips());
    controle.setGeometry(place.left(), place.top(), place.width(), place.height());
}

void VoirImage::keyPressEvent(QKeyEvent *event)
{
    // The circle can be larger than the screen: Escape closes it whatever shows of it.
    if (event->key() == Qt::Key_Escape) {
        // Tested before the modifiers are looked at, so Escape closes the window with Shift or
        // Ctrl held as well.
        dispatch([this] { Command1_Click(); });
        return;
    }
    // Delete is "Effacer" and Ctrl+C the first "Copier", while the window shows them.
    const Qt::KeyboardModifiers modificateurs = event->modifiers() & ~Qt::KeypadModifier;
    // The keypad flag has been dropped, so the keypad's Delete counts too. Shift+Delete matches
    // neither test and goes on to the base class.
    tk::CommandButton *bouton = nullptr;
    if (event->key() == Qt::Key_Delete && modificateurs == Qt::NoModifier)
        bouton = Command2;
    else if (event->key() == Qt::Key_C && modificateurs == Qt::ControlModifier)
        bouton = Command3;
    if (bouton) {
        // Accepted even if the button is hidden: the key then does nothing, and the base class
        // does not see it.
        event->accept();
        if (bouton->widget()->isVisibleTo(this))
            bouton->click();
        return;
    }
    tk::Window::keyPressEvent(event);
}

// Follows the folder list, so the result changes with the user's choice, while the file name stays
// the one taken in load().
QString VoirImage::destination() const
{
    return tk::joinPath(Dir1->path(), m_nomImage);
}
