// A picture of the round zoom window as a person sees it. Set ALBUM_CAPTURE_DIR to keep it as
// zoom.png in that folder. On a real X server (xvfb-run with QT_QPA_PLATFORM=xcb) the screen
// itself is captured, so the shape shows; the offscreen platform cannot shape windows and the
// capture is the window's own drawing.
#include "tests/zoom/zoomfixture.h"

#include "program/frame/formzoomed.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QTest>

namespace {

int ecart(const QColor &a, const QColor &b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

TEST_F(ZoomTest, theRoundWindowShowsThePictureInItsMiddle)
{
    FormZoomed::reinitialiser();
    ASSERT_TRUE(testsupport::writeJpeg(images.filePath(QStringLiteral("photo.jpg")), 300, 200, Qt::red));
    ouvrirAlbum();
    VoirImage *fenetre = zoomer(QStringLiteral("photo.jpg"));
    ASSERT_NE(fenetre, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(fenetre));

    const bool ecranReel = QGuiApplication::platformName() == QLatin1String("xcb");
    const QImage capture =
        ecranReel ? fenetre->screen()->grabWindow(0, fenetre->x(), fenetre->y(), fenetre->width(), fenetre->height()).toImage()
                  : fenetre->grab().toImage();
    if (const QByteArray dossier = qgetenv("ALBUM_CAPTURE_DIR"); !dossier.isEmpty())
        capture.save(QDir(QString::fromLocal8Bit(dossier)).filePath(QStringLiteral("zoom.png")));

    ASSERT_EQ(capture.size(), fenetre->size());
    const QPoint centre(capture.width() / 2, capture.height() / 2);
    EXPECT_LT(ecart(capture.pixelColor(centre - QPoint(capture.width() / 10, 0)), Qt::red), 60) << "left half of the picture";
    EXPECT_LT(ecart(capture.pixelColor(centre + QPoint(capture.width() / 10, 0)), Qt::cyan), 60) << "right half";
    const QColor fond(0x00, 0x00, 0xC0);
    EXPECT_EQ(capture.pixelColor(QPoint(capture.width() / 2, 3)), fond) << "the circle's top, dark blue";
    if (ecranReel) {
        EXPECT_NE(capture.pixelColor(QPoint(2, 2)), fond) << "the corner is outside the circle";
    }
}

} // namespace
