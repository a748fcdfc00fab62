/*
 * Checks how a window and its controls are scaled to the screen while the window loads. A window
 * sets its design size, has MemoriseDimensions record its controls in whole numbers, then has
 * AppliqueZoom resize everything from that recording. The window's height and width each follow
 * the screen within a range, while every control is scaled by the height percentage alone. That
 * percentage is global and outlives the windows, so the fixture resets it around each test.
 * Made-up screens supply the sizes, and tables worked out beforehand hold the expected results.
 */
#include "program/frame/formzoomed.h"

#include "platform/toolkit/checkbox.h"
#include "platform/toolkit/commandbutton.h"
#include "platform/toolkit/error.h"
#include "platform/toolkit/forms.h"
#include "platform/toolkit/frame.h"
#include "platform/toolkit/imagebox.h"
#include "platform/toolkit/label.h"
#include "platform/toolkit/line.h"
#include "platform/toolkit/scriptedservices.h"
#include "platform/toolkit/window.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>

namespace {

// Whether a window's load handling records itself before scaling, as every scaled window
// does, or only scales.
enum class Chargement { Complet, ZoomSeul };

// A window of each kind of control the program scales, placed in twips with some halves to
// see the rounding of the recording.
class FenetreEssai : public tk::Window {
public:
    FenetreEssai(tk::Forms &forms, Chargement chargement = Chargement::Complet)
        : Window(forms, QStringLiteral("Essai")), m_chargement(chargement)
    {
        auto *label = add<tk::Label>(QStringLiteral("Label1"));
        // The recording rounds a half to the even neighbour: 120.5 becomes 120, but 375.5 becomes
        // 376.
        label->setGeometry(240.5, 120.5, 2400, 375.5);
        label->setFont(QStringLiteral("MS Sans Serif"), 8.5);

        auto *bouton = add<tk::CommandButton>(QStringLiteral("Command1"));
        bouton->setGeometry(1200, 960, 1814.5, 495);
        bouton->setFont(QStringLiteral("MS Sans Serif"), 7.47);

        auto *caseACocher = add<tk::CheckBox>(QStringLiteral("Check1"));
        caseACocher->setGeometry(1200, 1680, 2000, 300);
        // Font sizes are rounded in the same way: 12.5 is recorded as 12, and 7.47 above as 7.
        caseACocher->setFont(QStringLiteral("Arial"), 12.5);

        add<tk::Line>(QStringLiteral("Line1"))->setPoints(100.5, 2400, 6000, 2401.5);

        add<tk::ImageBox>(QStringLiteral("Image1"))->setGeometry(6000, 600.5, 3000, 2250);

        auto *cadre = add<tk::Frame>(QStringLiteral("Frame1"));
        cadre->setGeometry(360, 3000, 4800, 2400);
        cadre->setFont(QStringLiteral("Arial"), 10.5);

        auto *dansCadre = add<tk::Label>(*cadre, QStringLiteral("Label2"));
        // Counted from the frame's corner, not the window's.
        dansCadre->setGeometry(240, 360, 1500, 255);
        dansCadre->setFont(QStringLiteral("Arial"), 9);
    }

