#include "program/shared/lancement.h"

#include "platform/toolkit/services.h"

namespace Lancement {

int ouvrir(tk::Services &services, const QString &cible, const QString &messageEchec)
{
    // The dialogs live as long as the program; the window that asked may be gone by the time
    // the opener ends.
    tk::Dialogs *dialogues = services.dialogs;
    const int tache = services.launcher->open(cible, [dialogues, messageEchec](bool ouvert) {
        if (!ouvert)
            dialogues->showError(messageEchec);
    });
    if (tache == 0)
        dialogues->showError(messageEchec);
    return tache;
}

QString echecAide(const QString &document)
{
    return QStringLiteral("Impossible d'ouvrir l'aide « %1 ».").arg(document);
}

QString echecPage(const QString &adresse)
{
    return QStringLiteral("Impossible d'ouvrir la page « %1 ».").arg(adresse);
}

} // namespace Lancement
