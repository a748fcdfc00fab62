/*
 * Runs the program's start and its ways of ending: the splash brings up the background, its timer
 * ticks up to the hand-over to the directory window, and closing windows ends the run with a
 * status. Tests shorten the wait by setting the global counter Donnees::Compteur just before its
 * end, then tick by hand or let the real timer run. Where real message boxes are wanted, the
 * dialog service is swapped for the Qt one and a Repondeur answers from inside the box's own event
 * loop. Windows are deleted late, so tests send the pending deletions themselves before checking
 * that a guarded pointer has become null.
 */
#include "tests/directory/fenetresfixture.h"

#include "platform/toolkit/commandbutton.h"
#include "platform/toolkit/filelistbox.h"
#include "platform/toolkit/imagebox.h"
#include "platform/toolkit/label.h"
#include "platform/toolkit/progressbar.h"
#include "platform/toolkit/qtservices.h"
#include "platform/toolkit/timer.h"
#include "program/frame/copyright.h"
#include "program/frame/demarrage.h"
#include "program/frame/fond.h"
#include "program/frame/versionalbum.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

namespace {

// Answers the real message boxes the program opens in their own event loops: once a box has
// stayed open for `patience` turns of a 1 ms timer (time enough for any other 1 ms timer to
// fire inside that loop), runs `pendant` and presses the button whose text is `bouton`.
class Repondeur {
public:
    Repondeur(QString bouton, int patience, std::function<void()> pendant = {})
        : m_bouton(std::move(bouton)), m_patience(patience), m_pendant(std::move(pendant))
    {
        // A modal box blocks its caller but keeps an event loop turning, so this timer goes on
        // firing and can press a button from inside.
        m_tour.setInterval(1);
        QObject::connect(&m_tour, &QTimer::timeout, [this] { tour(); });
        m_tour.start();
    }

    // The text of every box answered, in order.
    std::vector<QString> textes;

private:
    void tour()
    {
        auto *boite = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        // With no box open the count starts again, so turns spent on one box are not carried over
        // to a later one.
        if (!boite) {
            m_attente = 0;
            return;
        }
        // With a patience of 20, turns 1 to 19 return here and the 20th answers; with 1, the first
        // turn that sees the box answers it.
        if (++m_attente < m_patience)
            return;
        m_attente = 0;
        // The text is copied before the click, because the box may be gone once the click returns.
        textes.push_back(boite->text());
        if (m_pendant)
            m_pendant();
        for (QAbstractButton *b : boite->buttons()) {
            // The comparison includes the mnemonic sign, so a caller must pass "&Non" and not
            // "Non" for such a button.
            if (b->text() == m_bouton) {
                b->click();
                return;
            }
        }
        ADD_FAILURE() << "no button " << m_bouton.toStdString();
        // Without this the box would stay open and the test would hang instead of failing.
        boite->reject();
    }

    QString m_bouton;
    int m_patience;
    std::function<void()> m_pendant;
    QTimer m_tour;
    // Turns for which the present box has been seen open.
    int m_attente = 0;
};

// Adds the splash and the background to the windows of the base fixture. They are registered in
// the constructor, once the base's `forms` exists, and unloaded in the destructor, while it still
// does.
class DemarrageTest : public FenetresTest {
protected:
    DemarrageTest()
    {
        forms.registerWindow(QStringLiteral("Copyright"), [](tk::Forms &f) {
            return std::make_unique<Copyright>(f, VersionAlbum::information());
        });
        forms.registerWindow<Fond>(QStringLiteral("Fond"));
    }

    ~DemarrageTest() override
    {
        // Many tests have already seen one or both windows go, so unload is also called here for
        // names that are no longer loaded.
        forms.unload(QStringLiteral("Copyright"));
        forms.unload(QStringLiteral("Fond"));
    }

    // The reference holds only until the hand-over, which unloads the splash; tests that go past
    // it keep a QPointer as well.
    Copyright &demarrer()
    {
        forms.load(QStringLiteral("Copyright"));
        return *forms.find<Copyright>(QStringLiteral("Copyright"));
    }

