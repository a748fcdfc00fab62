// The album on a screen scaled by 2 (QT_SCALE_FACTOR=2): the windows are laid out in
// device-independent pixels as on any screen, and the pictures are decoded at device pixels.
#include "albumfixture.h"

#include "platform/pictures/picturecache.h"
#include "platform/toolkit/commandbutton.h"
#include "program/frame/formzoomed.h"

#include <QGuiApplication>
#include <QWidget>

namespace {

// Set before the test program's QApplication reads it.
const bool echelleDouble = qputenv("QT_SCALE_FACTOR", "2");

class AlbumHiDpiTest : public AlbumTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(echelleDouble);
        ASSERT_DOUBLE_EQ(qApp->devicePixelRatio(), 2.0);
        tk::PictureCache::shared().clear();
    }
};

} // namespace

TEST_F(AlbumHiDpiTest, CellsAreDecodedAtTwiceTheirSizeInEachDirection)
{
    for (int i = 1; i <= 3; ++i)
        ASSERT_TRUE(testsupport::writeJpeg(images.filePath(QStringLiteral("img%1.jpg").arg(i)), 800, 600));
    Album &album = ouvrirAlbum();
    const QSize boite = album.Image2(0).widget()->size();
    EXPECT_EQ(album.Image2(0).shownPixels(), boite * 2);
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(album.Image2(k).picture().image().size(), boite * 2) << "twice the pixels each way";
    }
}

TEST_F(AlbumHiDpiTest, TheWindowIsAsWideAsItsControlsWithNoBandBesideThem)
{
    // A 1920 × 1080 screen scaled by 2 reports 960 × 540 pixels: too low to zoom the controls,
    // wide enough to zoom the window's width to 120 %, which left a band of 160 pixels.
    ecran.setSizePixels(QSize(1920, 1080) / 2);
    FormZoomed::reinitialiser();
    creerImages(1);
    Album &album = ouvrirAlbum();
    EXPECT_EQ(FormZoomed::ZoomHauteur(), 100);
    EXPECT_EQ(album.widthTwips(), 12000) << "the design's width, as its controls";
    const QRect dernier = album.Command1->widget()->geometry();
    EXPECT_GT(dernier.right(), album.width() * 3 / 4);
    EXPECT_LE(dernier.right(), album.width());
}
