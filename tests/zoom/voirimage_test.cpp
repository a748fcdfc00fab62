/*
 * Runs the real zoom window on picture files written for each test and checks what its loading
 * measured, drew and reported. A test writes its files, opens the album on them, then opens the
 * window through zoomer() or a cell. The picture's name goes in through Donnees::NomImage, and the
 * measured sides and diameter come back through other Donnees members, so these hold the values of
 * the latest load. One zoom window is looked up by name, which is why the loops unload it between
 * pictures.
 */
#include "tests/zoom/zoomfixture.h"

#include "platform/toolkit/label.h"
#include "program/frame/formzoomed.h"

#include <QAccessible>
#include <QFile>
#include <QTest>

namespace {

// A bitmap header declaring `width` × `height` at 24 bits, with no pixels after it.
QByteArray enteteBitmap(qint32 width, qint32 height)
{
    QByteArray octets(54, '\0');
    // Writes the low byte first: 30000 becomes 30 75 00 00 in hexadecimal. The cast to quint32
    // lets a negative value go out as its two's complement bytes, so -5 becomes FB FF FF FF.
    auto ecrire32 = [&](int position, qint32 valeur) {
        for (int i = 0; i < 4; ++i)
            octets[position + i] = char((quint32(valeur) >> (8 * i)) & 0xFF);
    };
    octets[0] = 'B';
    octets[1] = 'M';
    ecrire32(2, 54);
    ecrire32(10, 54);
    ecrire32(14, 40);
    ecrire32(18, width);
    ecrire32(22, height);
    // This field and the next are two bytes wide; one write is enough because the values are below
    // 256 and the high bytes are already zero.
    octets[26] = 1;
    octets[28] = 24;
    return octets;
}

// googletest builds a new fixture object for each test, so reinitialiser() runs before every test
// body, after the ZoomTest constructor has registered the window.
class ZoomLoad : public ZoomTest {
protected:
    ZoomLoad() { FormZoomed::reinitialiser(); }
};

// What the load handling measured of each kind of picture, and the circle it chose.
TEST_F(ZoomLoad, pictureSizesInTwipsGiveTheCircle)
{
    ASSERT_TRUE(testsupport::writeImage(images.filePath("carre.bmp"), "BMP", 100, 100));
    ASSERT_TRUE(testsupport::writeImage(images.filePath("image.dib"), "BMP", 40, 20));
    // Written 3 wide and 2 high but expected as 2 by 3: the sides are measured after the picture
    // is turned.
    ASSERT_TRUE(testsupport::writeJpeg(images.filePath("tournee.jpg"), 3, 2, Qt::red, 6));
    // The largest size stands between the two others, so taking the first or the last would not
    // give the expected 48 × 15 = 720.
    ASSERT_TRUE(testsupport::writeIcon(images.filePath("icone.ico"), {QSize(16, 16), QSize(48, 48), QSize(32, 32)}));
    ASSERT_TRUE(testsupport::writeGif(images.filePath("anime.gif"), QSize(30, 20), {Qt::red, Qt::green}));
    ASSERT_TRUE(testsupport::writeJpeg(images.filePath("grande.jpg"), 666, 533));
    // A bitmap without its 14-byte file header, as some programs save a .dib.
    ASSERT_TRUE(testsupport::writeImage(images.filePath("entete.bmp"), "BMP", 20, 10));
    ASSERT_TRUE(testsupport::writeBytes(images.filePath("sansentete.dib"),
                                        testsupport::readBytes(images.filePath("entete.bmp")).mid(14)));
    ASSERT_TRUE(testsupport::writeMetafile(images.filePath("pouce.wmf"), QSize(1000, 1000), 1000));
    ouvrirAlbum(QStringLiteral("*.*"));

    const struct {
        const char *nom;
        qint64 largeur;
        qint64 hauteur;
        int diametre;
    } cas[] = {
        {"carre.bmp", 1500, 1500, 300},
        {"image.dib", 600, 300, 300},
        {"tournee.jpg", 2 * 15, 3 * 15, 300},
        {"icone.ico", 720, 720, 300},
        {"anime.gif", 450, 300, 300},
        {"sansentete.dib", 300, 150, 300},
        // One inch square: its bounding box over its units per inch.
        {"pouce.wmf", 1440, 1440, 300},
        // 9990 × 7995 twips fitted to 6560 × 5250: mean 5905, the row for 5000.
        {"grande.jpg", 9990, 7995, 600},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.nom);
        VoirImage *fenetre = zoomer(QString::fromUtf8(c.nom));
        ASSERT_NE(fenetre, nullptr) << dernierMessage().toStdString();
        EXPECT_EQ(Donnees::LargeurImage, c.largeur);
        EXPECT_EQ(Donnees::HauteurImage, c.hauteur);
        // TailleMoyenne ends up holding the diameter in pixels, not the mean of the sides: 300 for
        // the picture of 1500 by 1500.
        EXPECT_EQ(Donnees::TailleMoyenne, c.diametre);
        EXPECT_EQ(fenetre->size(), QSize(c.diametre, c.diametre));
        EXPECT_EQ(fenetre->mask().boundingRect(), QRect(0, 0, c.diametre, c.diametre));
        EXPECT_FALSE(fenetre->ImgPreview->picture().isNull());
        // An open window keeps the name it was opened with, so without this the next zoomer()
        // would return the window of the previous picture.
        forms.unload(QStringLiteral("VoirImage"));
    }
    EXPECT_TRUE(dialogues.messages.empty());
}

