// The directory window's file list as a person meets it: selected with the keyboard, a folder
// that cannot be read, a file gone before "Effacer"; and the window's layout against its design.
#include "tests/directory/fenetresfixture.h"

#include "platform/com/host.h"
#include "platform/toolkit/combobox.h"
#include "platform/toolkit/commandbutton.h"
#include "platform/toolkit/filelistbox.h"
#include "platform/toolkit/label.h"

#include <QAbstractItemView>
#include <QPalette>
#include <QTest>

#include <unistd.h>

namespace {

using ListeFichiersTest = FenetresTest;

// What the window shows of its four buttons, in the order Command1, Command2, Command3, Command5.
// The tests compare whole states: {true, true, false, false} is the pair for the folder, {false,
// false, true, true} the pair for a selected file. The defaulted operator== is what lets EXPECT_EQ
// compare two of them.
struct Boutons {
    bool creer, fermer, effacer, annuler;
    bool operator==(const Boutons &) const = default;
};

// isVisible() is true only when the window itself is shown too, so this reads meaningful values
// only after ouvrir().
Boutons boutons(const LireRepertoire &f)
{
    return {f.Command1->isVisible(), f.Command2->isVisible(), f.Command3->isVisible(), f.Command5->isVisible()};
}

// Keys and current rows go to the Qt view itself, not to the control around it. The cast gives
// null if File1's widget is not an item view, and the callers use the result directly.
QAbstractItemView *liste(LireRepertoire &f)
{
    return qobject_cast<QAbstractItemView *>(f.File1->widget());
}

TEST_F(ListeFichiersTest, AFileSelectedWithTheKeyboardBringsTheFilePair)
{
    // Rows count from 0. With three images and row 0 current, Down lands on row 1 and End on row
    // 2.
    const struct {
        const char *nom;
        Qt::Key touche;
        int ligne;
    } cas[] = {
        {"down arrow", Qt::Key_Down, 1},
        {"end", Qt::Key_End, 2},
    };
    // Each case goes through a whole life of the window. The images are created again each time
    // because the previous case deleted one of them.
    for (const auto &c : cas) {
        SCOPED_TRACE(c.nom);
        creerImages(courant.path(), 3);
        LireRepertoire &f = ouvrir();
        ASSERT_EQ((boutons(f)), (Boutons{true, true, false, false}));
        // The key needs a starting row. Making row 0 current from code must leave the folder pair
        // in place, so that the change seen after the key press can only come from the key.
        liste(f)->setCurrentIndex(liste(f)->model()->index(0, 0));
        ASSERT_EQ((boutons(f)), (Boutons{true, true, false, false})) << "the program's own choice is no selection";

        QTest::keyClick(liste(f), c.touche);

        EXPECT_EQ(f.File1->listIndex(), c.ligne);
        EXPECT_EQ((boutons(f)), (Boutons{false, false, true, true}));
        f.Command3->click();
        // Files are numbered from 1 and rows from 0, so row 1 stands for img2.jpg and row 2 for
        // img3.jpg.
        EXPECT_FALSE(QFile::exists(courant.filePath(QStringLiteral("img%1.jpg").arg(c.ligne + 1))));
        forms.unload(QStringLiteral("LireRepertoire"));
        // Objects given to deleteLater() normally wait for an event loop, and none runs here.
        // Sending those events now finishes the old window before the next case opens another; f
        // must not be used after this.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(ListeFichiersTest, EffacerOnAFileAlreadyGoneSaysSoAndListsTheFolderAgain)
{
    creerImages(courant.path(), 3);
    LireRepertoire &f = ouvrir();
    liste(f)->setCurrentIndex(liste(f)->model()->index(1, 0));
    // Setting the current row from code does not count as a selection, so the click handler is
    // called by hand to bring "Effacer" into view.
    f.File1_Click();
    // The file goes after it was selected, so the list still holds img2.jpg when the button is
    // clicked.
    ASSERT_TRUE(QFile::remove(courant.filePath(QStringLiteral("img2.jpg"))));

    f.Command3->click();

    // A failed ASSERT leaves the test here, which keeps messages[0] from being read in an empty
    // list.
    ASSERT_EQ(dialogues.messages.size(), 1u);
    EXPECT_EQ(dialogues.messages[0].text, QStringLiteral("Impossible d'effacer « %1 » : le fichier n'existe plus.")
                                              .arg(courant.filePath(QStringLiteral("img2.jpg"))));
    EXPECT_EQ(f.File1->entries(), (QStringList{QStringLiteral("img1.jpg"), QStringLiteral("img3.jpg")}));
    // The file pair stays up after the failed deletion; the window does not fall back to the
    // folder pair.
    EXPECT_EQ((boutons(f)), (Boutons{false, false, true, true}));
}

TEST_F(ListeFichiersTest, AFolderThatCannotBeReadIsToldAndTheListStaysAsItWas)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads every folder: a folder without read permission is still read";
    creerImages(courant.path(), 2);
    LireRepertoire &f = ouvrir();
    testsupport::TempFolder autre;
    const QString ferme = autre.filePath(QStringLiteral("ferme"));
    ASSERT_TRUE(QDir().mkdir(ferme));
    creerImages(ferme, 1);
    f.setChemin(ferme);
    // The image is written first, while the folder is still open. Write and execute without read
    // let the owner enter the folder but not list its names.
    ASSERT_TRUE(QFile::setPermissions(ferme, QFile::WriteOwner | QFile::ExeOwner));

    f.Ramivue1_Click();
    // Read permission comes back before the assertions, because a failed ASSERT would return and
    // leave the folder unreadable.
    QFile::setPermissions(ferme, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    ASSERT_EQ(dialogues.messages.size(), 1u);
    EXPECT_EQ(dialogues.messages[0].text, QStringLiteral("Lecteur non prêt ! Insérez un disque dans le lecteur."));
    EXPECT_EQ(f.File1->path(), courant.path());
    // The unreadable folder holds one image and the first one two, so a count of 2 shows that the
    // old entries were kept.
    EXPECT_EQ(f.File1->listCount(), 2);
}

// The window on a screen small enough for its design size (no zoom at load).
class DispositionRepertoireTest : public FenetresTest {
protected:
    // The screen size has to be set before the window opens, since its placement depends on it.
    void SetUp() override
    {
        ecran.setSizePixels(QSize(640, 480));
        f = &ouvrir();
    }

    // Finds a control by its design name. It throws instead of using ASSERT, which works only in
    // functions returning void; the test framework reports the exception as a failure.
    tk::Control &controle(const char *nom) const
    {
        tk::Control *trouve = f->control(QString::fromLatin1(nom));
        if (!trouve)
            throw std::runtime_error(std::string("no control ") + nom);
        return *trouve;
    }

    // Set by SetUp for each test; the fixture does not delete the window.
    LireRepertoire *f = nullptr;
};

TEST_F(DispositionRepertoireTest, ControlsSitWhereTheDesignPutsThem)
{
    // Positions and sizes are in twips. Command1 and Command3 share one place, as do Command2 and
    // Command5, which works because each pair shows only one of the two at a time.
    const struct {
        const char *nom;
        double left, top, width, height;
    } places[] = {
        {"Label1", 1005, 90, 2415, 255},
        {"Ramivue1", 525, 480, 3375, 2505},
        {"File1", 525, 3063, 3375, 2275},
        {"ChoixTypeDeFichier", 525, 5589, 3375, 315},
        {"Command1", 997, 6000, 1215, 375},
        {"Command3", 997, 6000, 1215, 375},
        {"Command2", 2212, 6000, 1215, 375},
        {"Command5", 2212, 6000, 1215, 375},
        {"Talvik", 997, 6375, 1215, 375},
        {"Command4", 2212, 6375, 1215, 375},
    };
    // At 96 dots per inch a pixel is 15 twips. A design value may fall between pixels: 3063 / 15
    // is 204.2, and pixel 204 gives back 3060, so the checks allow one pixel of difference.
    const int twips = 15;
    for (const auto &p : places) {
        SCOPED_TRACE(p.nom);
        const QRect pixels = controle(p.nom).widget()->geometry();
        EXPECT_NEAR(pixels.x() * twips, p.left, twips);
        EXPECT_NEAR(pixels.y() * twips, p.top, twips);
        EXPECT_NEAR(pixels.width() * twips, p.width, twips);
        EXPECT_NEAR(pixels.height() * twips, p.height, twips);
    }
    EXPECT_EQ(f->heightTwips(), 6960);
    // 4545 twips are 303 pixels, an odd width that cannot be centred exactly on 640: x = 168 puts
    // the middle at 319.5. Hence the tolerance of 1 below.
    EXPECT_EQ(f->widthTwips(), 4545);
    // Centred on the screen.
    EXPECT_NEAR(f->x() + f->width() / 2.0, 320, 1);
    EXPECT_NEAR(f->y() + f->height() / 2.0, 240, 1);
}

TEST_F(DispositionRepertoireTest, TextsFontsAndColoursAreTheDesigns)
{
    // The colours are written as alpha, red, green, blue. The leading FF matters because rgba()
    // returns the alpha as well.
    constexpr QRgb Lavande = 0xFF8080FF;
    constexpr QRgb BleuPale = 0xFFC0C0FF;
    constexpr QRgb CielPale = 0xFFC0FFFF;
    constexpr QRgb Jaune = 0xFFFFFF00;
    constexpr QRgb Noir = 0xFF000000;
    const struct {
        const char *nom;
        const char *texte;
        const char *police;
        double taille;
        QRgb fond;
        QRgb texteCouleur;
    } looks[] = {
        {"Command1", "Créer Album", "Liberation Sans", 8.15, BleuPale, Noir},
        {"Command3", "Effacer", "DejaVu Sans", 7.47, BleuPale, Noir},
        {"Command2", "Fermer", "Liberation Sans", 8.15, BleuPale, Noir},
        {"Command5", "Annuler", "Liberation Sans", 8.15, BleuPale, Noir},
        {"Talvik", "Talvik", "Liberation Sans", 8.15, BleuPale, Noir},
        {"Command4", "Lisez Moi", "Liberation Sans", 8.15, BleuPale, Noir},
    };
    for (const auto &l : looks) {
        SCOPED_TRACE(l.nom);
        tk::Control &c = controle(l.nom);
        EXPECT_EQ(c.property(QStringLiteral("Caption")).toString(), QString::fromUtf8(l.texte));
        EXPECT_EQ(c.property(QStringLiteral("FontName")).toString(), QString::fromLatin1(l.police));
        // Half a point absorbs font rounding yet still tells 8.15 from 7.47.
        EXPECT_NEAR(c.widget()->font().pointSizeF(), l.taille, 0.5);
        EXPECT_TRUE(c.property(QStringLiteral("FontBold")).toBool());
        EXPECT_EQ(c.widget()->palette().color(QPalette::Button).rgba(), l.fond);
        EXPECT_EQ(c.widget()->palette().color(QPalette::ButtonText).rgba(), l.texteCouleur);
    }
    EXPECT_EQ(f->Label1->caption(), QStringLiteral("Recherche Du Répertoire"));
    EXPECT_EQ(f->Label1->widget()->palette().color(QPalette::WindowText).rgba(), Jaune);
    EXPECT_EQ(f->Label1->property(QStringLiteral("FontName")).toString(), QStringLiteral("Liberation Sans"));
    // Each kind of widget paints with its own palette role: Button for buttons, WindowText for the
    // label's text, Base for the lists' background.
    EXPECT_EQ(f->File1->widget()->palette().color(QPalette::Base).rgba(), CielPale);
    EXPECT_EQ(f->ChoixTypeDeFichier->widget()->palette().color(QPalette::Base).rgba(), CielPale);
    EXPECT_EQ(f->palette().color(QPalette::Window).rgba(), Lavande);
    EXPECT_TRUE(f->windowTitle().isEmpty());
}

TEST_F(DispositionRepertoireTest, TabGoesInTheDesignsOrder)
{
    const std::vector<tk::Control *> attendu = {f->Command1, f->File1,    f->ChoixTypeDeFichier,
                                                f->Command3, f->Talvik,   f->Ramivue1,
                                                f->Command4, f->Command2, f->Command5};
    // The controls met along the focus chain, each once, from "Créer Album" on.
    std::vector<tk::Control *> vus;
    QWidget *w = f->Command1->widget();
    // The focus chain is a ring that also holds hidden widgets, so buttons not on screen are met
    // too. The limit of 1000 steps ends the walk if an expected control is not in the ring.
    for (int pas = 0; pas < 1000 && vus.size() < attendu.size(); ++pas, w = w->nextInFocusChain()) {
        for (tk::Control *c : attendu) {
            // A control may be made of several widgets. A child counts for the control that
            // contains it, and the search in vus keeps that control from being added twice.
            if ((c->widget() == w || c->widget()->isAncestorOf(w)) && std::find(vus.begin(), vus.end(), c) == vus.end())
                vus.push_back(c);
        }
    }
    // Names are compared instead of pointers so that a failure prints a readable order.
    std::vector<QString> noms;
    for (tk::Control *c : vus)
        noms.push_back(c->name());
    std::vector<QString> nomsAttendus;
    for (tk::Control *c : attendu)
        nomsAttendus.push_back(c->name());
    EXPECT_EQ(noms, nomsAttendus);
}

} // namespace
