#include "platform/printer/qtprinter.h"
#include "platform/toolkit/checkbox.h"
#include "platform/toolkit/commandbutton.h"
#include "tests/album/albumfixture.h"

#include <QFile>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

// The album window's print of several pages for real: through the Qt printer to PDF files,
// read back with poppler's tools.

namespace {

QString poppler(const QString &outil)
{
    return QStandardPaths::findExecutable(outil);
}

// What a poppler tool writes, and whether it ended well.
struct Sortie {
    bool reussi = false;
    QString texte;
};

Sortie lancer(const QString &outil, const QStringList &arguments)
{
    QProcess processus;
    processus.start(poppler(outil), arguments);
    const bool fini = processus.waitForFinished();
    return {fini && processus.exitStatus() == QProcess::NormalExit && processus.exitCode() == 0,
            QString::fromUtf8(processus.readAllStandardOutput())};
}

// The page count pdfinfo reads; -1 when it cannot read the file as a PDF.
int nombreDePages(const QString &pdf)
{
    const Sortie info = lancer(QStringLiteral("pdfinfo"), {pdf});
    const QRegularExpressionMatch trouve = QRegularExpression(QStringLiteral("Pages: +(\\d+)")).match(info.texte);
    return info.reussi && trouve.hasMatch() ? trouve.captured(1).toInt() : -1;
}

// The words of page `page` (from 1), one per entry.
QStringList mots(const QString &pdf, int page)
{
    const QString numero = QString::number(page);
    return lancer(QStringLiteral("pdftotext"),
                  {QStringLiteral("-f"), numero, QStringLiteral("-l"), numero, pdf, QStringLiteral("-")})
        .texte.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

// The text and place of every word of a PDF, and the size of each of its pictures: the
// layout of its pages, without the dates of the document.
QString disposition(const QString &pdf)
{
    QStringList lignes;
    for (const QString &ligne : lancer(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")})
                                    .texte.split(u'\n'))
        if (ligne.contains(QStringLiteral("<page")) || ligne.contains(QStringLiteral("<word")))
            lignes << ligne.trimmed();
    lignes += lancer(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}).texte.split(u'\n', Qt::SkipEmptyParts);
    return lignes.join(u'\n') + u'\n';
}

// An album of 80 small photos (pages of 36, 36 and 8) in an album window that prints on a Qt
// printer to a PDF file: A4 with 5 mm margins, so that the whole grid and the footer are on
// the paper.
class AlbumPdfTest : public AlbumTest {
protected:
    void SetUp() override
    {
        for (const char *outil : {"pdfinfo", "pdftotext", "pdfimages"})
            if (poppler(QString::fromLatin1(outil)).isEmpty())
                GTEST_SKIP() << outil << " is not installed";
        pdf.qprinter().setOutputFormat(QPrinter::PdfFormat);
        pdf.qprinter().setOutputFileName(fichier);
        pdf.qprinter().setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                                 QMarginsF(5, 5, 5, 5), QPageLayout::Millimeter));
        formsPdf.registerWindow<Album>(QStringLiteral("Album"));
        for (const QString &nom : {QStringLiteral("LireRepertoire"), QStringLiteral("VoirImage")}) {
            formsPdf.registerWindow(nom, [nom](tk::Forms &f) { return std::make_unique<FenetreTemoin>(f, nom); });
        }
        creerImages(80);
        ASSERT_TRUE(CreerAlbum(formsPdf, images.path(), QStringLiteral("*.jpg")));
        album = formsPdf.find<Album>(QStringLiteral("Album"));
        // The second page on screen, its cell 3 renamed; names in upper case.
        album->Suivant_Click();
        attendrePage(*album);
        album->Check1->setValue(1);
        dialogues.inputs = {QStringLiteral("Plage")};
        album->label1_Click(3);
    }

    void imprimer(printer::ScriptedPrintDialog reponse)
    {
        dialoguePdf = std::move(reponse);
        album->imprimer->click();
    }

    const QString fichier = images.filePath(QStringLiteral("album.pdf"));
    printer::QtPrinter pdf;
    printer::ScriptedPrintDialog dialoguePdf = printer::ScriptedPrintDialog::confirming(1);
    tk::Forms formsPdf{tk::Services{&dialogues, &ecran, &lanceur, nullptr, &pdf, &dialoguePdf}};
    Album *album = nullptr;
};

