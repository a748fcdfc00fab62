/*
 * Draws the two start-up pictures in memory with QPainter. Both get their photos from paysage,
 * which paints a landscape inside a given rectangle and puts the painter back as it was. The logo
 * uses plain palette colours without antialiasing, so that it can be reduced to an indexed image
 * at the end. The background is antialiased and places its prints with a generator whose seed is
 * fixed.
 */
#include "program/frame/imagesdemarrage.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>

namespace ImagesDemarrage {

namespace {

// The 16 colours of the logo, those of the classic 16-colour palette.
const QList<QRgb> SeizeCouleurs = {
    qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
    qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
    qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
    qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255),
};

// A small landscape (sky, sun, hills) in `cadre`, as on a photo print.
void paysage(QPainter &p, const QRectF &cadre, const QColor &ciel, const QColor &colline, const QColor &soleil)
{
    // Without the matching restore, the clip set here would cut off whatever the caller draws
    // next.
    p.save();
    p.setClipRect(cadre);
    p.fillRect(cadre, ciel);
    p.setPen(Qt::NoPen);
    p.setBrush(soleil);
    // The sun follows the frame's height: a frame 42 high gives a radius of 6.72.
    const double r = cadre.height() * 0.16;
    p.drawEllipse(QPointF(cadre.left() + cadre.width() * 0.72, cadre.top() + cadre.height() * 0.3), r, r);
    QPainterPath collines;
    collines.moveTo(cadre.bottomLeft());
    collines.lineTo(cadre.left(), cadre.top() + cadre.height() * 0.7);
    // The middle point only pulls the curve: this hill goes from 0.7 to 0.65 of the height and,
    // with its control at 0.35, passes at about 0.51 halfway.
    collines.quadTo(cadre.left() + cadre.width() * 0.3, cadre.top() + cadre.height() * 0.35,
                    cadre.left() + cadre.width() * 0.55, cadre.top() + cadre.height() * 0.65);
    collines.quadTo(cadre.left() + cadre.width() * 0.8, cadre.top() + cadre.height() * 0.5, cadre.right(),
                    cadre.top() + cadre.height() * 0.6);
    collines.lineTo(cadre.bottomRight());
    collines.closeSubpath();
    p.setBrush(colline);
    p.drawPath(collines);
    p.restore();
}

} // namespace

QImage logo()
{
    // Drawn in 32 bits because QPainter cannot paint on an indexed image.
    QImage image(159, 150, QImage::Format_RGB32);
    image.fill(SeizeCouleurs[15]);
    QPainter p(&image);
    // The album's cover, opened flat: two pages on a dark blue binding.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(SeizeCouleurs[4]));
    p.drawRect(6, 18, 147, 118);
    p.setBrush(QColor(SeizeCouleurs[7]));
    // The pages cover x from 12 to 76 and from 82 to 146; the gap leaves room for the black fold
    // at 78 to 80.
    p.drawRect(12, 24, 65, 106);
    p.drawRect(82, 24, 65, 106);
    p.setBrush(QColor(SeizeCouleurs[0]));
    p.drawRect(78, 20, 3, 114);
    // Left page: a large photo; right page: four small ones.
    const QRectF grande(18, 34, 53, 42);
    p.fillRect(grande.adjusted(-2, -2, 2, 2), QColor(SeizeCouleurs[15]));
    paysage(p, grande, QColor(SeizeCouleurs[14]), QColor(SeizeCouleurs[2]), QColor(SeizeCouleurs[11]));
    const QColor cieux[4] = {QColor(SeizeCouleurs[12]), QColor(SeizeCouleurs[14]), QColor(SeizeCouleurs[6]),
                             QColor(SeizeCouleurs[13])};
    const QColor collines[4] = {QColor(SeizeCouleurs[10]), QColor(SeizeCouleurs[3]), QColor(SeizeCouleurs[2]),
                                QColor(SeizeCouleurs[1])};
    for (int k = 0; k < 4; ++k) {
        // k % 2 is the column and k / 2 the row: photo 3 starts at x = 88 + 29 = 117 and y = 34 +
        // 26 = 60.
        const QRectF petite(88 + (k % 2) * 29, 34 + (k / 2) * 26, 24, 20);
        p.fillRect(petite.adjusted(-1, -1, 1, 1), QColor(SeizeCouleurs[15]));
        paysage(p, petite, cieux[k], collines[k], QColor(SeizeCouleurs[11]));
    }
    // Caption lines under the photos.
    p.setBrush(QColor(SeizeCouleurs[8]));
    // The lines get shorter downwards: 53, 41, then 29 pixels.
    for (int k = 0; k < 3; ++k)
        p.drawRect(18, 88 + k * 10, 53 - k * 12, 3);
    for (int k = 0; k < 4; ++k)
        p.drawRect(88 + (k % 2) * 29, 88 + (k / 2) * 20, 24, 3);
    // A red ribbon marking the page.
    p.setBrush(QColor(SeizeCouleurs[9]));
    // Drawn last, since it passes over the right-hand photos. The point at y = 140 between two at
    // 146 cuts the notch in its end.
    p.drawPolygon(QPolygonF({QPointF(132, 18), QPointF(142, 18), QPointF(142, 146), QPointF(137, 140),
                             QPointF(132, 146)}));
    p.end();
    // Every pixel already has one of the 16 colours, so each finds its exact entry in the table.
    return image.convertToFormat(QImage::Format_Indexed8, SeizeCouleurs, Qt::ThresholdDither);
}

