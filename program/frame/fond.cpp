#include "program/frame/fond.h"

#include "platform/toolkit/forms.h"
#include "platform/toolkit/imagebox.h"
#include "program/frame/formzoomed.h"
#include "program/frame/imagesdemarrage.h"

#include <QCloseEvent>

namespace {

constexpr quint32 Blanc = 0x00FFFFFF;

// The design size set in the load handling, in twips, before the window is scaled.
constexpr double HauteurDessin = 9000;
constexpr double LargeurDessin = 12000;

} // namespace

Fond::Fond(tk::Forms &forms) : tk::Window(forms, QStringLiteral("Fond"))
{
    setBorderStyle(BorderStyle::Sizable);
    setWindowTitle(QString());
    setWindowIcon(QIcon());
    setBackColor(Blanc);
    setClientSizeTwips(LargeurDessin, HauteurDessin);

    Image1 = add<tk::ImageBox>(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, LargeurDessin, HauteurDessin);
    Image1->setStretch(true);
    Image1->setPicture(tk::Picture::fromImage(ImagesDemarrage::fond()));
}

void Fond::load()
{
    setHeightTwips(HauteurDessin);
    setWidthTwips(LargeurDessin);
    FormZoomed::MemoriseDimensions(*this);
    FormZoomed::AppliqueZoom(*this);
    // Its place is the screen's top-left corner.
    move(0, 0);
    forms().show(name());
    // Stretched over the window's whole outer size, as rescaled.
    Image1->setHeight(heightTwips());
    Image1->setWidth(widthTwips());
}

void Fond::closeEvent(QCloseEvent *event)
{
    tk::Window *repertoire = forms().find(QStringLiteral("LireRepertoire"));
    if (!repertoire) {
        tk::Window::closeEvent(event);
        return;
    }
    // Ends the program as closing that window by its frame does.
    event->ignore();
    repertoire->close();
}
