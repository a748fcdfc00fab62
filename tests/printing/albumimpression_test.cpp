#include "platform/files/filenames.h"
#include "platform/toolkit/checkbox.h"
#include "platform/toolkit/commandbutton.h"
#include "tests/album/albumfixture.h"

using printer::RecordingPrinter;

// The album window's print of several pages, recorded: every page laid out as the page on
// screen is, with the captions that page would show, and the window left as it was.

namespace {

QStringList textes(const RecordingPrinter::Document &page)
{
    QStringList textes;
    for (const auto &sortie : page)
        if (const auto *texte = std::get_if<RecordingPrinter::Text>(&sortie); texte && !texte->text.isEmpty())
            textes << texte->text;
    return textes;
}

std::vector<RecordingPrinter::Picture> imagesImprimees(const RecordingPrinter::Document &page)
{
    std::vector<RecordingPrinter::Picture> images;
    for (const auto &sortie : page)
        if (const auto *image = std::get_if<RecordingPrinter::Picture>(&sortie))
            images.push_back(*image);
    return images;
}

// What the album window shows and keeps of its page, to tell that a print changed none of it.
struct EtatFenetre {
    int pageCourante = 0;
    int pageAffichee = 0;
    int premiereImage = 0;
    QByteArray suivantPage;
    QByteArray precedentPage;
    QString etiquette;
    bool precedentVisible = false;
    bool suivantVisible = false;
    QStringList legendes;
    QStringList images;
    bool operator==(const EtatFenetre &) const = default;
};

EtatFenetre etatFenetre(const Album &album)
{
    EtatFenetre etat{Donnees::PageCourante,
                     Donnees::PageAffichee,
                     Donnees::PremiereImage,
                     testsupport::readBytes(Fichiers::cheminSuivantPage()),
                     testsupport::readBytes(Fichiers::cheminPrecedentPage()),
                     album.Label4->caption(),
                     album.Precedent->isVisible(),
                     album.Suivant->isVisible(),
                     {},
                     {}};
    for (int k = 0; k < 36; ++k) {
        etat.legendes << album.label1(k).caption();
        etat.images << QStringLiteral("%1 %2").arg(album.Image2(k).picture().filePath()).arg(album.Image2(k).isVisible());
    }
    return etat;
}

// Three pages (36, 36 and 8 pictures), the second on screen, names in upper case and the
// caption of its cell 3 renamed.
class AlbumImpressionTest : public AlbumTest {
protected:
    Album &albumSurLaDeuxiemePage()
    {
        creerImages(80);
        Album &album = ouvrirAlbum();
        album.Suivant_Click();
        attendrePage(album);
        album.Check1->setValue(1);
        dialogues.inputs = {QStringLiteral("Plage")};
        album.label1_Click(3);
        return album;
    }

    // The captions the page of the album starting at picture `premiere` shows, in upper case.
    QStringList legendes(const Album &album, int premiere, int nombre) const
    {
        QStringList legendes{QStringLiteral("Répertoire : ") + images.path()};
        for (int i = premiere; i < premiere + nombre; ++i)
            legendes << album.File1->list(i).toUpper();
        return legendes;
    }
};

TEST_F(AlbumImpressionTest, AllPagesPrintEachPageAsTheWindowWouldShowIt)
{
    Album &album = albumSurLaDeuxiemePage();
    const EtatFenetre avant = etatFenetre(album);
    ASSERT_EQ(album.label1(3).caption(), QStringLiteral("Plage"));

    dialogueImpression = printer::ScriptedPrintDialog::confirming(1, 1, 0);
    album.imprimer->click();

    EXPECT_EQ(dialogueImpression.pagesOffered(), std::make_pair(3, 2));
    ASSERT_EQ(imprimante.documents().size(), 1u);
    const std::vector<RecordingPrinter::Document> pages = RecordingPrinter::pages(imprimante.documents()[0]);
    ASSERT_EQ(pages.size(), 3u);

    EXPECT_EQ(textes(pages[0]), legendes(album, 0, 36));
    QStringList deuxieme = legendes(album, 36, 36);
    deuxieme[1 + 3] = QStringLiteral("Plage");
    EXPECT_EQ(textes(pages[1]), deuxieme) << "the page on screen prints its captions as they stand";
    EXPECT_EQ(textes(pages[2]), legendes(album, 72, 8));

    for (int page = 0; page < 3; ++page) {
        SCOPED_TRACE(page);
        const std::vector<RecordingPrinter::Picture> imprimees = imagesImprimees(pages[std::size_t(page)]);
        ASSERT_EQ(imprimees.size(), page == 2 ? 8u : 36u);
        for (std::size_t k = 0; k < imprimees.size(); ++k) {
            EXPECT_EQ(imprimees[k].filePath, tk::joinPath(images.path(), album.File1->list(36 * page + int(k))));
            // The same cell geometry on every page: that of the page on screen.
            EXPECT_EQ(imprimees[k].rect, imagesImprimees(pages[1])[k].rect);
        }
    }
    EXPECT_EQ(etatFenetre(album), avant) << "printing other pages leaves the window's page as it was";
}

// OK without touching the range prints the page on screen alone, as the button always did,
// and exactly as that page is printed within a print of all pages.
TEST_F(AlbumImpressionTest, TheRangeUntouchedPrintsThePageOnScreenAlone)
{
    Album &album = albumSurLaDeuxiemePage();
    dialogueImpression = printer::ScriptedPrintDialog::confirming(2);
    album.imprimer->click();
    dialogueImpression = printer::ScriptedPrintDialog::confirming(1, 1, 0);
    album.imprimer->click();

    ASSERT_EQ(imprimante.documents().size(), 3u);
    EXPECT_EQ(imprimante.documents()[0], imprimante.documents()[1]);
    EXPECT_EQ(imprimante.documents()[0], RecordingPrinter::pages(imprimante.documents()[2])[1]);
    EXPECT_EQ(dialogueImpression.progressesOpened(), 1);
}

// "Annuler" in the middle: the pages drawn stay in the document and the window is as before.
TEST_F(AlbumImpressionTest, StoppingLeavesTheWindowAsItWas)
{
    Album &album = albumSurLaDeuxiemePage();
    const EtatFenetre avant = etatFenetre(album);
    dialogueImpression = printer::ScriptedPrintDialog::confirming(1, 1, 0);
    dialogueImpression.stoppingAt(2);
    album.imprimer->click();

    ASSERT_EQ(imprimante.documents().size(), 1u);
    EXPECT_EQ(textes(RecordingPrinter::pages(imprimante.documents()[0])[0]), legendes(album, 0, 36));
    EXPECT_EQ(etatFenetre(album), avant);
}

} // namespace
