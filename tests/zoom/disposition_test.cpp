// The zoom window against its design, in its two modes: the picture shown, then the copy panel.
#include "tests/zoom/zoomfixture.h"

#include "platform/toolkit/imagebox.h"
#include "platform/toolkit/label.h"

#include "program/frame/formzoomed.h"
#include "program/zoom/taillezoom.h"

#include <QFontMetrics>
#include <QPalette>
#include <QStyle>

#include <stdexcept>

namespace {

constexpr QRgb BleuFonce = 0xFF0000C0;
constexpr QRgb CielPale = 0xFFC0FFFF;
constexpr QRgb Jaune = 0xFFFFFF00;

// Where a control sits, in twips, and whether it shows.
struct Place {
    const char *nom;
    double left;
    double top;
    double width;
    double height;
    bool visible;
};

class ZoomDisposition : public ZoomTest {
protected:
    void SetUp() override
    {
        // A screen small enough for the design sizes: nothing is zoomed at load.
        ecran.setSizePixels(QSize(640, 480));
        // 16 × 12 pixels: 240 × 180 twips, a small picture.
        creerImages(1);
        ouvrirAlbum();
        fenetre = zoomer(QStringLiteral("img1.jpg"));
        if (!fenetre)
            throw std::runtime_error("the zoom window did not open");
    }

    void verifier(const std::vector<Place> &places) const
    {
        for (const Place &p : places) {
            SCOPED_TRACE(p.nom);
            const tk::Control *c = fenetre->control(QString::fromLatin1(p.nom));
            ASSERT_NE(c, nullptr);
            EXPECT_NEAR(c->left(), p.left, 1);
            EXPECT_NEAR(c->top(), p.top, 1);
            if (p.width > 0) {
                EXPECT_NEAR(c->width(), p.width, 1);
                EXPECT_NEAR(c->height(), p.height, 1);
            }
            EXPECT_EQ(c->isVisible(), p.visible);
        }
    }

    VoirImage *fenetre = nullptr;
};

TEST_F(ZoomDisposition, ThePictureModeCentresThePictureAndTheButtonsInTheCircle)
{
    // A circle of 300 pixels: 4500 twips across; the buttons centred at 2250 − 2565 \ 2.
    EXPECT_EQ(fenetre->size(), QSize(300, 300));
    verifier({
        {"Command1", 968, 450, 855, 315, true},
        {"Command2", 1823, 450, 855, 315, true},
        {"Command3", 2678, 450, 855, 315, true},
        {"Command4", 3120, 450, 855, 315, false},
        {"ImgPreview", 2130, 2160, 240, 180, true},
        {"ImageTest", 30, 30, 0, 0, false},
        {"Drive1", 1155, 2471, 2115, 315, false},
        {"Dir1", 4725, 1796, 2115, 1665, false},
    });
    // The destination, sized to its empty text about its design place, waits for copy mode.
    EXPECT_NEAR(fenetre->label1->top(), 3915, 1);
    EXPECT_FALSE(fenetre->label1->isVisible());
}

TEST_F(ZoomDisposition, TheCopyModePlacesTheListsAndTheDestination)
{
    fenetre->Command3->click();
    // A circle of 500 pixels: 7500 twips across and down.
    EXPECT_EQ(fenetre->size(), QSize(500, 500));
    verifier({
        {"Command1", 2895, 450, 855, 315, true},
        {"Command4", 3750, 450, 855, 315, true},
        {"Command2", 1823, 450, 855, 315, false},
        {"Command3", 2678, 450, 855, 315, false},
        {"ImgPreview", 2130, 2160, 240, 180, false},
        {"Drive1", 635, 2693, 2115, 315, true},
        {"Dir1", 4635, 2018, 2115, 1665, true},
    });
    // The destination's left was computed from its width before its text was set.
    EXPECT_NEAR(fenetre->label1->top(), 4750, 1);
    EXPECT_TRUE(fenetre->label1->isVisible());
    EXPECT_EQ(fenetre->label1->caption(), tk::displayName(fenetre->destination()));
}

TEST_F(ZoomDisposition, TextsFontsAndColoursAreTheDesigns)
{
    EXPECT_EQ(fenetre->palette().color(QPalette::Window).rgba(), BleuFonce);
    EXPECT_TRUE(fenetre->windowFlags().testFlag(Qt::FramelessWindowHint));
    const struct {
        const char *nom;
        const char *texte;
    } boutons[] = {{"Command1", "Fermer"}, {"Command2", "Effacer"}, {"Command3", "Copier"}, {"Command4", "Copier"}};
    for (const auto &b : boutons) {
        SCOPED_TRACE(b.nom);
        tk::Control &c = *fenetre->control(QString::fromLatin1(b.nom));
        EXPECT_EQ(c.property(QStringLiteral("Caption")).toString(), QString::fromUtf8(b.texte));
        EXPECT_EQ(c.property(QStringLiteral("FontName")).toString(), QStringLiteral("DejaVu Sans"));
        EXPECT_NEAR(c.widget()->font().pointSizeF(), 7.47, 0.5);
        EXPECT_TRUE(c.property(QStringLiteral("FontBold")).toBool());
        EXPECT_EQ(c.widget()->palette().color(QPalette::Button).rgba(), CielPale);
    }
    EXPECT_EQ(fenetre->label1->widget()->palette().color(QPalette::WindowText).rgba(), Jaune);
    EXPECT_EQ(fenetre->label1->widget()->palette().color(QPalette::Window).rgba(), BleuFonce);
    EXPECT_EQ(fenetre->label1->property(QStringLiteral("FontName")).toString(), QStringLiteral("DejaVu Sans"));
}

// On a 1280 × 1024 screen the controls are zoomed to 164 % while the circles keep their
// sizes in pixels: every control a person must read stays whole in its circle.
class ZoomCercle : public ZoomTest {
protected:
    void SetUp() override
    {
        ecran.setSizePixels(QSize(1280, 1024));
        FormZoomed::reinitialiser();
        creerImages(1);
        ouvrirAlbum();
        fenetre = zoomer(QStringLiteral("img1.jpg"));
        if (!fenetre)
            throw std::runtime_error("the zoom window did not open");
    }

