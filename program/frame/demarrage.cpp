#include "program/frame/demarrage.h"

#include "platform/toolkit/error.h"
#include "platform/toolkit/forms.h"
#include "program/album/album.h"
#include "program/album/creation.h"
#include "program/shared/fichiers.h"
#include "program/zoom/voirimage.h"

#include <QApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QStandardPaths>
#include <QStyleFactory>
#include <QTranslator>

namespace Demarrage {

void preparerApplication(QApplication &application)
{
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    auto *traduction = new QTranslator(&application);
    if (traduction->load(QLocale(QLocale::French), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(traduction);
    // The windows' colours come from their designs: a style that honours palettes everywhere.
    if (QStyle *style = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(style);
    QApplication::setApplicationName(QStringLiteral("Album"));
    QApplication::setApplicationVersion(QStringLiteral("2.3.0"));
}

void enregistrerFenetres(tk::Forms &forms)
{
    forms.registerWindow<Album>(QStringLiteral("Album"));
    forms.registerWindow<VoirImage>(QStringLiteral("VoirImage"));
}

bool demarrer(tk::Forms &forms)
{
    // The splash and the directory selection window are not part of the program yet: it
    // opens the album of the folder used last, or of the Pictures folder.
    QString dossier = Fichiers::lireDernierRepertoire();
    if (dossier.isEmpty() || !QDir(dossier).exists())
        dossier = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    try {
        return CreerAlbum(forms, dossier, MotifTousLesFichiersImages);
    } catch (const tk::Error &erreur) {
        forms.services().dialogs->showError(erreur.description());
        return false;
    }
}

} // namespace Demarrage
