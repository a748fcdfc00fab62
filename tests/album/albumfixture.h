#pragma once

#include "platform/printer/printdialog.h"
#include "platform/printer/recordingprinter.h"
#include "platform/toolkit/filelistbox.h"
#include "platform/files/filelisting.h"
#include "platform/toolkit/forms.h"
#include "platform/toolkit/imagebox.h"
#include "platform/toolkit/scriptedservices.h"
#include "platform/toolkit/label.h"
#include "program/album/album.h"
#include "program/album/creation.h"
#include "program/album/pages.h"
#include "program/shared/donnees.h"
#include "program/shared/fichiers.h"
#include "tests/support/qstringprint.h"
#include "tests/support/testfiles.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTest>
#include <gtest/gtest.h>

// A window that stands in for the windows the album hands over to (the directory selection
// and zoom windows); it only has to be loadable by name.
class FenetreTemoin : public tk::Window {
public:
    FenetreTemoin(tk::Forms &forms, const QString &name) : tk::Window(forms, name) {}
};

// An album of real pictures in a temporary folder, opened as album creation opens it: the
// shared values set, both page counters at "0", the album window loaded and Travail run.
class AlbumTest : public ::testing::Test {
protected:
    AlbumTest()
    {
        qputenv("XDG_STATE_HOME", etat.path().toUtf8());
        Donnees::reinitialiser();
        forms.registerWindow<Album>(QStringLiteral("Album"));
        for (const QString &nom : {QStringLiteral("LireRepertoire"), QStringLiteral("VoirImage")}) {
            forms.registerWindow(nom, [nom](tk::Forms &f) { return std::make_unique<FenetreTemoin>(f, nom); });
        }
    }

    ~AlbumTest() override { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // Names img1.jpg ... imgN.jpg, small real JPEGs.
    void creerImages(int nombre)
    {
        for (int i = 1; i <= nombre; ++i)
            ASSERT_TRUE(testsupport::writeJpeg(images.filePath(QStringLiteral("img%1.jpg").arg(i)), 16, 12));
    }

    Album &ouvrirAlbum(const QString &motif = QStringLiteral("*.jpg"))
    {
        const int pageAffichee = Donnees::PageAffichee;
        EXPECT_TRUE(CreerAlbum(forms, images.path(), motif));
        // Album creation starts on page 1; a rebuild keeps the page that was shown.
        if (pageAffichee > 0) {
            Donnees::PageAffichee = pageAffichee;
            forms.find<Album>(QStringLiteral("Album"))->Travail();
        }
        Album &album = *forms.find<Album>(QStringLiteral("Album"));
        attendrePage(album);
        return album;
    }

    // Waits until every cell of the page shown has its picture.
    static void attendrePage(const Album &album)
    {
        EXPECT_TRUE(QTest::qWaitFor([&] { return !album.casesEnAttente(); }, 60000))
            << "the page's pictures arrive";
    }

    static int casesVisibles(const Album &album)
    {
        int visibles = 0;
        for (int k = 0; k < 36; ++k)
            visibles += album.Image2(k).isVisible() ? 1 : 0;
        return visibles;
    }

    testsupport::TempFolder images;
    testsupport::TempFolder etat;
    tk::ScriptedDialogs dialogues;
    tk::FixedScreen ecran{QSize(800, 600), 15};
    tk::RecordingLauncher lanceur;
    printer::RecordingPrinter imprimante;
    printer::ScriptedPrintDialog dialogueImpression = printer::ScriptedPrintDialog::confirming(1);
    tk::Forms forms{tk::Services{&dialogues, &ecran, &lanceur, nullptr, &imprimante, &dialogueImpression}};
};
