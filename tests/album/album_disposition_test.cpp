#include "albumfixture.h"

#include "platform/toolkit/checkbox.h"
#include "platform/toolkit/frame.h"

#include <QFontMetrics>
#include <QPalette>
#include <QWidget>

#include <stdexcept>

namespace {

// Where a control of the built album window sits, in twips from its container's corner:
// what a person sees (the widget's pixels, 15 twips each) within a pixel of the design.
struct Place {
    const char *name;
    int index;
    double left;
    double top;
    double width;
    double height;
};

// Texts, fonts and colours of the built window (colours as Qt colours of the &H00BBGGRR& design).
struct Look {
    const char *name;
    const char *caption;
    const char *font;
    double size;
    QRgb back;
    QRgb fore;
};

constexpr QRgb Lavande = 0xFF8080FF;
constexpr QRgb Bleu = 0xFF0000FF;
constexpr QRgb Jaune = 0xFFFFFF00;
constexpr QRgb Noir = 0xFF000000;

class AlbumDispositionTest : public AlbumTest {
protected:
    void SetUp() override
    {
        // Below 9000 twips of screen height the window is not zoomed: it keeps its design.
        ecran.setSizePixels(QSize(640, 480));
        creerImages(1);
        album = &ouvrirAlbum();
    }

    tk::Control &controle(const char *nom, int index = -1) const
    {
        tk::Control *trouve = album->control(QString::fromLatin1(nom), index);
        if (!trouve)
            throw std::runtime_error(std::string("no control ") + nom);
        return *trouve;
    }