    void load() override
    {
        // The design size is set first, because the zoom starts from the size the window has at
        // that moment: 9000 × 164 % gives 14760.
        setHeightTwips(9000);
        setWidthTwips(12000);
        // The recording has to come before the zoom, which reads it; without it the controls keep
        // their design places.
        if (m_chargement == Chargement::Complet)
            FormZoomed::MemoriseDimensions(*this);
        FormZoomed::AppliqueZoom(*this);
    }

private:
    Chargement m_chargement;
};

// What the recording of FenetreEssai holds: whole twips and whole points.
struct Releve {
    const char *nom;
    double haut;
    double gauche;
    double hauteur;
    double largeur;
    // Empty for a control without a font, such as the image box.
    std::optional<double> police;
};

// The order is top, left, height, width, while setGeometry takes left, top, width, height.
const Releve Boites[] = {
    {"Label1", 120, 240, 376, 2400, 8},
    {"Command1", 960, 1200, 495, 1814, 7},
    {"Check1", 1680, 1200, 300, 2000, 12},
    {"Image1", 600, 6000, 2250, 3000, std::nullopt},
    {"Frame1", 3000, 360, 2400, 4800, 10},
    {"Label2", 360, 240, 255, 1500, 9},
};
// Line1 as recorded: X1, Y1, X2, Y2.
constexpr double Ligne[] = {100, 2400, 6000, 2402};

// A screen, and the registry that builds the test windows for it.
struct Ecran {
    Ecran(QSize pixels, int twipsParPixel, Chargement chargement = Chargement::Complet)
        : metriques(pixels, twipsParPixel), forms(tk::Services{.screen = &metriques})
    {
        // The mode is captured by value, because the factory runs later, when the constructor's
        // parameter no longer exists.
        forms.registerWindow(QStringLiteral("Essai"), [chargement](tk::Forms &f) {
            return std::make_unique<FenetreEssai>(f, chargement);
        });
    }

    // Builds the window and runs its load(), so what comes back is already scaled.
    tk::Window &charger() { return forms.load(QStringLiteral("Essai")); }

