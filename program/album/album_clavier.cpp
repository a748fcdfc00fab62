// The album from the keyboard: the cells are one stop of the tab order, walked with the
// arrows in reading order (a picture, then its caption below it); Enter on a picture opens
// the zoom window, Enter on a caption or F2 renames the caption; the page keys are "<==" and
// "==>" while those are shown; Ctrl+P prints, F1 opens the help, Ctrl+Q closes.
#include "program/album/album.h"

#include "platform/toolkit/commandbutton.h"
#include "platform/toolkit/filelistbox.h"
#include "platform/toolkit/imagebox.h"
#include "platform/toolkit/label.h"
#include "program/shared/donnees.h"

#include <QCloseEvent>
#include <QKeyEvent>

#include <algorithm>

namespace {

constexpr int Colonnes = 6;
constexpr int Cellules = 36;

} // namespace

void Album::preparerClavier()
{
    for (int k = 0; k < Cellules; ++k) {
        Image2(k).setToolTipText(
            QStringLiteral("Cliquez pour zoomer sur l'image... (Entrée ; F2 pour renommer la légende)"));
        // Reached with the arrows or a click; only one picture is a stop of the tab order.
        Image2(k).widget()->setFocusPolicy(k == 0 ? Qt::StrongFocus : Qt::ClickFocus);
        label1(k).widget()->setFocusPolicy(Qt::ClickFocus);
    }
    imprimer->setToolTipText(QStringLiteral("Imprimer la page affichée (Ctrl+P)"));
    Precedent->setToolTipText(QStringLiteral("Page précédente (Pg Préc)"));
    Suivant->setToolTipText(QStringLiteral("Page suivante (Pg Suiv)"));
    fermer->setToolTipText(QStringLiteral("Fermer l'album (Ctrl+Q)"));
    Command1->setToolTipText(QStringLiteral("Le guide d'Album (F1)"));
    // A person at the keyboard starts on the first picture.
    Image2(0).widget()->setFocus(Qt::OtherFocusReason);
}

int Album::cellulesRemplies() const
{
    return std::clamp(File1->listCount() - Donnees::PremiereImage, 0, Cellules);
}

int Album::celluleAuFocus(bool *legende) const
{
    const QWidget *focus = focusWidget();
    for (int k = 0; focus && k < Cellules; ++k) {
        if (Image2(k).widget() == focus || label1(k).widget() == focus) {
            if (legende)
                *legende = label1(k).widget() == focus;
            return k;
        }
    }
    return -1;
}

void Album::focaliserCellule(int index, bool legende)
{
    for (int k = 0; k < Cellules; ++k)
        Image2(k).widget()->setFocusPolicy(k == index ? Qt::StrongFocus : Qt::ClickFocus);
    (legende ? label1(index).widget() : Image2(index).widget())->setFocus(Qt::OtherFocusReason);
}

void Album::keyPressEvent(QKeyEvent *event)
{
    const Qt::KeyboardModifiers modificateurs = event->modifiers() & ~Qt::KeypadModifier;
    const auto presser = [this, event](tk::CommandButton &bouton) {
        event->accept();
        // A button the page does not show (no page before the first) does nothing.
        if (bouton.widget()->isVisibleTo(this))
            bouton.click();
    };
    if (modificateurs == Qt::ControlModifier && event->key() == Qt::Key_P)
        return presser(*imprimer);
    if (modificateurs == Qt::ControlModifier && event->key() == Qt::Key_Q)
        return presser(*fermer);
    if (modificateurs == Qt::AltModifier && event->key() == Qt::Key_F4)
        return presser(*fermer);
    if (modificateurs != Qt::NoModifier)
        return tk::Window::keyPressEvent(event);

    bool legende = false;
    const int cellule = celluleAuFocus(&legende);
    const int remplies = cellulesRemplies();
    switch (event->key()) {
    case Qt::Key_PageDown:
    case Qt::Key_PageUp: {
        presser(event->key() == Qt::Key_PageDown ? *Suivant : *Precedent);
        // The page is shown again with its cells emptied first, which sends the focus on to the
        // buttons: it comes back to the same cell, or to the last picture of a shorter page.
        const int pleines = cellulesRemplies();
        if (cellule >= 0 && pleines > 0)
            focaliserCellule(std::min(cellule, pleines - 1), legende);
        return;
    }
    case Qt::Key_F1:
        return presser(*Command1);
    case Qt::Key_F2:
        event->accept();
        if (cellule >= 0 && cellule < remplies)
            label1_Click(cellule);
        return;
    default:
        break;
    }
    if (cellule < 0 || remplies == 0)
        return tk::Window::keyPressEvent(event);

    // Reading order: left and right along the row, on to the next row; down from a picture
    // to its caption, from a caption to the picture below.
    int cible = cellule;
    bool versLegende = legende;
    switch (event->key()) {
    case Qt::Key_Left:
        cible = cellule - 1;
        break;
    case Qt::Key_Right:
        cible = cellule + 1;
        break;
    case Qt::Key_Up:
        versLegende = !legende;
        cible = legende ? cellule : cellule - Colonnes;
        break;
    case Qt::Key_Down:
        versLegende = !legende;
        cible = legende ? cellule + Colonnes : cellule;
        break;
    case Qt::Key_Home:
        cible = 0;
        versLegende = false;
        break;
    case Qt::Key_End:
        cible = remplies - 1;
        versLegende = false;
        break;
    default:
        return tk::Window::keyPressEvent(event);
    }
    event->accept();
    if (cible >= 0 && cible < remplies)
        focaliserCellule(cible, versLegende);
}

void Album::closeEvent(QCloseEvent *event)
{
    event->ignore();
    dispatch([this] { fermer_Click(); });
}
