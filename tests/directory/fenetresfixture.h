#pragma once

#include "platform/com/factory.h"
#include "platform/com/registry.h"
#include "platform/printer/printdialog.h"
#include "platform/printer/recordingprinter.h"
#include "platform/files/filenames.h"
#include "platform/toolkit/forms.h"
#include "platform/toolkit/scriptedservices.h"
#include "program/album/album.h"
#include "program/directory/lirerepertoire.h"
#include "program/frame/formzoomed.h"
#include "program/shared/donnees.h"
#include "program/shared/fichiers.h"
#include "tests/support/qstringprint.h"
#include "tests/support/testfiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QEvent>
#include <gtest/gtest.h>

#include <map>
#include <sys/stat.h>

// A window that stands in for one this test does not exercise (the zoom window): loadable by
// name, its unloading counted.
class FenetreTemoin : public tk::Window {
public:
    FenetreTemoin(tk::Forms &forms, const QString &name, std::map<QString, int> &dechargements)
        : tk::Window(forms, name), m_dechargements(dechargements)
    {
    }
    void unloading() override { ++m_dechargements[name()]; }

private:
    std::map<QString, int> &m_dechargements;
};

// A temporary parent for everything a test makes, holding 100 other folders: the tree then
// shows the test's folders among many siblings, as on a machine whose temporary folder is busy,
// whatever the machine's own holds. The home folder is an empty folder of its own. Both are
// given back when the test ends.
class ParentEncombre {
public:
    ParentEncombre()
        : m_tmpdir(qgetenv("TMPDIR")), m_home(qgetenv("HOME")), m_config(qgetenv("XDG_CONFIG_HOME"))
    {
        const QByteArray parent = tk::toFileName(m_parent.path());
        for (int i = 0; i < 100; ++i)
            EXPECT_EQ(::mkdir((parent + "/voisin " + QByteArray::number(i)).constData(), 0755), 0);
        EXPECT_EQ(::mkdir((parent + "/maison").constData(), 0755), 0);
        qputenv("TMPDIR", parent);
        qputenv("HOME", parent + "/maison");
        // The person's folders are named in a settings folder of the test's own, empty at first.
        qputenv("XDG_CONFIG_HOME", parent + "/reglages");
    }
    ~ParentEncombre()
    {
        restore("TMPDIR", m_tmpdir);
        restore("HOME", m_home);
        restore("XDG_CONFIG_HOME", m_config);
    }

    QString maison() const { return tk::fromFileName(tk::toFileName(m_parent.path()) + "/maison"); }
    // Names `dossier` as the person's pictures folder, as xdg-user-dirs does.
    void nommerImages(const QString &dossier) const
    {
        const QByteArray reglages = tk::toFileName(m_parent.path()) + "/reglages";
        ::mkdir(reglages.constData(), 0755);
        QFile fichier(QString::fromLocal8Bit(reglages + "/user-dirs.dirs"));
        ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
        fichier.write("XDG_PICTURES_DIR=\"" + tk::toFileName(dossier) + "\"\n");
    }
    ParentEncombre(const ParentEncombre &) = delete;
    ParentEncombre &operator=(const ParentEncombre &) = delete;

private:
    static void restore(const char *name, const QByteArray &value)
    {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }

    QByteArray m_tmpdir;
    QByteArray m_home;
    QByteArray m_config;
    testsupport::TempFolder m_parent;
};

// The program's windows on the offscreen screen, run from a temporary current folder (where
// "lire.txt" lives), with the drive-C: folder and the class registry in temporary places and
// the built folder-tree library registered there.
class FenetresTest : public ::testing::Test {
protected:
    FenetresTest()
    {
        qputenv("XDG_STATE_HOME", etat.path().toUtf8());
        // The folder a first start opens on: the person's pictures folder, here the current one.
        parent.nommerImages(courant.path());
        precedent = QDir::currentPath();
        QDir::setCurrent(courant.path());
        com::setRegistryFile(tk::toFileName(etat.filePath(QStringLiteral("classes.reg"))));
        QString message;
        EXPECT_EQ(com::registerLibrary(QByteArray(RAMIVUE_LIBRARY), false, &message), com::S_OK) << message.toStdString();
        Donnees::reinitialiser();
        FormZoomed::reinitialiser();
        forms.registerWindow<LireRepertoire>(QStringLiteral("LireRepertoire"));
        forms.registerWindow<Album>(QStringLiteral("Album"));
        forms.registerWindow(QStringLiteral("VoirImage"), [this](tk::Forms &f) {
            return std::make_unique<FenetreTemoin>(f, QStringLiteral("VoirImage"), dechargements);
        });
    }

    ~FenetresTest() override
    {
        for (const QString &nom : {QStringLiteral("VoirImage"), QStringLiteral("Album"), QStringLiteral("LireRepertoire")})
            forms.unload(nom);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        com::setRegistryFile({});
        QDir::setCurrent(precedent);
    }

    LireRepertoire &ouvrir()
    {
        forms.load(QStringLiteral("LireRepertoire"));
        return *forms.find<LireRepertoire>(QStringLiteral("LireRepertoire"));
    }

    // Small real JPEGs named img1.jpg ... imgN.jpg in `dossier`.
    static void creerImages(const QString &dossier, int nombre)
    {
        for (int i = 1; i <= nombre; ++i)
            ASSERT_TRUE(testsupport::writeJpeg(QDir(dossier).filePath(QStringLiteral("img%1.jpg").arg(i)), 16, 12));
    }

    // Writes "lire.txt" in the current folder as album creation writes it.
    static void retenir(const QString &dossier) { Fichiers::ecrireDernierRepertoire(dossier); }

    LireRepertoire *fenetre() const { return forms.find<LireRepertoire>(QStringLiteral("LireRepertoire")); }
    Album *album() const { return forms.find<Album>(QStringLiteral("Album")); }

    ParentEncombre parent; // first made, last gone: the folders below are made inside it
    testsupport::TempFolder courant;
    testsupport::TempFolder etat;
    testsupport::TempFolder images;
    QString precedent;
    std::map<QString, int> dechargements;
    tk::ScriptedDialogs dialogues;
    tk::FixedScreen ecran{QSize(1024, 768), 15};
    tk::RecordingLauncher lanceur;
    printer::RecordingPrinter imprimante;
    printer::ScriptedPrintDialog dialogueImpression = printer::ScriptedPrintDialog::confirming(1);
    tk::Forms forms{tk::Services{&dialogues, &ecran, &lanceur, nullptr, &imprimante, &dialogueImpression}};
};
