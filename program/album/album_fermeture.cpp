// Closing the album (with the offer to save it as an album file), printing the page, the
// help and web buttons, and the cell click that opens the zoom window.
#include "program/album/album.h"

#include "platform/files/filenames.h"
#include "platform/toolkit/error.h"
#include "platform/toolkit/filelistbox.h"
#include "platform/toolkit/forms.h"
#include "platform/toolkit/checkbox.h"
#include "platform/toolkit/imagebox.h"
#include "platform/toolkit/label.h"
#include "platform/toolkit/services.h"
#include "program/album/pages.h"
#include "program/shared/donnees.h"
#include "program/shared/fichiers.h"
#include "program/shared/lancement.h"
#include "program/shared/reglages.h"
#include "program/printing/travailimpression.h"

#include <QPointer>

using namespace Donnees;

void Album::fermer_Click()
{
    const tk::MessageAnswer reponse = services().dialogs->messageBox(
        QStringLiteral("Voulez-vous enregistrer cette Album ?"), tk::MessageButtons::YesNo,
        tk::MessageIcon::Question, QStringLiteral("Enregistrer ?"));
    // An album file that could not be written keeps the album open, so nothing is lost.
    if (reponse == tk::MessageAnswer::Yes && !EnregistrerAlbum())
        return;
    setMousePointer(1);
    forms().unload(QStringLiteral("VoirImage"));
    forms().unload(name());
    forms().show(QStringLiteral("LireRepertoire"));
}

bool Album::EnregistrerAlbum()
{
    // The dialog opens in the folder of the pictures, where an album file is looked for.
    const std::optional<QString> nom = services().dialogs->saveFileName(
        {QStringLiteral("Enregistrer sous"), QStringLiteral("Fichier Album|*.alb"), NomRepertoire});
    if (!nom || nom->isEmpty())
        return true;
    NouveauNom = *nom;
    try {
        Fichiers::ecrireAlbum(NouveauNom, NomRepertoire);
    } catch (const tk::Error &erreur) {
        services().dialogs->showError(erreur.description());
        return false;
    }
    services().dialogs->messageBox(QStringLiteral("Album enregistrer avec succès"), tk::MessageButtons::Ok,
                                   tk::MessageIcon::None, QStringLiteral("Album"));
    return true;
}

void Album::Command1_Click()
{
    Compteur = Lancement::ouvrir(services(), Reglages::documentAide(),
                                 Lancement::echecAide(Reglages::documentAide()));
}

void Album::Talvik_Click()
{
    Compteur = Lancement::ouvrir(services(), Reglages::AdresseTalvikAlbum,
                                 Lancement::echecPage(Reglages::AdresseTalvikAlbum));
}

void Album::Image2_Click(int index)
{
    NomImage = File1->list(PremiereImage + index);
    // A picture still being decoded for its cell is there all the same: the zoom window reads
    // the file itself.
    if (Image2(index).picture().isNull() && !m_enAttente.at(std::size_t(index)))
        return;
    forms().show(QStringLiteral("VoirImage"));
}

void Album::imprimer_Click()
{
    // The progress of a long print lets events run: a window gone meanwhile prints nothing more.
    const QPointer<Album> moi(this);
    ImprimerAlbum(*services().printer, *services().printDialog,
                  AlbumImprime{NombrePages, PageCourante,
                               [moi](int page) { return moi ? moi->pageImprimee(page) : PageImprimee(); }});
}

PageImprimee Album::pageImprimee(int page) const
{
    PageImprimee imprimee;
    const QStringList chemins = page == PageCourante ? QStringList() : cheminsDeLaPage(page);
    for (int i = 0; i < 36; ++i) {
        CelluleImprimee &cellule = imprimee.cellules[std::size_t(i)];
        cellule.largeur = Image2(i).width();
        cellule.hauteur = Image2(i).height();
        if (page == PageCourante) {
            // A cell still waiting for its picture prints it from its file.
            if (m_enAttente.at(std::size_t(i)))
                cellule.fichier = tk::joinPath(NomRepertoire, File1->list(PremiereImage + i));
            else
                cellule.image = Image2(i).picture();
            cellule.legende = label1(i).caption();
        } else if (i < chemins.size()) {
            // The captions the page would show: its file names with the case option applied.
            cellule.fichier = chemins.at(i);
            cellule.legende = legendeEnCasse(tk::displayName(File1->list(Pages::premiereImage(page) + i)));
        }
    }
    imprimee.voirRep = VoirRep->value();
    imprimee.nomRep = NomRep->caption();
    return imprimee;
}