QImage fond()
{
    QImage image(1024, 1024, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient ciel(0, 0, 0, 1024);
    ciel.setColorAt(0, QColor(0x4A, 0x78, 0xC8));
    ciel.setColorAt(0.6, QColor(0xA8, 0xC4, 0xF0));
    ciel.setColorAt(1, QColor(0xF4, 0xF0, 0xFF));
    p.fillRect(image.rect(), ciel);

    // Photo prints scattered over the sky, always in the same places.
    QRandomGenerator hasard(2300);
    const QColor cieux[] = {QColor(0x87, 0xCE, 0xEB), QColor(0xFF, 0xB0, 0x70), QColor(0x9A, 0xB8, 0xFF),
                            QColor(0xFF, 0xD8, 0xE0), QColor(0x70, 0xD0, 0xD0)};
    const QColor collines[] = {QColor(0x3C, 0x8D, 0x3C), QColor(0x8B, 0x5A, 0x2B), QColor(0x2E, 0x6B, 0x8F),
                               QColor(0x6B, 0x8E, 0x23), QColor(0x55, 0x55, 0x99)};
    for (int k = 0; k < 28; ++k) {
        // Widths run from 110 to 179, and the height follows: 110 gives 85.8.
        const double largeur = 110 + hasard.bounded(70);
        const double hauteur = largeur * 0.78;
        p.save();
        p.translate(hasard.bounded(1024), hasard.bounded(1024));
        // The angle runs from -25 to 24 degrees. Since the print is centred on the origin and the
        // move comes before the rotation, it turns about its own centre.
        p.rotate(hasard.bounded(50) - 25);
        const QRectF tirage(-largeur / 2, -hauteur / 2, largeur, hauteur);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 50));
        // The shadow goes first so that the white print covers all but its shifted edge.
        p.drawRect(tirage.translated(5, 6));
        p.setBrush(Qt::white);
        p.drawRect(tirage);
        // The wider margin at the bottom leaves the white strip of a photo print. Hills follow the
        // order 0, 3, 1, 4, 2 while skies go 0 to 4, so there are five pairings, repeated every
        // five prints.
        paysage(p, tirage.adjusted(8, 8, -8, -20), cieux[k % 5], collines[(k * 3) % 5], QColor(0xFF, 0xE0, 0x40));
        // Undoes the move and rotation, which would otherwise add up from print to print.
        p.restore();
    }
    p.end();
    return image;
}

} // namespace ImagesDemarrage
