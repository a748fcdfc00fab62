// Building and showing the pages of the album window.
#include "program/album/album.h"

#include "platform/toolkit/checkbox.h"
#include "platform/toolkit/commandbutton.h"
#include "platform/toolkit/error.h"
#include "platform/toolkit/filelistbox.h"
#include "platform/files/filenames.h"
#include "platform/toolkit/forms.h"
#include "platform/toolkit/frame.h"
#include "platform/toolkit/imagebox.h"
#include "platform/toolkit/label.h"
#include "platform/pictures/cellpictures.h"
#include "platform/pictures/picture.h"
#include "platform/toolkit/services.h"
#include "program/album/pages.h"
#include "program/shared/donnees.h"
#include "program/shared/fichiers.h"

#include <algorithm>

using namespace Donnees;

void Album::Travail()
{
    NomRep->setVisible(false);
    DerniereCase = 35;
    if (NombreImages == 0) {
        forms().show(QStringLiteral("LireRepertoire"));
        forms().unload(name());
        return;
    }
    // The pages stepped through on the way back to the page shown before a rebuild are
    // never seen: only the last display decodes its pictures.
    const int pasEnAvant = PageAffichee;
    // The album is built again: what was being prepared may be of files it no longer holds.
    m_images.cancel();
    m_pageVue = -1;
    VoirRep->setValue(1);
    Affiche(pasEnAvant > 0 ? Images::Sans : Images::Avec);
    bool avance = true;
    for (int pas = 1; pas <= pasEnAvant && avance; ++pas)
        avance = pageSuivante(pas < pasEnAvant ? Images::Sans : Images::Avec);
    if (!avance) {
        // A counter that could not be written stops the way back on the page reached: that
        // page is shown whole, its label with it.
        PageAffichee = PageCourante;
        Label4->setCaption(Pages::etiquettePage(PageAffichee));
        Afficher_Cases(Images::Avec);
    }
    Check1_Click();
    VoirRep_Click();
    show();
}

void Album::Affiche(Images images)
{
    Label4->setCaption(Pages::etiquettePage(PageAffichee));
    Frame1->setVisible(false);
    Frame2->setVisible(false);
    lirePageCourante();
    const bool precedente = PageCourante > 0;
    Frame1->setVisible(precedente);
    Precedent->setVisible(precedente);
    const bool suivante = PageCourante + 1 != NombrePages;
    Frame2->setVisible(suivante);
    Suivant->setVisible(suivante);
    PremiereImage = Pages::premiereImage(PageCourante);
    Initialisation();
    Afficher_Cases(images);
}

void Album::lirePageCourante()
{
    const int derniere = std::max(0, NombrePages - 1);
    const std::optional<int> lue = Fichiers::lireCompteur(Fichiers::Sens::Suivant);
    // A file that cannot be read, or that names a page the album does not have, is written
    // again with the page actually shown.
    PageCourante = std::clamp(lue.value_or(PageCourante), 0, derniere);
    if (lue == PageCourante)
        return;
    try {
        Fichiers::ecrireCompteurs(PageCourante, Fichiers::Sens::Suivant);
    } catch (const tk::Error &erreur) {
        services().dialogs->showError(erreur.description());
    }
}

void Album::Initialisation()
{
    for (int k = 0; k < 36; ++k) {
        label1(k).setCaption(QString());
        Image2(k).clearPicture();
        Image2(k).setVisible(false);
    }
}

void Album::Afficher_Cases(Images images)
{
    DerniereCase = 35;
    for (Compteur = 0; Compteur <= 35; ++Compteur) {
        Image2(Compteur).setVisible(false);
        label1(Compteur).setVisible(false);
    }
    Debut = PremiereImage;
    Fin = Debut + DerniereCase;
    if (Fin > NombreImages - 1)
        Fin = NombreImages - 1;

    // The page shows its captions at once, and the pictures kept in memory with them; the
    // others are decoded on every core, at the size their cells show, and fill their cells
    // as they arrive. A page shown meanwhile drops what this one has not received.
    const QSize cellule = Image2(0).shownPixels();
    m_enAttente.fill(false);
    QStringList aDecoder;
    std::vector<int> casesADecoder;
    tk::SkipFailingSteps etapes;
    for (Compteur = Debut; Compteur <= Fin; ++Compteur) {
        const int k = Compteur - Debut;
        const QString nom = File1->list(Compteur);
        etapes.run([&] { Image2(k).setStretch(true); });
        std::optional<tk::Picture> gardee;
        if (images == Images::Avec) {
            const QString chemin = tk::joinPath(NomRepertoire, nom);
            gardee = tk::keptCellPicture(chemin, cellule);
            if (!gardee) {
                m_enAttente[std::size_t(k)] = true;
                aDecoder << chemin;
                casesADecoder.push_back(k);
            }
        }
        if (gardee)
            remplirCase(k, *gardee);
        // A caption is for reading and printing: a name that is not UTF-8 shows as its best guess.
        etapes.run([&] { label1(k).setCaption(tk::displayName(nom)); });
        etapes.run([&] {
            Image2(k).setVisible(true);
            label1(k).setVisible(true);
        });
    }
    if (images == Images::Sans) {
        m_images.cancel();
        return;
    }
    // The way the person goes is known now: a page left before its pictures all arrived
    // still counts as a page seen.
    const bool enArriere = PageCourante < m_pageVue;
    m_pageVue = PageCourante;
    const auto complete = [this, enArriere] {
        preparerPagesVoisines(enArriere);
        emit pageComplete();
    };
    if (casesADecoder.empty()) {
        complete();
        return;
    }
    m_images.show(
        aDecoder, cellule,
        [this, casesADecoder](int i, const tk::Picture &image) {
            const int k = casesADecoder.at(std::size_t(i));
            m_enAttente[std::size_t(k)] = false;
            remplirCase(k, image);
        },
        complete);
}

void Album::remplirCase(int k, const tk::Picture &image)
{
    tk::SkipFailingSteps etapes;
    etapes.run([&] { Image2_test->setStretch(false); });
    etapes.run([&] { Image2_test->clearPicture(); });
    etapes.run([&] { Image2_test->setPicture(image); });
    etapes.run([&] { Image2(k).setPicture(Image2_test->picture()); });
}

bool Album::casesEnAttente() const
{
    return std::find(m_enAttente.begin(), m_enAttente.end(), true) != m_enAttente.end();
}

QStringList Album::cheminsDeLaPage(int page) const
{
    QStringList chemins;
    if (page < 0 || page >= NombrePages)
        return chemins;
    const int fin = std::min({Pages::premiereImage(page) + DerniereCase, NombreImages - 1, File1->listCount() - 1});
    for (int i = Pages::premiereImage(page); i <= fin; ++i)
        chemins << tk::joinPath(NomRepertoire, File1->list(i));
    return chemins;
}

// While a page is looked at, the page a person is likely to ask for next is decoded in the
// background: the next one, and the one before as well when they are going back.
void Album::preparerPagesVoisines(bool enArriere)
{
    QStringList chemins = cheminsDeLaPage(PageCourante + 1);
    if (enArriere)
        chemins += cheminsDeLaPage(PageCourante - 1);
    m_images.prepare(chemins, Image2(0).shownPixels());
}