    // Must stay before `forms`, which is given its address.
    tk::FixedScreen metriques;
    tk::Forms forms;
};

tk::Control &controle(const tk::Window &fenetre, const char *nom)
{
    tk::Control *trouve = fenetre.control(QString::fromLatin1(nom));
    // Throwing fails the test with the control's name and lets the function return a reference
    // that is never null.
    if (!trouve)
        throw std::logic_error(std::string("no control ") + nom);
    return *trouve;
}

// Every control of FenetreEssai stands at `pourcentage` % of its recording.
void verifierControles(const tk::Window &fenetre, int pourcentage)
{
    // The scaled value is not rounded again: a recorded height of 376 at 164 % is 616.64.
    const auto echelle = [pourcentage](double releve) { return releve * pourcentage / 100.0; };
    for (const Releve &r : Boites) {
        SCOPED_TRACE(r.nom);
        const tk::Control &c = controle(fenetre, r.nom);
        EXPECT_DOUBLE_EQ(c.top(), echelle(r.haut));
        EXPECT_DOUBLE_EQ(c.left(), echelle(r.gauche));
        EXPECT_DOUBLE_EQ(c.height(), echelle(r.hauteur));
        EXPECT_DOUBLE_EQ(c.width(), echelle(r.largeur));
        if (r.police) {
            EXPECT_DOUBLE_EQ(c.fontSize(), echelle(*r.police));
        }
    }
    // A line has end points and no box, so it is compared apart from the others; Line1 is added as
    // a tk::Line, which makes the cast valid.
    const auto &ligne = static_cast<const tk::Line &>(controle(fenetre, "Line1"));
    EXPECT_DOUBLE_EQ(ligne.x1(), echelle(Ligne[0]));
    EXPECT_DOUBLE_EQ(ligne.y1(), echelle(Ligne[1]));
    EXPECT_DOUBLE_EQ(ligne.x2(), echelle(Ligne[2]));
    EXPECT_DOUBLE_EQ(ligne.y2(), echelle(Ligne[3]));
}

class FormZoomedTest : public ::testing::Test {
protected:
    // Reset both before and after, so that a percentage left by another test cannot enter, nor
    // this one's leave.
    void SetUp() override { FormZoomed::reinitialiser(); }
    void TearDown() override { FormZoomed::reinitialiser(); }
};

struct Cas {
    const char *nom;
    QSize pixels;
    int twipsParPixel;
    int zoomHauteur;
    double hauteurFenetre;
    double largeurFenetre;
};

// Lets GoogleTest name the case in its messages instead of printing the bytes of the structure.
void PrintTo(const Cas &cas, std::ostream *os)
{
    *os << cas.nom;
}

class EcransTest : public FormZoomedTest, public ::testing::WithParamInterface<Cas> {};

// The window is designed 9000 twips high and 12000 wide.
TEST_P(EcransTest, ScalesTheWindowToTheScreenAndEveryControlByTheHeightPercentage)
{
    const Cas &cas = GetParam();
    Ecran ecran(cas.pixels, cas.twipsParPixel);
    const tk::Window &fenetre = ecran.charger();

    EXPECT_EQ(FormZoomed::ZoomHauteur(), cas.zoomHauteur);
    EXPECT_EQ(fenetre.heightTwips(), cas.hauteurFenetre);
    // For example, 1280 pixels at 15 twips are 19200 twips, within the range, so the window takes
    // exactly that width, 160 % of 12000.
    EXPECT_EQ(fenetre.widthTwips(), cas.largeurFenetre);
    // Horizontal places also use the height percentage: at 1280 × 1024 Label1's left goes from 240
    // to 393.6, which is 164 %, although the window is 160 % wide.
    verifierControles(fenetre, cas.zoomHauteur);
}

// The rows with 1 twip a pixel make pixels and twips equal, so they can test the limits exactly:
// widths from 12000 to 21000 and heights from 9000 to 17000 count as in range, both ends included.
// One more or one less leaves the design size, and after a reset the percentage is then 100.
INSTANTIATE_TEST_SUITE_P(
    FormZoomed, EcransTest,
    ::testing::Values(
        Cas{"800x600: 96 % high, 100 % wide", {800, 600}, 15, 96, 8640, 12000},
        Cas{"1024x768: 123 % high, 128 % wide", {1024, 768}, 15, 123, 11070, 15360},
        Cas{"1280x1024: 164 % high, 160 % wide", {1280, 1024}, 15, 164, 14760, 19200},
        Cas{"1920x1080: 173 % high, width out of range", {1920, 1080}, 15, 173, 15570, 12000},
        Cas{"both out of range at start: 100 %, whole points", {2000, 1200}, 15, 100, 9000, 12000},
        Cas{"lowest height and width in range", {12000, 9000}, 1, 96, 8640, 12000},
        Cas{"highest height and width in range", {21000, 17000}, 1, 182, 16380, 21000},
        Cas{"just above both ranges", {21001, 17001}, 1, 100, 9000, 12000},
        Cas{"just below both ranges", {11999, 8999}, 1, 100, 9000, 12000}),
    [](const ::testing::TestParamInfo<Cas> &info) {
        // Test names cannot hold spaces or punctuation, so each such character becomes an
        // underscore: "800x600: 96 %" starts as "800x600__96__". The texts must still differ after
        // that, because GoogleTest requires unique names.
        std::string nom = info.param.nom;
        for (char &c : nom) {
            // The cast is needed because isalnum is undefined for a negative char, which a
            // non-ASCII byte may give.
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        }
        return nom;
    });

// A window whose controls fill its width takes their width, within the screen's: where the
// screen's proportions are the design's it is the width AppliqueZoom gives.
TEST_F(FormZoomedTest, AWindowAsWideAsItsControlsLeavesNoBandBesideThem)
{
    // The expected width is 12000 at the height percentage, but no more than the screen. At 123 %
    // it is 14760, below the 15360 of a 1024-pixel screen; at 164 % it would be 19680, so the
    // 19200 of a 1280-pixel screen is taken.
    const struct {
        const char *nom;
        QSize pixels;
        double largeur;
    } cas[] = {
        {"1280x1024: controls at 164 % need more than the screen, which holds 160 %", {1280, 1024}, 19200},
        {"1024x768: controls at 123 %, not the screen's 128 %", {1024, 768}, 14760},
        {"2560x1600 scaled by 2: 1280 x 800 at 128 %, not 160 %", {1280, 800}, 15360},
        {"1920x1080 scaled by 2: height out of range, 100 % and not 120 %", {960, 540}, 12000},
        {"1920x1080: controls at 173 %, past the design width AppliqueZoom keeps", {1920, 1080}, 20760},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.nom);
        // Needed for each row: the 960 × 540 screen is out of range and would otherwise keep the
        // 128 % of the row before it.
        FormZoomed::reinitialiser();
        Ecran ecran(c.pixels, 15);
        tk::Window &fenetre = ecran.charger();
        // Receives the design width, not the width that AppliqueZoom has just given the window.
        FormZoomed::LargeurSelonControles(fenetre, 12000);
        EXPECT_EQ(fenetre.widthTwips(), c.largeur);
        // The controls are those AppliqueZoom placed.
        verifierControles(fenetre, FormZoomed::ZoomHauteur());
    }
}