TEST_F(ZoomLoad, theFormFileHoldsTheDiameterAndTheShapeIsACircle)
{
    ASSERT_TRUE(testsupport::writeImage(images.filePath("carre.bmp"), "BMP", 100, 100));
    ouvrirAlbum(QStringLiteral("*.bmp"));
    VoirImage *fenetre = zoomer(QStringLiteral("carre.bmp"));
    ASSERT_NE(fenetre, nullptr);

    EXPECT_EQ(testsupport::readBytes(Fichiers::cheminForme()), QByteArray(" 300 \r\n").repeated(4));
    // The centre is (150, 150) and the radius 150: (150, 2) is 148 away and inside, while (10, 10)
    // is about 198 away and outside.
    const QRegion forme = fenetre->mask();
    // Inside the circle near its edge, outside it in the corners.
    EXPECT_TRUE(forme.contains(QPoint(150, 2)));
    EXPECT_TRUE(forme.contains(QPoint(2, 150)));
    EXPECT_TRUE(forme.contains(QPoint(150, 297)));
    EXPECT_FALSE(forme.contains(QPoint(10, 10)));
    EXPECT_FALSE(forme.contains(QPoint(290, 290)));
    // Centred on the 800 × 600 screen.
    EXPECT_EQ(fenetre->pos(), QPoint(250, 150));
}

TEST_F(ZoomLoad, thePictureSitsInTheCircleCentreAndTheButtonsAreCentredAtTop450)
{
    ASSERT_TRUE(testsupport::writeImage(images.filePath("petite.bmp"), "BMP", 100, 100));
    ASSERT_TRUE(testsupport::writeJpeg(images.filePath("large.jpg"), 1200, 300));
    ouvrirAlbum(QStringLiteral("*.*"));
    // The two pictures take different paths: the first is shown at its own 1500 twips, the second
    // is 18000 wide and has to be fitted.
    for (const char *nom : {"petite.bmp", "large.jpg"}) {
        SCOPED_TRACE(nom);
        VoirImage *fenetre = zoomer(QString::fromUtf8(nom));
        ASSERT_NE(fenetre, nullptr);
        const QRect image = fenetre->ImgPreview->widget()->geometry();
        // QRect::center() works in whole pixels and would give 49 for a side of 100 starting at 0;
        // QRectF gives 50.
        const QPointF centreImage = QRectF(image).center();
        const QPointF centreCercle = QRectF(fenetre->rect()).center();
        EXPECT_NEAR(centreImage.x(), centreCercle.x(), 1.0);
        EXPECT_NEAR(centreImage.y(), centreCercle.y(), 1.0);
        EXPECT_TRUE(fenetre->ImgPreview->isVisible());

        for (tk::CommandButton *bouton : {fenetre->Command1, fenetre->Command2, fenetre->Command3})
            EXPECT_EQ(bouton->top(), 450);
        const double gauche = fenetre->Command1->left();
        const double droite = fenetre->Command3->left() + fenetre->Command3->width();
        EXPECT_NEAR((gauche + droite) / 2, fenetre->widthTwips() / 2, 1.0);
        EXPECT_EQ(fenetre->Command2->left(), gauche + fenetre->Command1->width());
        EXPECT_FALSE(fenetre->Command4->isVisible());
        EXPECT_FALSE(fenetre->Dir1->isVisible());
        EXPECT_FALSE(fenetre->Drive1->isVisible());
        EXPECT_FALSE(fenetre->label1->isVisible());
        forms.unload(QStringLiteral("VoirImage"));
    }
}

// At 4 bytes a pixel the full picture takes 134400000 bytes, just over 128 MiB (134217728).
TEST_F(ZoomLoad, aLargePhotoIsDecodedAtTheShownSize)
{
    // Larger than Qt's own allocation limit at full size.
    ASSERT_TRUE(testsupport::writeJpeg(images.filePath("photo.jpg"), 6000, 5600));
    ouvrirAlbum();
    VoirImage *fenetre = zoomer(QStringLiteral("photo.jpg"));
    ASSERT_NE(fenetre, nullptr) << dernierMessage().toStdString();
    // The recorded width stays that of the full picture, although the images held by the two
    // controls are decoded smaller.
    EXPECT_EQ(Donnees::LargeurImage, 6000 * 15);
    EXPECT_EQ(fenetre->ImgPreview->picture().image().size(), fenetre->ImgPreview->shownPixels());
    EXPECT_LE(fenetre->ImageTest->picture().image().width(), 6000 / 8);
}