// OK without touching the range gives the page on screen alone, laid out word for word and
// picture for picture as the button printed it before there was a range to choose. The
// reference was printed by the print code of that time from this same album.
TEST_F(AlbumPdfTest, TheRangeUntouchedPrintsThePageOnScreenAsBefore)
{
    // A footer that does not depend on where the temporary folder is.
    album->NomRep->setCaption(QStringLiteral("/home/anne/Images"));
    imprimer(printer::ScriptedPrintDialog::confirming(1));
    ASSERT_EQ(nombreDePages(fichier), 1);
    const QString reference =
        QString::fromUtf8(testsupport::readBytes(QStringLiteral(ALBUM_PRINTING_DATA "/pageecran.txt")));
    ASSERT_FALSE(reference.isEmpty());
    EXPECT_EQ(disposition(fichier), reference);
}

TEST_F(AlbumPdfTest, AllPagesGiveOnePageEachWithItsCaptionsAndTheFooter)
{
    imprimer(printer::ScriptedPrintDialog::confirming(1, 1, 0));
    ASSERT_EQ(nombreDePages(fichier), 3);
    const QString pied = QStringLiteral("Répertoire : ") + images.path();
    const QStringList motsDuPied = pied.split(u' ');
    struct Attendu {
        int page;
        QStringList presents;
        QStringList absents;
    };
    for (const Attendu &attendu :
         {Attendu{1, {"IMG1.JPG", "IMG36.JPG"}, {"IMG37.JPG", "img1.jpg"}},
          Attendu{2, {"IMG37.JPG", "Plage", "IMG72.JPG"}, {"IMG40.JPG", "IMG36.JPG", "IMG73.JPG"}},
          Attendu{3, {"IMG73.JPG", "IMG80.JPG"}, {"IMG72.JPG"}}}) {
        SCOPED_TRACE(attendu.page);
        const QStringList page = mots(fichier, attendu.page);
        for (const QString &mot : attendu.presents)
            EXPECT_TRUE(page.contains(mot)) << mot.toStdString();
        for (const QString &mot : attendu.absents)
            EXPECT_FALSE(page.contains(mot)) << mot.toStdString();
        for (const QString &mot : motsDuPied)
            EXPECT_TRUE(page.contains(mot)) << mot.toStdString();
    }
    const QStringList liste = lancer(QStringLiteral("pdfimages"), {QStringLiteral("-list"), fichier})
                                  .texte.split(u'\n', Qt::SkipEmptyParts);
    EXPECT_EQ(liste.size(), 2 + 80) << "every picture printed once";
}

// Each copy is a document of its own holding every page chosen.
TEST_F(AlbumPdfTest, CopiesAreOneDocumentEachWithAllThePagesChosen)
{
    imprimer(printer::ScriptedPrintDialog::confirming(2, 2, 3));
    for (const QString &copie : {fichier, images.filePath(QStringLiteral("album-2.pdf"))}) {
        SCOPED_TRACE(copie.toStdString());
        ASSERT_EQ(nombreDePages(copie), 2);
        EXPECT_TRUE(mots(copie, 1).contains(QStringLiteral("Plage")));
        EXPECT_TRUE(mots(copie, 2).contains(QStringLiteral("IMG80.JPG")));
    }
    EXPECT_FALSE(QFile::exists(images.filePath(QStringLiteral("album-3.pdf"))));
}

// "Annuler" before the third page: the file is a PDF holding the two pages printed.
TEST_F(AlbumPdfTest, StoppingMidPrintLeavesAValidPdfOfThePagesDone)
{
    auto reponse = printer::ScriptedPrintDialog::confirming(1, 1, 0);
    reponse.stoppingAt(3);
    imprimer(reponse);
    ASSERT_EQ(nombreDePages(fichier), 2);
    EXPECT_TRUE(mots(fichier, 2).contains(QStringLiteral("Plage")));
    EXPECT_TRUE(lancer(QStringLiteral("pdftotext"), {fichier, QStringLiteral("-")}).reussi);
}

} // namespace
