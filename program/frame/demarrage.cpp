#include "program/frame/demarrage.h"

#include "platform/files/filenames.h"
#include "platform/toolkit/error.h"
#include "platform/toolkit/forms.h"
#include "program/album/album.h"
#include "program/directory/lirerepertoire.h"
#include "program/frame/copyright.h"
#include "program/frame/fond.h"
#include "program/frame/versionalbum.h"
#include "program/shared/fichiers.h"
#include "program/zoom/voirimage.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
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
    // The window class ("Album") and the desktop entry's id tie the windows to the installed
    // entry and its icon, on X11 and on Wayland alike.
    QApplication::setApplicationName(QStringLiteral("Album"));
    QGuiApplication::setDesktopFileName(QStringLiteral("fr.talvik.Album"));
    const tk::VersionInfo version = VersionAlbum::information();
    QApplication::setApplicationVersion(
        QStringLiteral("%1.%2.%3").arg(version.major).arg(version.minor).arg(version.revision));
}

QString dossierDemande(int argc, const char *const *argv)
{
    if (argc < 2 || !argv[1] || !*argv[1])
        return QString();
    const QString dossier = tk::fromFileName(QByteArray(argv[1]));
    if (dossier.startsWith(QLatin1Char('/')))
        return dossier;
    return tk::joinPath(tk::currentFolder(), dossier);
}

void enregistrerFenetres(tk::Forms &forms)
{
    forms.registerWindow(QStringLiteral("Copyright"), [](tk::Forms &f) {
        return std::make_unique<Copyright>(f, VersionAlbum::information());
    });
    forms.registerWindow<Fond>(QStringLiteral("Fond"));
    forms.registerWindow<LireRepertoire>(QStringLiteral("LireRepertoire"));
    forms.registerWindow<Album>(QStringLiteral("Album"));
    forms.registerWindow<VoirImage>(QStringLiteral("VoirImage"));
}

bool demarrer(tk::Forms &forms)
{
    // The program keeps its state files in the folder that stands for the root of drive C:;
    // without it nothing could be remembered, so a person is told at once, in a window.
    try {
        Fichiers::racineC();
    } catch (const tk::Error &erreur) {
        forms.services().dialogs->showError(
            erreur.description() + QStringLiteral("\n\nAlbum y garde ses fichiers et ne peut pas démarrer sans lui."));
        return false;
    }
    // The splash is the start-up object: its load handling brings up the background and the
    // rest follows from its timer.
    try {
        forms.load(QStringLiteral("Copyright"));
    } catch (const tk::Error &erreur) {
        forms.services().dialogs->showError(erreur.description());
        return false;
    }
    return true;
}

} // namespace Demarrage