TEST_F(ZoomLoad, aPictureThatCannotBeReadGivesAMessageAndNoWindow)
{
    // Must come before the table, which cuts its truncated file from img1.jpg; the same picture is
    // deleted at the end of the test.
    creerImages(1);
    testsupport::TempFolder autres;
    // Each file fails in its own way: no bytes, no image format, a JPEG cut after 20 bytes, a
    // header of 54 bytes promising 2.7 billion bytes of pixels, and sides that are negative or
    // zero.
    const struct {
        const char *nom;
        QByteArray octets;
    } cas[] = {
        {"vide.jpg", QByteArray()},
        {"texte.jpg", QByteArray("ceci n'est pas une image")},
        {"coupee.jpg", testsupport::readBytes(images.filePath("img1.jpg")).left(20)},
        {"enorme.bmp", enteteBitmap(30000, 30000)},
        {"negative.bmp", enteteBitmap(-5, 0)},
    };
    for (const auto &c : cas)
        ASSERT_TRUE(testsupport::writeBytes(images.filePath(QString::fromUtf8(c.nom)), c.octets));
    ouvrirAlbum(QStringLiteral("*.*"));
    for (const auto &c : cas) {
        SCOPED_TRACE(c.nom);
        dialogues.messages.clear();
        EXPECT_EQ(zoomer(QString::fromUtf8(c.nom)), nullptr);
        // An assertion rather than an expectation: it leaves the test when the list is empty,
        // before back() is called on it.
        ASSERT_EQ(dialogues.messages.size(), 1u);
        EXPECT_TRUE(dialogues.messages.back().text.startsWith(QStringLiteral("L'image « %1 » ne peut pas être lue").arg(QString::fromUtf8(c.nom))))
            << dernierMessage().toStdString();
    }
    // A picture removed since its page was shown.
    ASSERT_TRUE(QFile::remove(images.filePath("img1.jpg")));
    dialogues.messages.clear();
    EXPECT_EQ(zoomer(QStringLiteral("img1.jpg")), nullptr);
    EXPECT_EQ(dialogues.messages.size(), 1u);
    EXPECT_NE(album(), nullptr);
}

TEST_F(ZoomLoad, theWindowKeepsTheNameItWasOpenedWith)
{
    creerImages(2);
    Album &a = ouvrirAlbum();
    a.Image2_Click(0);
    ASSERT_NE(zoom(), nullptr);
    // The second click changes the shared name while the window is open; the window must go on
    // answering with the picture it shows.
    a.Image2_Click(1);
    EXPECT_EQ(Donnees::NomImage, QStringLiteral("img2.jpg"));
    EXPECT_EQ(zoom()->nomImage(), QStringLiteral("img1.jpg"));
}

TEST_F(ZoomLoad, escapeAndFermerCloseTheWindow)
{
    creerImages(1);
    ouvrirAlbum().Image2_Click(0);
    ASSERT_NE(zoom(), nullptr);
    // The next line looks for the window without waiting, so the key has to close it before
    // keyClick returns.
    QTest::keyClick(zoom(), Qt::Key_Escape);
    EXPECT_EQ(zoom(), nullptr);
    album()->Image2_Click(0);
    ASSERT_NE(zoom(), nullptr);
    zoom()->Command1->click();
    EXPECT_EQ(zoom(), nullptr);
    EXPECT_NE(album(), nullptr);
}

// A cell reached through the accessibility interface opens the zoom window as a click does.
TEST_F(ZoomLoad, aCellPressedThroughAccessibilityOpensTheZoomWindow)
{
    creerImages(2);
    Album &a = ouvrirAlbum();
    QAccessibleInterface *cellule = QAccessible::queryAccessibleInterface(a.Image2(1).widget());
    ASSERT_NE(cellule, nullptr);
    EXPECT_EQ(cellule->text(QAccessible::Name), QStringLiteral("img2.jpg"));
    ASSERT_NE(cellule->actionInterface(), nullptr);
    // doAction returns nothing, so a press that is not offered would only show up as a window that
    // never opens.
    ASSERT_TRUE(cellule->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    cellule->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // The press may take effect only once events are processed, so this runs the event loop until
    // the window exists or the wait times out.
    ASSERT_TRUE(QTest::qWaitFor([&] { return zoom() != nullptr; }));
    EXPECT_EQ(zoom()->nomImage(), QStringLiteral("img2.jpg"));
}

} // namespace
