/*
 * Checks the window shape that MiseEnPage derives from the form file reached through Fichiers: the
 * size it sets, the mask it cuts and the error it throws on unusable contents. Each test gets its
 * own state folder and a borderless window on a simulated screen of 800 by 600.
 */
#include "platform/toolkit/error.h"
#include "platform/toolkit/forms.h"
#include "platform/toolkit/scriptedservices.h"
#include "platform/toolkit/window.h"
#include "program/frame/miseenpage.h"
#include "program/shared/fichiers.h"
#include "tests/support/testfiles.h"

#include <QRegion>
#include <gtest/gtest.h>

namespace {

class MiseEnPageTest : public ::testing::Test {
protected:
    MiseEnPageTest()
    {
        qputenv("XDG_STATE_HOME", etat.path().toUtf8());
        fenetre.setBorderStyle(tk::Window::BorderStyle::None);
    }

    testsupport::TempFolder etat;
    // 15 twips to a pixel, which is why 500 pixels must read as 7500 twips below.
    tk::FixedScreen ecran{QSize(800, 600), 15};
    tk::Forms forms{tk::Services{nullptr, &ecran, nullptr, nullptr, nullptr, nullptr}};
    tk::Window fenetre{forms, QStringLiteral("Forme")};
};

TEST_F(MiseEnPageTest, equalValuesGiveACircleOfThatDiameter)
{
    Fichiers::ecrireForme(500);
    MiseEnPage::ArrondirFenetre(fenetre);
    EXPECT_EQ(fenetre.size(), QSize(500, 500));
    EXPECT_EQ(fenetre.widthTwips(), 7500);
    const QRegion forme = fenetre.mask();
    EXPECT_EQ(forme.boundingRect(), QRect(0, 0, 500, 500));
    // The area of a circle, within the pixels of its edge.
    double aire = 0;
    for (const QRect &r : forme)
        aire += double(r.width()) * r.height();
    // The margin is one pixel all along the circumference: about 1571 on an area of about 196350.
    EXPECT_NEAR(aire, 3.14159265 * 250 * 250, 2 * 3.1416 * 250);
    EXPECT_TRUE(forme.contains(QPoint(250, 250)));
    // About 297 pixels from the centre, beyond the radius of 250, as is the next point.
    EXPECT_FALSE(forme.contains(QPoint(40, 40)));
    EXPECT_FALSE(forme.contains(QPoint(460, 460)));
}

TEST_F(MiseEnPageTest, aSmallerEllipseOnlyRoundsTheCorners)
{
    const QRegion forme = MiseEnPage::rectangleArrondi(200, 100, 40, 20);
    EXPECT_EQ(forme.boundingRect(), QRect(0, 0, 200, 100));
    EXPECT_TRUE(forme.contains(QPoint(20, 0)));
    EXPECT_TRUE(forme.contains(QPoint(0, 10)));
    EXPECT_TRUE(forme.contains(QPoint(199, 50)));
    // The corner ellipse has half-axes 20 and 10 about (20, 10): 0.95 squared plus 0.9 squared is
    // about 1.71, more than 1, so the point is cut off.
    EXPECT_FALSE(forme.contains(QPoint(1, 1)));
    EXPECT_FALSE(forme.contains(QPoint(198, 98)));
    EXPECT_TRUE(MiseEnPage::rectangleArrondi(0, 10, 5, 5).isEmpty());
    EXPECT_EQ(MiseEnPage::rectangleArrondi(10, 10, 0, 0), QRegion(0, 0, 10, 10));
}

TEST_F(MiseEnPageTest, aFormFileThatDoesNotDescribeAShapeLeavesTheWindowAsItWas)
{
    fenetre.resize(123, 45);
    // Too few lines, text, numbers too large and negative numbers, in turn.
    for (const QByteArray &contenu : {QByteArray(" 500 \r\n 500 \r\n"), QByteArray("a\r\nb\r\nc\r\nd\r\n"),
                                      QByteArray(" 1e9 \r\n 1e9 \r\n 1e9 \r\n 1e9 \r\n"),
                                      QByteArray(" -5 \r\n -5 \r\n -5 \r\n -5 \r\n")}) {
        SCOPED_TRACE(contenu.toStdString());
        Fichiers::racineC();
        ASSERT_TRUE(testsupport::writeBytes(Fichiers::cheminForme(), contenu));
        try {
            MiseEnPage::ArrondirFenetre(fenetre);
            ADD_FAILURE() << "a damaged form file must fail";
        } catch (const tk::Error &erreur) {
            EXPECT_TRUE(erreur.description().contains(QStringLiteral("ne décrit pas la forme d'une fenêtre")));
        }
        // The error has to come before the first change to the window, not halfway through.
        EXPECT_EQ(fenetre.size(), QSize(123, 45));
        EXPECT_TRUE(fenetre.mask().isEmpty());
    }
}

} // namespace