TEST_F(FormZoomedTest, AScreenOutOfRangeKeepsTheLastHeightPercentage)
{
    {
        // This screen sets the percentage to 123. The window and its forms go at the end of the
        // block, but the percentage stays.
        Ecran ecran({1024, 768}, 15);
        ecran.charger();
    }
    Ecran tresHaut({1600, 17001}, 1);
    const tk::Window &fenetre = tresHaut.charger();

    EXPECT_EQ(FormZoomed::ZoomHauteur(), 123);
    // The window keeps its design size because both measures are out of range, yet its controls
    // still take the remembered 123 %.
    EXPECT_EQ(fenetre.heightTwips(), 9000);
    EXPECT_EQ(fenetre.widthTwips(), 12000);
    verifierControles(fenetre, 123);
}

TEST_F(FormZoomedTest, ControlsInsideAFrameKeepTheirPlaceInIt)
{
    Ecran ecran({1280, 1024}, 15);
    const tk::Window &fenetre = ecran.charger();
    const tk::Control &cadre = controle(fenetre, "Frame1");
    const tk::Control &dansCadre = controle(fenetre, "Label2");

    // The label and its frame are scaled by the same percentage, so the proportions of the design
    // are kept.
    EXPECT_DOUBLE_EQ(dansCadre.left() / cadre.width(), 240.0 / 4800);
    EXPECT_DOUBLE_EQ(dansCadre.top() / cadre.height(), 360.0 / 2400);
    ASSERT_EQ(dansCadre.widget()->parentWidget(), cadre.widget());
    EXPECT_TRUE(cadre.widget()->rect().contains(dansCadre.widget()->geometry()));
    // 240 and 360 twips at 164 %, in pixels of 15 twips from the frame's corner.
    EXPECT_EQ(dansCadre.widget()->pos(), QPoint(26, 39));
}

// A control whose height cannot be set, like a drop-down combo box.
class HauteurFixe : public tk::Control {
public:
    HauteurFixe(tk::Container &conteneur, const QString &nom, int indice = -1)
        : Control(conteneur, nom, indice, new QWidget)
    {
        // Height is given a getter and no setter, so it can be recorded, but writing it fails with
        // an error other than that of a missing property.
        addProperty(QStringLiteral("Height"), [this] { return height(); });
    }
};

// A control with neither place, size, font nor end points, like a timer.
class Minuterie : public tk::Control {
public:
    Minuterie(tk::Container &conteneur, const QString &nom, int indice = -1)
        : Control(conteneur, nom, indice, new QWidget, Shape::Line, Text::None)
    {
    }
};

class FenetreRecalcitrante : public tk::Window {
public:
    explicit FenetreRecalcitrante(tk::Forms &forms) : Window(forms, QStringLiteral("Recalcitrante"))
    {
        // The two controls that refuse settings are added before the ordinary ones, so a scaling
        // that takes them in this order and stopped at the first failure would leave Line1 and
        // Label1 at their design places.
        add<Minuterie>(QStringLiteral("Timer1"));
        auto *liste = add<HauteurFixe>(QStringLiteral("Combo1"));
        liste->setGeometry(100, 200, 1000, 300);
        liste->setFont(QStringLiteral("Arial"), 8);
        // Right after a failing setting that is not a missing property.
        add<tk::Line>(QStringLiteral("Line1"))->setPoints(0, 500, 1000, 500);
        add<tk::Label>(QStringLiteral("Label1"))->setGeometry(100, 800, 2000, 300);
    }

