// Window events that run during the zoom window's pauses: while it loads (after finding the
// picture's path, after measuring it) and while "Effacer" lets the hidden album settle.
#include "tests/zoom/zoomfixture.h"

#include "platform/toolkit/services.h"
#include "program/album/pages.h"

#include <QPointer>
#include <QTest>

#include <functional>
#include <vector>

namespace {

// Runs, at the n-th pause, the n-th of `pendant` (nothing once they are used up).
class PompeScriptee : public tk::EventPump {
public:
    std::vector<std::function<void()>> pendant;
    int pauses = 0;

    void doEvents() override
    {
        const std::size_t n = std::size_t(pauses++);
        if (n < pendant.size() && pendant[n])
            pendant[n]();
    }
};

class ZoomPauses : public ZoomTest {
protected:
    ZoomPauses() { forms.services().events = &pompe; }
    ~ZoomPauses() override { forms.services().events = nullptr; }

    // What runs at pause `n` (from 0) of the next pauses.
    void auPassage(int n, std::function<void()> action)
    {
        pompe.pauses = 0;
        pompe.pendant.assign(std::size_t(n) + 1, {});
        pompe.pendant[std::size_t(n)] = std::move(action);
    }

    PompeScriptee pompe;
};

TEST_F(ZoomPauses, TheAlbumClosedDuringEitherPauseOfTheLoadClosesBothWindowsOnceItsQuestionIsAnswered)
{
    for (int pause : {0, 1}) {
        SCOPED_TRACE(pause);
        creerImages(2);
        ouvrirAlbum();
        dialogues.messages.clear();
        // Closed by its frame, the album asks as "Fermer" does; "Non" closes it.
        dialogues.answers = {tk::MessageAnswer::No};
        auPassage(pause, [this] { album()->close(); });

        zoomer(QStringLiteral("img1.jpg"));

        EXPECT_EQ(pompe.pauses, pause + 1) << "the load stops at the pause it was closed in";
        EXPECT_EQ(zoom(), nullptr);
        EXPECT_EQ(album(), nullptr);
        ASSERT_EQ(dialogues.messages.size(), 1u) << dernierMessage().toStdString();
        EXPECT_EQ(dernierMessage(), QStringLiteral("Voulez-vous enregistrer cette Album ?"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(ZoomPauses, ASecondCellClickDuringAPauseDoesNotShowTheHalfBuiltWindow)
{
    for (int pause : {0, 1}) {
        SCOPED_TRACE(pause);
        creerImages(2);
        Album &a = ouvrirAlbum();
        bool visiblePendant = true;
        auPassage(pause, [&] {
            a.dispatch([&] { a.Image2_Click(1); });
            visiblePendant = zoom() && zoom()->isVisible();
        });

        VoirImage *fenetre = zoomer(QStringLiteral("img1.jpg"));

        EXPECT_FALSE(visiblePendant);
        ASSERT_NE(fenetre, nullptr);
        EXPECT_TRUE(fenetre->isVisible());
        EXPECT_EQ(fenetre->nomImage(), QStringLiteral("img1.jpg"));
        // Shaped once its load returned: the circle of the small picture, 300 pixels across.
        EXPECT_EQ(fenetre->size(), QSize(300, 300));
        EXPECT_FALSE(fenetre->mask().isEmpty());
        EXPECT_TRUE(dialogues.messages.empty()) << dernierMessage().toStdString();
        forms.unload(QStringLiteral("VoirImage"));
        forms.unload(QStringLiteral("Album"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Escape closes the zoom window during the pause of "Effacer": the file is gone all the same.
TEST_F(ZoomPauses, TheZoomWindowClosedDuringTheEffacerPauseStillHasTheAlbumRebuilt)
{
    const struct {
        const char *nom;
        int images;
        int page;
        int cellule;
        int pagesApres;
        int pageApres;
        const char *premiereApres;
    } cas[] = {
        {"a picture of page 1 of 1", 3, 0, 1, 1, 0, "img1.jpg"},
        {"the only picture of page 2", 37, 1, 0, 1, 0, "img1.jpg"},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.nom);
        creerImages(c.images);
        Donnees::PageAffichee = c.page;
        Album &a = ouvrirAlbum();
        a.Image2_Click(c.cellule);
        QPointer<VoirImage> fenetre = zoom();
        ASSERT_TRUE(fenetre);
        const QString efface = fenetre->nomImage();
        dialogues.messages.clear();
        auPassage(0, [&] { QTest::keyClick(fenetre.data(), Qt::Key_Escape); });

        fenetre->Command2->click();

        EXPECT_EQ(pompe.pauses, 1);
        EXPECT_FALSE(QFile::exists(images.filePath(efface)));
        EXPECT_EQ(zoom(), nullptr);
        ASSERT_EQ(album(), &a);
        EXPECT_FALSE(a.isHidden());
        EXPECT_EQ(Donnees::NombreImages, c.images - 1);
        EXPECT_EQ(Donnees::NombrePages, c.pagesApres);
        EXPECT_EQ(Donnees::PageCourante, c.pageApres);
        EXPECT_EQ(a.num_p->caption(), QString::number(c.pagesApres));
        EXPECT_EQ(a.label1(0).caption(), QString::fromLatin1(c.premiereApres));
        EXPECT_EQ(casesVisibles(a), std::min(36, c.images - 1));
        EXPECT_FALSE(a.Suivant->isVisible()) << "no page is left after the last one";
        for (int k = 0; k < 36; ++k)
            EXPECT_NE(a.label1(k).caption(), efface) << "no cell keeps the deleted picture";
        EXPECT_TRUE(dialogues.messages.empty()) << dernierMessage().toStdString();
        forms.unload(QStringLiteral("Album"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (const QString &nom : QDir(images.path()).entryList(QDir::Files))
            QFile::remove(images.filePath(nom));
    }
}

} // namespace
