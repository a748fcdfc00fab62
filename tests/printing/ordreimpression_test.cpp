/*
 * Runs a page of captions through ImprimerPage with a recording printer and a dialog that looks at
 * the printer at the moment it is shown. Font, size and emptiness are copied inside show(),
 * because afterwards the printer no longer tells what was set or drawn before the dialog. The same
 * checks run for a confirmed and a cancelled dialog; the two differ only in how many documents
 * with content remain.
 */
#include "program/printing/travailimpression.h"

#include "platform/printer/printdialog.h"
#include "platform/printer/recordingprinter.h"
#include "platform/toolkit/error.h"
#include "program/shared/donnees.h"
#include "tests/support/qstringprint.h"

#include <gtest/gtest.h>

using printer::RecordingPrinter;

namespace {

// A print dialog that notes what the printer held when it was shown, then confirms or
// cancels as the person would.
class DialogueTemoin : public printer::PrintDialog {
public:
    explicit DialogueTemoin(bool annule) : m_annule(annule) {}

    void setCancelError(bool on) override { erreurSurAnnulation = on; }
    void show(printer::Printer &imprimante) override
    {
        // The cast to a reference throws std::bad_cast for another kind of printer, so this dialog
        // works with a RecordingPrinter only.
        auto &enregistreur = dynamic_cast<RecordingPrinter &>(imprimante);
        policeVue = enregistreur.fontName();
        tailleVue = enregistreur.fontSize();
        rienDessineAvant = enregistreur.openDocument().empty() && enregistreur.documents().empty();
        // A cancel is thrown only if the job asked for it through setCancelError; without that,
        // show() returns just as it does after a confirmation.
        if (m_annule && erreurSurAnnulation)
            throw tk::Error(tk::ErrDialogCancelled, QStringLiteral("Impression annulée."));
    }
    int copies() const override { return 1; }
    void setPages(int, int) override {}
    QList<int> pages() const override { return {1}; }
    std::unique_ptr<printer::PrintProgress> progress() override { return nullptr; }

    bool erreurSurAnnulation = false;
    QString policeVue;
    double tailleVue = 0;
    bool rienDessineAvant = false;

private:
    bool m_annule;
};

PageImprimee pageDeLegendes()
{
    PageImprimee page;
    for (int i = 0; i < 36; ++i)
        page.cellules[std::size_t(i)].legende = QStringLiteral("photo%1.jpg").arg(i);
    return page;
}

TEST(OrdreImpression, TheFontIsSetBeforeTheDialogAndACancelEndsAnEmptyDocument)
{
    struct Cas {
        const char *nom;
        bool annule;
        int documentsDessines;
    };
    for (const Cas &cas : {Cas{"confirmed", false, 1}, Cas{"cancelled", true, 0}}) {
        SCOPED_TRACE(cas.nom);
        Donnees::reinitialiser();
        RecordingPrinter imprimante;
        DialogueTemoin dialogue(cas.annule);

        ImprimerPage(imprimante, dialogue, pageDeLegendes());

        EXPECT_TRUE(dialogue.erreurSurAnnulation) << "a cancel must be told apart from a confirmation";
        EXPECT_EQ(dialogue.policeVue, QStringLiteral("Times New Roman")) << "set before the dialog";
        EXPECT_EQ(dialogue.tailleVue, 9);
        EXPECT_TRUE(dialogue.rienDessineAvant);
        EXPECT_EQ(imprimante.endDocumentCalls(), 1) << "the document is ended either way";
        EXPECT_TRUE(imprimante.openDocument().empty());
        int dessines = 0;
        // Ending a document with nothing drawn may still record an empty one, so documents with
        // content are counted, not the size of the list.
        for (const RecordingPrinter::Document &document : imprimante.documents())
            dessines += document.empty() ? 0 : 1;
        EXPECT_EQ(dessines, cas.documentsDessines) << "nothing is drawn after a cancel";
    }
}

} // namespace