    void load() override
    {
        setHeightTwips(6000);
        setWidthTwips(8000);
        FormZoomed::MemoriseDimensions(*this);
        FormZoomed::AppliqueZoom(*this);
    }
};

TEST_F(FormZoomedTest, AFailingSettingIsSkippedAndTheOtherControlsAreScaled)
{
    tk::FixedScreen metriques({1280, 1024}, 15);
    tk::Forms forms(tk::Services{.screen = &metriques});
    forms.registerWindow<FenetreRecalcitrante>(QStringLiteral("Recalcitrante"));
    const tk::Window &fenetre = forms.load(QStringLiteral("Recalcitrante"));

    const tk::Control &liste = controle(fenetre, "Combo1");
    // Scaled, it would have been 492. The width, places and font of the same control are still
    // set, so one failure does not end the work on that control.
    EXPECT_EQ(liste.height(), 300) << "read-only";
    EXPECT_DOUBLE_EQ(liste.width(), 1640);
    EXPECT_DOUBLE_EQ(liste.top(), 328);
    EXPECT_DOUBLE_EQ(liste.left(), 164);
    EXPECT_DOUBLE_EQ(liste.fontSize(), 8 * 1.64);

    const auto &ligne = static_cast<const tk::Line &>(controle(fenetre, "Line1"));
    // 500 × 1.64; the line that follows the failing control is scaled as usual.
    EXPECT_DOUBLE_EQ(ligne.y1(), 820);
    EXPECT_DOUBLE_EQ(ligne.x2(), 1640);
    EXPECT_DOUBLE_EQ(ligne.y2(), 820);

    const tk::Control &label = controle(fenetre, "Label1");
    EXPECT_DOUBLE_EQ(label.top(), 1312);
    EXPECT_DOUBLE_EQ(label.width(), 3280);
    EXPECT_EQ(fenetre.heightTwips(), 9840);
}

TEST_F(FormZoomedTest, AWindowScaledWithoutARecordingKeepsItsControlsAsDesigned)
{
    Ecran ecran({1280, 1024}, 15, Chargement::ZoomSeul);
    const tk::Window &fenetre = ecran.charger();

    // The window itself needs no recording, so it is still scaled to 164 %.
    EXPECT_EQ(fenetre.heightTwips(), 14760);
    const tk::Control &label = controle(fenetre, "Label1");
    // The half is still there, so the control was neither scaled nor rounded by a recording.
    EXPECT_EQ(label.top(), 120.5);
    EXPECT_EQ(label.height(), 375.5);
    EXPECT_EQ(label.fontSize(), 8.5);
    EXPECT_EQ(static_cast<const tk::Line &>(controle(fenetre, "Line1")).y2(), 2401.5);
}

TEST_F(FormZoomedTest, AWindowWithoutAScreenFailsWithAMessage)
{
    // No service is given, so the screen pointer is null when load() asks for the zoom.
    tk::Forms forms(tk::Services{});
    forms.registerWindow(QStringLiteral("Essai"), [](tk::Forms &f) { return std::make_unique<FenetreEssai>(f); });
    try {
        forms.load(QStringLiteral("Essai"));
        // Reached only when load() returns normally; an exception of another type would pass the
        // catch below and be reported by GoogleTest.
        ADD_FAILURE() << "no tk::Error thrown";
    } catch (const tk::Error &erreur) {
        EXPECT_EQ(erreur.description(), QStringLiteral("La taille de l'écran n'est pas connue."));
    }
}

} // namespace
