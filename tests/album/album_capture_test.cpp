// A picture of the album window on a real page, as a person sees it. Set ALBUM_CAPTURE_DIR to
// keep it as album.png in that folder.
#include "albumfixture.h"

#include "platform/toolkit/line.h"
#include "program/frame/formzoomed.h"

#include <QDir>
#include <QImage>

namespace {

QColor pixel(const QImage &image, const QPoint &point)
{
    return image.pixelColor(point);
}

} // namespace

TEST_F(AlbumTest, TheWindowShowsItsPageInItsDesignColours)
{
    const QList<QColor> couleurs = {Qt::red, Qt::darkGreen, Qt::blue, Qt::darkCyan, Qt::magenta, Qt::darkYellow};
    for (int i = 1; i <= 40; ++i)
        ASSERT_TRUE(testsupport::writeJpeg(images.filePath(QStringLiteral("photo%1.jpg").arg(i)), 300, 200,
                                           couleurs[i % couleurs.size()]));
    ecran.setSizePixels(QSize(1024, 768));
    FormZoomed::reinitialiser();
    Album &album = ouvrirAlbum();
    const QImage capture = album.grab().toImage();
    if (const QByteArray dossier = qgetenv("ALBUM_CAPTURE_DIR"); !dossier.isEmpty())
        capture.save(QDir(QString::fromLocal8Bit(dossier)).filePath(QStringLiteral("album.png")));

    EXPECT_EQ(capture.size(), album.size());
    EXPECT_EQ(pixel(capture, QPoint(capture.width() - 5, 5)), QColor(0x80, 0x80, 0xFF)) << "lavender background";
    const QRect ligne = album.Line1->widget()->geometry();
    EXPECT_EQ(pixel(capture, QPoint(ligne.center().x(), capture.height() / 2)), QColor(0xFF, 0xFF, 0x00)) << "yellow line";
    // Cell 7 shows photo8.jpg, whose left half has its colour: the picture fills its box.
    EXPECT_EQ(album.label1(7).caption(), QStringLiteral("photo8.jpg"));
    const QRect cellule = album.Image2(7).widget()->geometry();
    const QColor gauche = pixel(capture, cellule.topLeft() + QPoint(cellule.width() / 4, cellule.height() / 2));
    const QColor attendue = couleurs[8 % couleurs.size()];
    EXPECT_LT(std::abs(gauche.red() - attendue.red()) + std::abs(gauche.green() - attendue.green()) +
                  std::abs(gauche.blue() - attendue.blue()),
              40);
}