    QRectF place(const tk::Control &c) const { return QRectF(c.left(), c.top(), c.width(), c.height()); }

    void attendreDansLeCercle(const tk::Control &c) const
    {
        EXPECT_TRUE(TailleZoom::dansLeCercle(place(c), fenetre->widthTwips()))
            << c.name().toStdString() << " at " << c.left() << ", " << c.top() << ", " << c.width() << " × "
            << c.height() << " in a circle of " << fenetre->widthTwips();
    }

    // The caption fits the button with the style's room for its frame.
    static void attendreTexteEntier(const tk::CommandButton &bouton)
    {
        const QWidget *w = bouton.widget();
        const int texte = QFontMetrics(w->font()).horizontalAdvance(bouton.caption());
        EXPECT_LE(texte + w->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, w), w->width())
            << bouton.caption().toStdString();
    }

    VoirImage *fenetre = nullptr;
};

TEST_F(ZoomCercle, TheSmallestCircleKeepsItsButtonsWhole)
{
    ASSERT_EQ(fenetre->size(), QSize(300, 300));
    for (const tk::CommandButton *bouton : {fenetre->Command1, fenetre->Command2, fenetre->Command3}) {
        SCOPED_TRACE(bouton->caption().toStdString());
        attendreDansLeCercle(*bouton);
        attendreTexteEntier(*bouton);
    }
    // Still side by side, centred, in their order.
    EXPECT_NEAR(fenetre->Command2->left(), fenetre->Command1->left() + fenetre->Command1->width(), 1);
    EXPECT_NEAR(fenetre->Command3->left(), fenetre->Command2->left() + fenetre->Command2->width(), 1);
    EXPECT_NEAR(fenetre->Command1->left() + (fenetre->Command3->left() + fenetre->Command3->width() - fenetre->Command1->left()) / 2,
                fenetre->widthTwips() / 2, 30);
    EXPECT_EQ(fenetre->Command1->top(), fenetre->Command3->top());
}

TEST_F(ZoomCercle, TheCopyPanelKeepsItsListsButtonsAndDestinationInItsCircle)
{
    fenetre->Command3->click();
    ASSERT_EQ(fenetre->size(), QSize(500, 500));
    for (const tk::Control *c : std::initializer_list<const tk::Control *>{fenetre->Command1, fenetre->Command4, fenetre->Drive1, fenetre->Dir1, fenetre->label1}) {
        SCOPED_TRACE(c->name().toStdString());
        attendreDansLeCercle(*c);
    }
    attendreTexteEntier(*fenetre->Command1);
    attendreTexteEntier(*fenetre->Command4);
    EXPECT_LE(fenetre->Drive1->left() + fenetre->Drive1->width(), fenetre->Dir1->left()) << "side by side";
    EXPECT_GT(fenetre->Drive1->widget()->width(), 100) << "wide enough to read a drive";
    // A destination wider than the circle loses its middle; the tooltip has it whole.
    EXPECT_EQ(fenetre->label1->caption(), tk::displayName(fenetre->destination()));
    const QStringList lignes = fenetre->label1->shownLines();
    ASSERT_EQ(lignes.size(), 1);
    EXPECT_TRUE(lignes.front().endsWith(QStringLiteral("img1.jpg")));
}

} // namespace