    Album *album = nullptr;
};

TEST_F(AlbumDispositionTest, CellsCaptionsAndCommandsSitWhereTheDesignPutsThem)
{
    const Place places[] = {
        {"Image2", 0, 120, 90, 1068, 1065},     {"Image2", 7, 1502, 1512, 1068, 1065},
        // A caption reaches down to the next row of pictures, room for a long name's two lines.
        {"Image2", 35, 7022, 7200, 1068, 1065}, {"label1", 0, 120, 1200, 1068, 312},
        {"label1", 23, 7022, 5460, 1068, 318},  {"label1", 29, 7022, 6870, 1068, 330},
        {"label1", 35, 7020, 8310, 1068, 330},  {"Frame4", -1, 9120, 240, 2055, 1245},
        {"Check1", -1, 9195, 480, 1905, 255},   {"VoirRep", -1, 9195, 720, 1905, 615},
        {"imprimer", -1, 9360, 2384, 1575, 495}, {"Frame3", -1, 9000, 3201, 2295, 1575},
        {"Label2", -1, 90, 240, 2145, 615},     {"Label3", -1, 90, 840, 2145, 615},
        {"Frame1", -1, 9300, 5098, 1695, 615},  {"Precedent", -1, 360, 240, 950, 255},
        {"Frame2", -1, 9300, 6035, 1695, 615},  {"Suivant", -1, 360, 240, 950, 255},
        {"num_pp", -1, 9105, 6972, 1545, 255},  {"num_p", -1, 10650, 6972, 735, 255},
        {"Label4", -1, 9360, 7549, 1575, 255},  {"fermer", -1, 9360, 7842, 1575, 300},
        {"Talvik", -1, 9360, 8180, 1575, 300},  {"Command1", -1, 9360, 8520, 1575, 300},
    };
    const int twips = 15;
    for (const Place &place : places) {
        SCOPED_TRACE(std::string(place.name) + " " + std::to_string(place.index));
        const QRect pixels = controle(place.name, place.index).widget()->geometry();
        EXPECT_NEAR(pixels.x() * twips, place.left, twips);
        EXPECT_NEAR(pixels.y() * twips, place.top, twips);
        EXPECT_NEAR(pixels.width() * twips, place.width, twips);
        EXPECT_NEAR(pixels.height() * twips, place.height, twips);
    }
    // The check boxes are exactly as large as their captions were designed for.
    EXPECT_EQ(album->Check1->widget()->size(), QSize(127, 17));
    EXPECT_EQ(album->VoirRep->widget()->size(), QSize(127, 41));
    EXPECT_GT(QFontMetrics(album->VoirRep->widget()->font()).horizontalAdvance(album->VoirRep->caption()), 127)
        << "the caption is meant to need two lines";
}

TEST_F(AlbumDispositionTest, TextsFontsAndColoursAreTheDesigns)
{
    const Look looks[] = {
        {"Frame4", "Options", "Liberation Sans", 8.15, Bleu, Jaune},
        {"Check1", "Nom en majuscule", "Liberation Sans", 8.15, Lavande, Jaune},
        {"VoirRep", "Imprimer le nom du répertoire", "Liberation Sans", 8.15, Lavande, Jaune},
        {"imprimer", "Imprimer cette page", "Liberation Sans", 8.15, Lavande, Noir},
        {"Frame3", "Important :", "Liberation Sans", 8.15, Bleu, Jaune},
        {"Label2", "-La taille des images n'est pas celle à l'impression", "Liberation Sans", 8.15, Lavande, Jaune},
        {"Label3", "-Si le nom de l'image est trop grand, pensé à le modifié !!!", "Liberation Sans", 8.15, Lavande, Jaune},
        {"Frame1", "Page précédente", "Liberation Sans", 8.15, Bleu, Jaune},
        {"Precedent", "<==", "DejaVu Sans", 7.47, Lavande, Noir},
        {"Frame2", "Page suivante", "Liberation Sans", 8.15, Bleu, Jaune},
        {"Suivant", "==>", "DejaVu Sans", 7.47, Lavande, Noir},
        {"num_pp", " Nombre de Page : ", "Liberation Sans", 8.15, Lavande, Jaune},
        {"num_p", "1", "Liberation Sans", 8.15, Lavande, Jaune},
        {"Label4", " Page =====>>   1", "Liberation Sans", 8.15, Lavande, Jaune},
        {"fermer", "Fermer", "DejaVu Sans", 7.47, Lavande, Noir},
        {"Talvik", "Talvik", "Liberation Sans", 8.15, Lavande, Noir},
        {"Command1", "Lisez Moi", "Liberation Sans", 8.15, Lavande, Noir},
    };
    for (const Look &look : looks) {
        SCOPED_TRACE(look.name);
        tk::Control &c = controle(look.name);
        EXPECT_EQ(c.property(QStringLiteral("Caption")).toString(), QString::fromUtf8(look.caption));
        EXPECT_EQ(c.property(QStringLiteral("FontName")).toString(), QString::fromLatin1(look.font));
        // The window's zoom at load reads FontSize back as whole points and sets it again.
        EXPECT_NEAR(c.widget()->font().pointSizeF(), look.size, 0.5);
        EXPECT_TRUE(c.property(QStringLiteral("FontBold")).toBool());
        const QPalette palette = c.widget()->palette();
        EXPECT_EQ(palette.color(QPalette::Window).rgba(), look.back);
        EXPECT_EQ(palette.color(c.widget()->inherits("QAbstractButton") && !c.widget()->inherits("QCheckBox")
                                    ? QPalette::ButtonText
                                    : QPalette::WindowText)
                      .rgba(),
                  look.fore);
    }
    for (int k : {0, 17, 35}) {
        SCOPED_TRACE(k);
        // The design's tooltip, followed by the keys that do the same.
        EXPECT_EQ(album->Image2(k).toolTipText(),
                  QStringLiteral("Cliquez pour zoomer sur l'image... (Entrée ; F2 pour renommer la légende)"));
        EXPECT_EQ(album->label1(k).property(QStringLiteral("FontName")).toString(), QStringLiteral("Liberation Sans"));
        EXPECT_EQ(album->label1(k).widget()->palette().color(QPalette::Window).rgba(), Lavande);
    }
}

} // namespace
