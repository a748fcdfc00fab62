// The splash against its design: places, fonts and colours of its controls.
#include "platform/toolkit/forms.h"
#include "platform/toolkit/frame.h"
#include "platform/toolkit/label.h"
#include "platform/toolkit/progressbar.h"
#include "platform/toolkit/timer.h"
#include "platform/toolkit/scriptedservices.h"
#include "program/frame/copyright.h"
#include "program/frame/fond.h"
#include "program/frame/formzoomed.h"
#include "program/frame/versionalbum.h"
#include "program/shared/donnees.h"
#include "tests/support/qstringprint.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPalette>
#include <gtest/gtest.h>

namespace {

// QRgb is laid out as 0xAARRGGBB. The leading FF matters, because the tests compare with rgba(),
// which includes the alpha.
constexpr QRgb Bleu = 0xFF0000FF;
constexpr QRgb Vert = 0xFF00C000;
constexpr QRgb Rouge = 0xFFFF0000;

// Loads the splash afresh for each test on a 1024 × 768 screen at 15 twips a pixel, with its timer
// stopped so that no tick changes what is measured.
class SplashDisposition : public ::testing::Test {
protected:
    SplashDisposition()
    {
        // Both modules keep global state, which an earlier test in the same process may have
        // changed.
        Donnees::reinitialiser();
        FormZoomed::reinitialiser();
        forms.registerWindow(QStringLiteral("Copyright"), [](tk::Forms &f) {
            return std::make_unique<Copyright>(f, VersionAlbum::information());
        });
        // Registered before the splash is loaded, because loading the splash brings up the
        // background as well.
        forms.registerWindow<Fond>(QStringLiteral("Fond"));
        splash = &forms.load<Copyright>(QStringLiteral("Copyright"));
        splash->Timer1->setEnabled(false);
    }

    ~SplashDisposition() override
    {
        forms.unload(QStringLiteral("Copyright"));
        forms.unload(QStringLiteral("Fond"));
        // No event loop runs here, so the queued deletions of the two windows are carried out by
        // hand, while the services still exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    tk::ScriptedDialogs dialogues;
    tk::FixedScreen ecran{QSize(1024, 768), 15};
    // Keeps the addresses of the two members above, so it must stay declared after them.
    tk::Forms forms{tk::Services{&dialogues, &ecran}};
    // Points to a window held by `forms`, and is not valid after the unload in the destructor.
    Copyright *splash = nullptr;
};

TEST_F(SplashDisposition, ControlsSitWhereTheDesignPutsThem)
{
    // Places are in twips. An index of -1 means a control that stands alone, and 0 the first
    // element of a control array. Places of controls in the frame are counted from the frame's
    // corner.
    const struct {
        const char *nom;
        int index;
        double left, top, width, height; // a width of 0: the label sizes itself to its text
    } places[] = {
        {"Frame1", -1, -7, 0, 8835, 4275},
        {"imgLogo", -1, 135, 180, 3795, 3165},
        {"LabelNom", -1, 6285, 360, 0, 0},
        {"LabelContinu", 0, 6330, 1080, 0, 0},
        {"LabelVersion", -1, 3930, 1800, 0, 0},
        {"LabelCopyright", -1, 3930, 2400, 4860, 300},
        {"LabelCopyright1", 0, 3930, 2730, 4860, 300},
        {"LabelMiseEnGarde", -1, 117, 3432, 8619, 676},
        {"ProgressBar1", -1, 0, 4238, 9256, 364},
    };
    for (const auto &p : places) {
        SCOPED_TRACE(p.nom);
        const tk::Control *c = splash->control(QString::fromLatin1(p.nom), p.index);
        ASSERT_NE(c, nullptr);
        // One twip of tolerance, a fifteenth of a pixel here, allows for rounding.
        EXPECT_NEAR(c->top(), p.top, 1);
        // A centred label that sizes itself to its text keeps its centre, not its left.
        if (p.width > 0) {
            EXPECT_NEAR(c->left(), p.left, 1);
            EXPECT_NEAR(c->width(), p.width, 1);
            EXPECT_NEAR(c->height(), p.height, 1);
        }
        EXPECT_TRUE(c->isVisible());
    }
    // Every label but the bar sits in the frame.
    EXPECT_EQ(splash->LabelNom->widget()->parentWidget(), splash->Frame1->widget());
    EXPECT_EQ(splash->ProgressBar1->widget()->parentWidget(), splash);
    // 8827 × 4589 twips, centred on the 1024 × 768 screen.
    EXPECT_EQ(splash->size(), QSize(588, 306));
    // The free space is halved: (1024 - 588) / 2 = 218 and (768 - 306) / 2 = 231.
    EXPECT_EQ(splash->pos(), QPoint((1024 - 588) / 2, (768 - 306) / 2));
}

TEST_F(SplashDisposition, FontsAndColoursAreTheDesigns)
{
    const struct {
        const char *nom;
        int index;
        // In points.
        double taille;
        QRgb couleur;
    } looks[] = {
        {"LabelNom", -1, 23.77, Bleu},        {"LabelContinu", 0, 8.83, Bleu},
        {"LabelVersion", -1, 12.23, Vert},    {"LabelCopyright", -1, 12.23, Bleu},
        {"LabelCopyright1", 0, 12.23, Bleu},  {"LabelMiseEnGarde", -1, 8.83, Rouge},
    };
    for (const auto &l : looks) {
        SCOPED_TRACE(l.nom);
        const tk::Control &c = *splash->control(QString::fromLatin1(l.nom), l.index);
        const QFont police = c.widget()->font();
        EXPECT_EQ(c.property(QStringLiteral("FontName")).toString(), QStringLiteral("Liberation Sans"));
        // Compared within a hundredth of a point, since sizes such as 23.77 may not come back
        // exactly.
        EXPECT_NEAR(police.pointSizeF(), l.taille, 0.01);
        EXPECT_TRUE(police.bold());
        EXPECT_TRUE(police.italic());
        // WindowText is the palette role in which a label draws its text; the window's own
        // background is read from the Window role below.
        EXPECT_EQ(c.widget()->palette().color(QPalette::WindowText).rgba(), l.couleur);
    }
    EXPECT_EQ(splash->palette().color(QPalette::Window).rgba(), Bleu);
    EXPECT_TRUE(splash->windowTitle().isEmpty());
    EXPECT_EQ(splash->borderStyle(), tk::Window::BorderStyle::FixedDialog);
}

} // namespace