    // Takes the place of the scripted dialogs in tests that put its address in
    // forms.services().dialogs.
    tk::QtDialogs vraiesBoites;
};

// Only the splash is loaded by name; the background must have been brought up by the splash
// itself.
TEST_F(DemarrageTest, TheSplashBringsUpTheBackgroundThenShowsItsTexts)
{
    Copyright &splash = demarrer();

    Fond *fond = forms.find<Fond>(QStringLiteral("Fond"));
    ASSERT_NE(fond, nullptr);
    EXPECT_TRUE(fond->isVisible());
    EXPECT_TRUE(splash.isVisible());
    EXPECT_EQ(splash.LabelNom->caption(), QStringLiteral("ALBUM"));
    EXPECT_EQ(splash.LabelVersion->caption(), QStringLiteral("Version 2.3.0"));
    EXPECT_EQ(splash.LabelCopyright->caption(), QStringLiteral("Société : Kessa  "));
    EXPECT_EQ(splash.LabelCopyright1(0).caption(), QStringLiteral("Copyright © 2026 Kessa  "));
    EXPECT_EQ(splash.LabelContinu(0).caption(), QStringLiteral("Chargement Des paramètres, Patientez"));
    EXPECT_FALSE(splash.LabelMiseEnGarde->caption().isEmpty());
    // The counter holds the value that the next tick will show: it stands at 1 here, and the first
    // tick sets the bar to 1.
    EXPECT_EQ(Donnees::Compteur, 1);
    EXPECT_EQ(splash.Timer1->interval(), 100);
    EXPECT_TRUE(splash.Timer1->isEnabled());
    EXPECT_EQ(splash.ProgressBar1->max(), 100);
    // The logo is the drawn 159 × 150 picture of 16 colours.
    EXPECT_EQ(splash.imgLogo->picture().size(), QSize(159, 150));
    EXPECT_LE(splash.imgLogo->picture().image().colorCount(), 16);
}

TEST_F(DemarrageTest, TheSplashKeepsItsDesignSizeWhileTheBackgroundFillsTheScreen)
{
    struct Cas {
        QSize ecran;
        int largeurFond;
    };
    // 1024 × 768: the width follows at 128 %; 1920 × 1080: outside the range, the design width.
    for (const Cas &c : {Cas{QSize(1024, 768), 1024}, Cas{QSize(1920, 1080), 800}}) {
        SCOPED_TRACE(c.ecran.width());
        // Set before the windows are loaded, since they take their size from the screen while
        // loading.
        ecran.setSizePixels(c.ecran);
        Copyright &splash = demarrer();
        Fond &fond = *forms.find<Fond>(QStringLiteral("Fond"));

        // The design is 8827 × 4589 twips; at 15 twips a pixel that is 588 × 306, whatever the
        // screen.
        EXPECT_EQ(splash.size(), QSize(588, 306));
        // In twips: 1024 pixels are 15360, and the design width of 800 pixels is 12000.
        EXPECT_EQ(fond.widthTwips(), c.largeurFond * 15);
        EXPECT_EQ(fond.pos(), QPoint(0, 0));
        EXPECT_EQ(fond.Image1->width(), fond.widthTwips());
        EXPECT_EQ(fond.Image1->height(), fond.heightTwips());
        // The box follows the window, but the picture inside it keeps its own size.
        EXPECT_EQ(fond.Image1->picture().size(), QSize(1024, 1024));
        forms.unload(QStringLiteral("Copyright"));
        forms.unload(QStringLiteral("Fond"));
        // Both windows are really deleted before the next pass, which then builds new ones for the
        // next screen.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(DemarrageTest, TheBarShowsOneToNinetyNineAndTheNinetyNinthTickHandsOver)
{
    Copyright &splash = demarrer();
    QPointer<Copyright> garde(&splash);
    // With the real timer stopped, only the calls below count as ticks.
    splash.Timer1->setEnabled(false);

    for (int tick = 1; tick <= 98; ++tick) {
        splash.Timer1->tick();
        ASSERT_EQ(splash.ProgressBar1->value(), float(tick));
    }
    // After 98 ticks there is still no directory window, and the splash is still loaded.
    EXPECT_EQ(fenetre(), nullptr);
    EXPECT_NE(forms.find(QStringLiteral("Copyright")), nullptr);

    splash.Timer1->tick();

    // The splash has already left `forms`, but its deletion is only queued, so the reference can
    // still be read until the deferred deletions are sent below.
    EXPECT_EQ(splash.ProgressBar1->value(), 99.0f);
    ASSERT_NE(fenetre(), nullptr);
    EXPECT_TRUE(fenetre()->isVisible());
    EXPECT_EQ(forms.find(QStringLiteral("Copyright")), nullptr);
    EXPECT_NE(forms.find(QStringLiteral("Fond")), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(garde.isNull());
}

TEST_F(DemarrageTest, TheHandOverWhileARealMessageBoxIsOpenGivesOneWindowAndABarNeverPastItsEnd)
{
    forms.services().dialogs = &vraiesBoites;
    // Nothing here creates the folder "parti"; reopening it as the remembered folder is what
    // raises the message box checked below.
    retenir(images.filePath(QStringLiteral("parti")));
    Copyright &splash = demarrer();
    QPointer<Copyright> garde(&splash);
    // The real timer runs every millisecond from tick 98 on.
    Donnees::Compteur = 98;
    // From 98, the first tick shows 98 and the second shows 99 and hands over. If the timer kept
    // running while the box is open, the 20 turns of patience would leave time for more ticks,
    // which would push the bar on and start a second hand-over.
    splash.Timer1->setInterval(1);
    // Starting values that the checks below refuse, so the test fails if the callback never runs
    // or finds the splash already gone.
    float barrePendant = -1;
    bool minuteriePendant = true;
    Repondeur repondeur(QStringLiteral("OK"), 20, [&] {
        if (garde) {
            barrePendant = garde->ProgressBar1->value();
            minuteriePendant = garde->Timer1->isEnabled();
        }
    });

    QEventLoop boucle;
    QTimer fin;
    // Polls every millisecond and leaves the loop once the splash has been unloaded, which marks
    // the end of the hand-over.
    QObject::connect(&fin, &QTimer::timeout, [&] {
        if (!forms.find(QStringLiteral("Copyright")))
            boucle.quit();
    });
    fin.start(1);
    boucle.exec();

    ASSERT_EQ(repondeur.textes.size(), 1u);
    EXPECT_EQ(repondeur.textes[0], QStringLiteral("Lecteur non prêt ! Insérez un disque dans le lecteur."));
    EXPECT_EQ(barrePendant, 99.0f);
    EXPECT_FALSE(minuteriePendant);
    ASSERT_NE(fenetre(), nullptr);
    EXPECT_TRUE(fenetre()->isVisible());
    // The tick that showed 99 moved the counter on to 100, and no tick followed it.
    EXPECT_EQ(Donnees::Compteur, 100);
}

TEST_F(DemarrageTest, FermerOnTheDirectoryWindowEndsTheRunWithStatusZeroAndNoFurtherHandler)
{
    forms.services().dialogs = &vraiesBoites;
    demarrer();
    forms.find<Copyright>(QStringLiteral("Copyright"))->Timer1->setEnabled(false);
    // One tick by hand is now enough for the hand-over.
    Donnees::Compteur = 99;
    forms.find<Copyright>(QStringLiteral("Copyright"))->Timer1->tick();
    ASSERT_NE(fenetre(), nullptr);
    // The zoom window is open so that an unload handler, if one ran at the end, would have
    // something to record.
    forms.show(QStringLiteral("VoirImage"));

    // The click waits for the event loop to start, because a request to quit made before exec()
    // would have no effect on it.
    QTimer::singleShot(0, fenetre(), [this] { fenetre()->Command2->click(); });
    const int statut = QApplication::exec();

    EXPECT_EQ(statut, 0);
    EXPECT_EQ(fenetre(), nullptr);
    EXPECT_EQ(forms.find(QStringLiteral("Fond")), nullptr);
    // Unload handlers are counted by window name; an empty map means that none ran.
    EXPECT_TRUE(dechargements.empty());
}

TEST_F(DemarrageTest, AlbumFermerWithTheZoomWindowOpenUnloadsBothAndShowsAFreshDirectoryWindow)
{
    forms.services().dialogs = &vraiesBoites;
    creerImages(images.path(), 2);
    retenir(images.path());
    LireRepertoire &premiere = ouvrir();
    // A new directory window takes the same name later, so the old one is followed by pointer and
    // not by looking it up.
    QPointer<LireRepertoire> ancienne(&premiere);
    premiere.Command1->click();
    ASSERT_NE(album(), nullptr);
    QPointer<Album> albumOuvert(album());
    forms.show(QStringLiteral("VoirImage"));
    Repondeur repondeur(QStringLiteral("&Non"), 1);

    // Returns only after the Repondeur has answered the question, since the box runs its loop
    // inside this click.
    album()->fermer->click();

    ASSERT_EQ(repondeur.textes.size(), 1u);
    EXPECT_EQ(repondeur.textes[0], QStringLiteral("Voulez-vous enregistrer cette Album ?"));
    // Unlike at the end of the program, the zoom window's unload handler does run here, and once
    // only.
    EXPECT_EQ(dechargements[QStringLiteral("VoirImage")], 1);
    EXPECT_EQ(forms.find(QStringLiteral("VoirImage")), nullptr);
    EXPECT_EQ(album(), nullptr);
    ASSERT_NE(fenetre(), nullptr);
    EXPECT_TRUE(fenetre()->isVisible());
    // The directory window comes back restored from "lire.txt".
    EXPECT_EQ(fenetre()->File1->path(), images.path());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(ancienne.isNull());
    EXPECT_TRUE(albumOuvert.isNull());
    // The old window is deleted by now, so the one found here is a different object.
    EXPECT_NE(fenetre(), nullptr);
}

TEST_F(DemarrageTest, TheSplashIgnoresACloseRequest)
{
    Copyright &splash = demarrer();
    QPointer<Copyright> garde(&splash);

    // QWidget::close() returns false when the window refuses the close event.
    EXPECT_FALSE(splash.close());

    ASSERT_TRUE(garde);
    EXPECT_EQ(forms.find(QStringLiteral("Copyright")), &splash);
    EXPECT_TRUE(splash.isVisible());
    EXPECT_TRUE(splash.Timer1->isEnabled()) << "the hand-over still comes";
}

// Started with the folder tree missing from the class registry: the 99th tick meets it.
TEST_F(DemarrageTest, WithoutItsFolderTreeTheProgramSaysWhatIsMissingAndEndsWithAFailureStatus)
{
    // Points the class lookups at a file this test never fills, so the control's program id is not
    // found at the hand-over.
    com::setRegistryFile(tk::toFileName(etat.filePath(QStringLiteral("vide.reg"))));
    forms.services().dialogs = &vraiesBoites;
    Copyright &splash = demarrer();
    Donnees::Compteur = 98;
    splash.Timer1->setInterval(1);
    Repondeur repondeur(QStringLiteral("OK"), 1);

    // Only a guard against a program that never ends.
    QTimer garde;
    // 99 is neither of the statuses the program gives in these tests, so a run that never ends by
    // itself shows up as a wrong status.
    QObject::connect(&garde, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    garde.start(60000);
    const int statut = QApplication::exec();

    EXPECT_EQ(statut, 1);
    ASSERT_EQ(repondeur.textes.size(), 1u);
    EXPECT_EQ(repondeur.textes[0],
              QStringLiteral("Album ne peut pas afficher l'arborescence des dossiers : le composant "
                             "« KessaRamivue.Ramivue » n'est pas inscrit dans le registre des classes.\n\n"
                             "Réinstallez Album pour remettre ce composant en place."));
    EXPECT_EQ(fenetre(), nullptr);
    EXPECT_EQ(forms.find(QStringLiteral("Copyright")), nullptr);
    EXPECT_EQ(forms.find(QStringLiteral("Fond")), nullptr);
}

TEST_F(DemarrageTest, ClosingTheDirectoryWindowOrTheBackgroundByTheFrameEndsTheProgramAndKeepsTheFolder)
{
    for (const char *ferme : {"LireRepertoire", "Fond"}) {
        SCOPED_TRACE(ferme);
        retenir(images.path());
        // Writes the form file, so that its absence after the run shows that it was removed.
        Fichiers::ecrireForme(500);
        Copyright &splash = demarrer();
        splash.Timer1->setEnabled(false);
        Donnees::Compteur = 99;
        splash.Timer1->tick();
        ASSERT_NE(fenetre(), nullptr);
        forms.show(QStringLiteral("VoirImage"));

        // Once the directory window exists, closing either of the two windows must end the whole
        // program, so one body serves both names.
        QTimer::singleShot(0, fenetre(), [&] { forms.find(QString::fromLatin1(ferme))->close(); });
        QTimer garde;
        QObject::connect(&garde, &QTimer::timeout, [] { QCoreApplication::exit(99); });
        garde.start(60000);
        EXPECT_EQ(QApplication::exec(), 0);

        EXPECT_EQ(Fichiers::lireDernierRepertoire(), images.path()) << "the folder stays remembered";
        EXPECT_FALSE(QFileInfo::exists(Fichiers::cheminForme()));
        EXPECT_EQ(fenetre(), nullptr);
        EXPECT_EQ(forms.find(QStringLiteral("Fond")), nullptr);
        EXPECT_EQ(forms.find(QStringLiteral("VoirImage")), nullptr);
        EXPECT_TRUE(dechargements.empty()) << "no handler runs when the program ends";
        // Clears the windows of this pass before the next one loads others under the same names.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(DemarrageTest, TheBackgroundClosedByItsFrameBeforeTheDirectoryWindowOnlyGoes)
{
    Copyright &splash = demarrer();
    // No directory window exists yet, so this close must leave the splash and its timer running,
    // where the same close after the hand-over ends the program.
    forms.find(QStringLiteral("Fond"))->close();
    EXPECT_EQ(forms.find(QStringLiteral("Fond")), nullptr);
    EXPECT_EQ(forms.find(QStringLiteral("Copyright")), &splash);
    EXPECT_TRUE(splash.Timer1->isEnabled());
}

TEST_F(DemarrageTest, AStateFolderThatCannotBeMadeIsToldAndNothingStarts)
{
    // Its parent is a regular file: no one can make it, root included.
    ASSERT_TRUE(testsupport::writeBytes(etat.filePath(QStringLiteral("fichier")), "x"));
    // The program's folder would be "fichier/album", which cannot exist below a regular file.
    qputenv("XDG_STATE_HOME", tk::toFileName(etat.filePath(QStringLiteral("fichier"))));

    EXPECT_FALSE(Demarrage::demarrer(forms));

    // The scripted dialogs are still in place here, so the message is recorded and no real box
    // opens.
    ASSERT_EQ(dialogues.messages.size(), 1u);
    const QString texte = dialogues.messages[0].text;
    // Only the start and the end of the message are compared; whatever stands between them is left
    // free.
    EXPECT_TRUE(texte.startsWith(QStringLiteral("Impossible de créer le dossier « %1 »")
                                     .arg(etat.filePath(QStringLiteral("fichier/album")))))
        << texte.toStdString();
    EXPECT_TRUE(texte.endsWith(QStringLiteral("Album y garde ses fichiers et ne peut pas démarrer sans lui.")));
    EXPECT_EQ(dialogues.messages[0].icon, tk::MessageIcon::Critical);
    EXPECT_EQ(forms.find(QStringLiteral("Copyright")), nullptr);
    EXPECT_EQ(forms.find(QStringLiteral("Fond")), nullptr);
}

} // namespace
