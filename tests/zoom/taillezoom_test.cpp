/*
 * Checks the arithmetic that sizes the round zoom window and keeps its controls inside the circle,
 * by plain calls with no window or picture file. Pictures and controls are measured in twips; the
 * diameters chosen from a mean are in pixels, while the circle functions take theirs in twips. A
 * picture goes through estGrande, then ajuster if it is large, and the mean of the shown sides
 * gives the diameter. The placement test relies on dansLeCercle to judge what rameneDansLeCercle
 * returns.
 */
#include "platform/toolkit/error.h"
#include "program/zoom/taillezoom.h"

#include <gtest/gtest.h>

namespace {

// The zoom window's room on a screen of 15 twips per pixel: 7995 − 750 by 6000 − 750.
constexpr qint64 LargeurMax = 7245;
constexpr qint64 HauteurMax = 5250;

// For a picture that is not large, the shown sides must repeat its own sides: ajuster is called
// for large ones only, but diametre() reads the shown sides in both cases.
struct Cas {
    const char *nom;
    qint64 largeur;
    qint64 hauteur;
    bool grande;
    qint64 largeurMontree;
    qint64 hauteurMontree;
    double diametre;
};

// The diameter as the load handling computes it: from the mean of the shown sides.
double diametre(const Cas &cas)
{
    // Halving as a double keeps the half of an odd sum: 7245 + 5250 gives 6247.5, not 6247.
    const double moyenne = double(cas.largeurMontree + cas.hauteurMontree) / 2;
    return cas.grande ? TailleZoom::diametreGrande(moyenne) : TailleZoom::diametrePetite(moyenne);
}

TEST(TailleZoom, picturesAreShownAtTheirSizeOrFittedInACircleFromTheTable)
{
    const Cas cas[] = {
        {"100 px square: own size, smallest circle", 1500, 1500, false, 1500, 1500, 300},
        {"just under the small threshold", 2549, 2549, false, 2549, 2549, 300},
        {"over the small threshold", 4000, 4000, false, 4000, 4000, 470},
        {"as large as the room", 7245, 5250, false, 7245, 5250, 735},
        {"too high: fitted to the height", 10000, 8000, true, 6562, 5250, 600},
        {"too wide: fitted to the width", 20000, 1000, true, 7245, 362, 436},
        {"too high, then too wide", 30000 * 15, 20000 * 15, true, 7245, 4830, 583},
        {"tall and narrow: the mean is the diameter", 1000, 100000, true, 52, 5250, 2651},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        // A side equal to the room still fits, so 7245 by 5250 is not large, while 20000 by 1000
        // is large by its width alone.
        ASSERT_EQ(TailleZoom::estGrande(c.largeur, c.hauteur, LargeurMax, HauteurMax), c.grande);
        if (c.grande) {
            const TailleZoom::Taille montree = TailleZoom::ajuster(c.largeur, c.hauteur, LargeurMax, HauteurMax);
            EXPECT_EQ(montree.largeur, c.largeurMontree);
            EXPECT_EQ(montree.hauteur, c.hauteurMontree);
        }
        EXPECT_EQ(diametre(c), c.diametre);
    }
}

// The value runs down the table once, each row working on the result so far. 3000 sits on a bound
// and must pass unchanged, while 3001 is divided. An earlier row is not tried again: 9602 is over
// 9001, yet it goes on to the row for 8000.
TEST(TailleZoom, eachRowOfTheTableAppliesToWhatTheRowsBeforeLeft)
{
    const struct {
        double moyenne;
        double diametre;
    } lignes[] = {
        {9001, 722},  // 9001 / 12.5 → 720 + 2; no later row applies to 722
        {8500, 712},  // 8500 / 12 → 708 + 4
        {7500, 658},  // 7500 / 11.5 → 652 + 6
        {6500, 627},  // 6500 / 10.5 → 619 + 8
        {5906, 600},
        {4500, 485},  // 4500 / 9.5 → 473 + 12
        {3001, 347},  // 3001 / 9 → 333 + 14
        {3000, 3000}, // passes unchanged
        {120000, 804}, // 120000 / 12.5 + 2 = 9602, then the row for 8000: 9602 / 12 + 4
    };
    for (const auto &l : lignes) {
        SCOPED_TRACE(l.moyenne);
        EXPECT_EQ(TailleZoom::diametreGrande(l.moyenne), l.diametre);
    }
}

TEST(TailleZoom, wholeDivisionRoundsHalvesToEvenThenDropsTheFraction)
{
    EXPECT_EQ(TailleZoom::divisionEntiere(7, 2), 3);
    EXPECT_EQ(TailleZoom::divisionEntiere(2.5, 1), 2);
    EXPECT_EQ(TailleZoom::divisionEntiere(3.5, 1), 4);
    // The divisor is rounded before the division: 2.5 becomes 2 and the result is 5, where 10 /
    // 2.5 would give 4.
    EXPECT_EQ(TailleZoom::divisionEntiere(10, 2.5), 5);
    EXPECT_EQ(TailleZoom::divisionEntiere(-7, 2), -3);
    // The product, 2362500000, is past a signed 32-bit integer; the double literal keeps the
    // multiplication from overflowing before the call.
    EXPECT_EQ(TailleZoom::divisionEntiere(450000.0 * 5250, 300000), 7875);
    try {
        TailleZoom::divisionEntiere(1, 0.4);
        FAIL() << "a divisor rounding to 0 must fail";
    } catch (const tk::Error &erreur) {
        EXPECT_EQ(erreur.number(), 11);
    }
}

// A circle is convex, so four corners inside mean the whole rectangle is inside. The buttons at
// 100 % have their farthest corner 1283 across and 1800 up from the centre, about 2210 away and
// within the radius of 2250; at 164 % it is 2103 across and about 2768 away.
TEST(TailleZoom, aControlIsWholeInTheCircleWhenItsFourCornersAre)
{
    // A circle of 300 pixels at 15 twips per pixel: 4500 twips across, its centre at 2250.
    const struct {
        const char *cas;
        QRectF controle;
        bool dedans;
    } lignes[] = {
        {"the design's buttons at 100 %", QRectF(968, 450, 2565, 315), true},
        {"the same row zoomed to 164 %", QRectF(147, 450, 4206, 517), false},
        {"at the centre", QRectF(1250, 2000, 2000, 500), true},
        {"its left edge past the circle", QRectF(-10, 2000, 1000, 300), false},
        {"in the corner of the square", QRectF(0, 0, 300, 300), false},
        {"the whole square", QRectF(0, 0, 4500, 4500), false},
    };
    for (const auto &l : lignes) {
        SCOPED_TRACE(l.cas);
        EXPECT_EQ(TailleZoom::dansLeCercle(l.controle, 4500), l.dedans);
    }
}

TEST(TailleZoom, aControlBroughtIntoTheCircleMovesAsLittleAsItTakes)
{
    const struct {
        const char *cas;
        QRectF controle;
        double diametre;
    } lignes[] = {
        {"the drive list at 164 %, past the left edge", QRectF(-719, 2592, 3469, 517), 7500},
        {"the folder list at 164 %, its top right corner out", QRectF(3281, 1428, 3469, 2731), 7500},
        {"the button row at 164 %, too wide at its top", QRectF(147, 450, 4206, 517), 4500},
        {"wider than the circle anywhere", QRectF(-100, 2000, 5000, 300), 4500},
        {"below the circle", QRectF(1000, 4400, 1000, 300), 4500},
    };
    for (const auto &l : lignes) {
        SCOPED_TRACE(l.cas);
        const QRectF place = TailleZoom::rameneDansLeCercle(l.controle, l.diametre);
        EXPECT_TRUE(TailleZoom::dansLeCercle(place, l.diametre));
        EXPECT_DOUBLE_EQ(place.height(), l.controle.height());
        EXPECT_LE(place.width(), l.controle.width());
    }
    // Already whole: left where it is.
    const QRectF dedans(1250, 2000, 2000, 500);
    EXPECT_EQ(TailleZoom::rameneDansLeCercle(dedans, 4500), dedans);
    // Out by its left edge only: moved across, not down, and not narrowed.
    const QRectF deplace = TailleZoom::rameneDansLeCercle(QRectF(-719, 2592, 3469, 517), 7500);
    // The top edge lies 1158 above the centre, where the circle is about 7133 wide: 3469 fits
    // there, so only the left edge has to change.
    EXPECT_DOUBLE_EQ(deplace.top(), 2592);
    EXPECT_DOUBLE_EQ(deplace.width(), 3469);
    EXPECT_GT(deplace.left(), 0);
    // Too wide at its height: moved down, towards the circle's widest part, keeping its width.
    const QRectF rangee = TailleZoom::rameneDansLeCercle(QRectF(147, 450, 4206, 517), 4500);
    // Half the width, 2103, fits only within about 800 of the centre's height, so the top has to
    // come down to about 1450.
    EXPECT_GT(rangee.top(), 450);
    EXPECT_LT(rangee.top(), 2250);
    EXPECT_DOUBLE_EQ(rangee.width(), 4206);
}

} // namespace
