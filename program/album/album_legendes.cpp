// Captions and print options: the captions are what the printed page shows under each
// picture; nothing here touches the picture files or is saved.
#include "program/album/album.h"

#include "platform/toolkit/checkbox.h"
#include "platform/files/filenames.h"
#include "platform/toolkit/label.h"
#include "platform/toolkit/services.h"
#include "program/shared/donnees.h"

using namespace Donnees;

void Album::label1_Click(int index)
{
    NomFichier = label1(index).caption();
    NouveauNom = services().dialogs->inputBox(
        QStringLiteral("Entrer le nouveau nom (le nom ne sera que changer pour l'impression)"),
        QStringLiteral("Nom d'origine : ") + NomFichier);
    label1(index).setCaption(NouveauNom.isEmpty() ? NomFichier : NouveauNom);
}

void Album::Check1_Click()
{
    for (Compteur = 0; Compteur <= 35; ++Compteur) {
        tk::Label &legende = label1(Compteur);
        legende.setCaption(legendeEnCasse(legende.caption()));
    }
}

QString Album::legendeEnCasse(const QString &legende) const
{
    return Check1->value() == 1 ? legende.toUpper() : legende.toLower();
}

void Album::VoirRep_Click()
{
    if (VoirRep->value() == 1) {
        NomRep->setCaption(tk::displayName(NomRepertoire));
        NomRep->setVisible(true);
    } else {
        NomRep->setCaption(QString());
        NomRep->setVisible(false);
    }
}
