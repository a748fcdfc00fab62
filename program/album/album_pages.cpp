// Building and showing the pages of the album window.
#include "program/album/album.h"

#include "platform/toolkit/checkbox.h"
#include "platform/toolkit/commandbutton.h"
#include "platform/toolkit/error.h"
#include "platform/toolkit/filelistbox.h"
#include "platform/toolkit/forms.h"
#include "platform/toolkit/frame.h"
#include "platform/toolkit/imagebox.h"
#include "platform/toolkit/label.h"
#include "platform/toolkit/picture.h"
#include "platform/toolkit/services.h"
#include "program/album/pages.h"
#include "program/shared/donnees.h"
#include "program/shared/fichiers.h"

#include <algorithm>

using namespace Donnees;

namespace {

// Restores a flag when the scope ends, however it ends.
class Retablir {
public:
    Retablir(bool &flag, bool value) : m_flag(flag), m_old(flag) { m_flag = value; }
    ~Retablir() { m_flag = m_old; }
    Retablir(const Retablir &) = delete;
    Retablir &operator=(const Retablir &) = delete;

private:
    bool &m_flag;
    bool m_old;
};

QString cheminImage(const QString &dossier, const QString &nom)
{
    return dossier.endsWith(QLatin1Char('/')) ? dossier + nom : dossier + QLatin1Char('/') + nom;
}

} // namespace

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
    {
        Retablir sansImages(m_sansImages, pasEnAvant > 0);
        VoirRep->setValue(1);
        Affiche();
        for (int pas = 1; pas <= pasEnAvant; ++pas) {
            m_sansImages = pas < pasEnAvant;
            Suivant_Click();
        }
    }
    Check1_Click();
    VoirRep_Click();
    show();
}

void Album::Affiche()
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
    Afficher_Cases();
    if (!m_sansImages)
        preparerPagesVoisines();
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
        montrerErreur(erreur.description());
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

void Album::Afficher_Cases()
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

    // The page's pictures are decoded together on every core, at the size their cells show.
    QStringList chemins;
    for (int i = Debut; i <= Fin; ++i)
        chemins << cheminImage(NomRepertoire, File1->list(i));
    const std::vector<tk::Picture> images =
        m_sansImages ? std::vector<tk::Picture>(std::size_t(chemins.size()))
                     : m_images.load(chemins, Image2(0).shownPixels());

    tk::SkipFailingSteps etapes;
    for (Compteur = Debut; Compteur <= Fin; ++Compteur) {
        const int k = Compteur - Debut;
        const QString nom = File1->list(Compteur);
        etapes.run([&] { Image2(k).setStretch(true); });
        etapes.run([&] { Image2_test->setStretch(false); });
        etapes.run([&] { Image2_test->clearPicture(); });
        etapes.run([&] { Image2_test->setPicture(images.at(std::size_t(k))); });
        etapes.run([&] { Image2(k).setPicture(Image2_test->picture()); });
        etapes.run([&] { label1(k).setCaption(nom); });
        etapes.run([&] {
            Image2(k).setVisible(true);
            label1(k).setVisible(true);
        });
    }
}

QStringList Album::cheminsDeLaPage(int page) const
{
    QStringList chemins;
    if (page < 0 || page >= NombrePages)
        return chemins;
    const int fin = std::min({Pages::premiereImage(page) + DerniereCase, NombreImages - 1, File1->listCount() - 1});
    for (int i = Pages::premiereImage(page); i <= fin; ++i)
        chemins << cheminImage(NomRepertoire, File1->list(i));
    return chemins;
}

// While a page is looked at, the page a person is likely to ask for next is decoded in the
// background: the next one, and the one before as well when they are going back.
void Album::preparerPagesVoisines()
{
    const bool enArriere = PageCourante < m_pageVue;
    m_pageVue = PageCourante;
    QStringList chemins = cheminsDeLaPage(PageCourante + 1);
    if (enArriere)
        chemins += cheminsDeLaPage(PageCourante - 1);
    m_images.prepare(chemins, Image2(0).shownPixels());
}

void Album::montrerErreur(const QString &message)
{
    services().dialogs->messageBox(message, tk::MessageButtons::Ok, tk::MessageIcon::Critical,
                                   QStringLiteral("Album"));
}
