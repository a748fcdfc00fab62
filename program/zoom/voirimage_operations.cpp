// The zoom window's buttons: close, delete the picture and rebuild the album, copy it.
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
#include "platform/toolkit/line.h"
#include "platform/toolkit/services.h"
#include "program/album/album.h"
#include "program/album/pages.h"
#include "program/frame/miseenpage.h"
#include "program/shared/donnees.h"
#include "program/shared/fichiers.h"
#include "program/zoom/operationsfichiers.h"
#include "program/zoom/taillezoom.h"

#include <QPointer>

#include <algorithm>
#include <cmath>

using namespace Donnees;

namespace {

// The copy panel: a circle this many pixels across, placed from this size in twips.
constexpr double DiametreCopie = 500;
constexpr double LargeurPlacement = 7000;
constexpr double HauteurPlacement = 8000;
// The least room between the drive list and the folder list.
constexpr double EcartListes = 120;

} // namespace

void VoirImage::Command1_Click()
{
    forms().unload(name());
}

void VoirImage::Command2_Click()
{
    try {
        OperationsFichiers::effacer(CheminImage);
    } catch (const tk::Error &erreur) {
        services().dialogs->showError(erreur.description());
        // A file already gone is gone all the same: the album is rebuilt without it. Any
        // other failure leaves the file, the album and this window as they were.
        if (erreur.number() != tk::ErrFileNotFound)
            return;
    }
    Command1->setVisible(false);
    Command2->setVisible(false);
    Command3->setVisible(false);

    const QPointer<Album> album = forms().find<Album>(QStringLiteral("Album"));
    if (!album) {
        forms().unload(name());
        return;
    }
    album->hide();
    // This window may be closed during the pause (Escape): the file is gone all the same, so
    // the album is rebuilt whatever happened to it, and nothing of it is read unless it is there.
    tk::Forms &fenetres = forms();
    tk::Dialogs *const dialogues = services().dialogs;
    const QString nom = name();
    const QPointer<VoirImage> moi(this);
    const auto pointeur = [&moi](int valeur) {
        if (moi)
            moi->setMousePointer(valeur);
    };
    laisserPasser();
    if (!album) {
        // The album closed meanwhile, and this window with it: nothing is left to rebuild.
        if (moi)
            fenetres.unload(nom);
        return;
    }

    try {
        album->File1->refresh();
        NombreImages = album->File1->listCount();
        if (NombreImages == 0) {
            fenetres.unload(QStringLiteral("Album"));
            fenetres.show(QStringLiteral("LireRepertoire"));
            fenetres.unload(nom);
            return;
        }
        pointeur(13);
        NombrePages = Pages::nombrePages(NombreImages);
        try {
            Fichiers::reinitialiserCompteurs();
        } catch (const tk::Error &erreur) {
            // The album is shown all the same: its page display rewrites unreadable counters.
            pointeur(0);
            if (dialogues)
                dialogues->showError(erreur.description());
        }
        pointeur(0);
        album->Travail();
        if (album) {
            album->num_p->setCaption(QString::number(NombrePages));
            album->Line1->setPoints(album->Line1->x1(), album->Line1->y1(), album->Line1->x2(),
                                    album->heightTwips());
        }
    } catch (...) {
        // Whatever failed, the album is not left hidden.
        if (album)
            album->show();
        throw;
    }
    if (moi)
        fenetres.unload(nom);
}

void VoirImage::Command3_Click()
{
    Fichiers::ecrireForme(DiametreCopie);
    MiseEnPage::ArrondirFenetre(*this);
    if (const tk::ScreenMetrics *ecran = services().screen)
        moveTwips(TailleZoom::divisionEntiere(ecran->widthTwips() - LargeurPlacement, 2),
                  TailleZoom::divisionEntiere(ecran->heightTwips() - HauteurPlacement, 2));

    ImgPreview->setVisible(false);
    Command2->setVisible(false);
    Command3->setVisible(false);
    Command4->setVisible(true);

    Position = TailleZoom::partieEntiere(widthTwips() / 2)
             - double(TailleZoom::divisionEntiere(std::nearbyint(Command4->width() + Command1->width()), 2));
    Command1->setLeft(Position);
    Command4->setLeft(Position + Command1->width());
    garderDansLeCercle({Command1, Command4});

    Position = TailleZoom::partieEntiere(widthTwips() / 2);
    label1->setLeft(Position - double(TailleZoom::divisionEntiere(std::nearbyint(label1->width()), 2)));

    Position = Position - double(TailleZoom::divisionEntiere(std::nearbyint(Dir1->width() + Drive1->width()), 2));
    Drive1->setLeft(Position - 1000);
    Dir1->setLeft(Position + 3000);

    Position = TailleZoom::partieEntiere(heightTwips() / 2);
    label1->setTop(Position + 1000);
    Drive1->setTop(Position - double(TailleZoom::divisionEntiere(std::nearbyint(Drive1->height()), 2)) - 900);
    Dir1->setTop(Position - double(TailleZoom::divisionEntiere(std::nearbyint(Dir1->height()), 2)) - 900);
    // On a zoomed screen the lists are larger than the places made for them.
    garderDansLeCercle(*Drive1);
    garderDansLeCercle(*Dir1);
    // Side by side still: the drive list, whose names are short, gives up the width.
    if (Drive1->left() + Drive1->width() + EcartListes > Dir1->left())
        Drive1->setWidth(std::max(0.0, Dir1->left() - EcartListes - Drive1->left()));

    Dir1->setVisible(true);
    Drive1->setVisible(true);
    label1->setVisible(true);
    montrerDestination();
    // The folder is what is chosen next.
    Dir1->widget()->setFocus(Qt::OtherFocusReason);
}

void VoirImage::montrerDestination()
{
    // The label takes the width of its text about its centre; a path wider than the circle
    // there loses its middle, whole in the tooltip.
    label1->setFitted(0);
    label1->setCaption(tk::displayName(destination()));
    const QRectF place(label1->left(), label1->top(), label1->width(), label1->height());
    if (TailleZoom::dansLeCercle(place, widthTwips()))
        return;
    label1->setFitted(1);
    garderDansLeCercle(*label1);
}

void VoirImage::Command4_Click()
{
    OperationsFichiers::copier(CheminImage, destination());
    forms().unload(name());
}

void VoirImage::Dir1_Change()
{
    montrerDestination();
}

void VoirImage::Drive1_Change()
{
    try {
        Dir1->setPath(Drive1->drive());
    } catch (const tk::Error &) {
        // The drive could not be listed: the chosen drive follows the folder still shown.
        const QString drive = tk::driveOf(Dir1->path());
        Drive1->onChange({});
        Drive1->setDrive(drive);
        Drive1->onChange([this] { Drive1_Change(); });
        throw;
    }
    montrerDestination();
}
