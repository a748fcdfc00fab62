/*
 * Shows the splash and leads from it to the directory selection window. The constructor builds the
 * controls and sets the timer; load brings up the background, shows the window, fills in the texts
 * and starts the shared counter Donnees::Compteur at 1. Each tick moves the progress bar and the
 * counter, and the tick that reaches CompteurFinal stops the timer, loads the next window and
 * unloads this one. Close requests are ignored meanwhile, because the hand-over depends on that
 * timer.
 */
#include "program/frame/copyright.h"

#include "platform/toolkit/forms.h"
#include "platform/toolkit/frame.h"
#include "platform/toolkit/imagebox.h"
#include "platform/toolkit/label.h"
#include "platform/toolkit/progressbar.h"
#include "platform/toolkit/services.h"
#include "platform/toolkit/timer.h"
#include "program/frame/imagesdemarrage.h"
#include "program/shared/donnees.h"

#include <QCloseEvent>
#include <QPointer>

namespace {

// The window's colours (&H00BBGGRR&).
constexpr quint32 Bleu = 0x00FF0000;
constexpr quint32 Vert = 0x0000C000;
constexpr quint32 Rouge = 0x000000FF;
// The frame keeps the desktop's plain face colour, which sets the texts off the blue window.
constexpr quint32 FaceBouton = 0x00F0F0F0;

// The design's client area, in twips.
constexpr double LargeurClient = 8827;
constexpr double HauteurClient = 4589;

// The timer's period and the tick on which the directory selection window takes over.
constexpr int IntervalleMs = 100;
// Compared after the increment of a counter that starts at 1, so tick 99 makes it 100: 99 × 100
// ms, about 9.9 seconds.
constexpr int CompteurFinal = 100;

const QString MiseEnGarde = QStringLiteral(
    "Ce programme est protégé par le droit d'auteur. Toute reproduction ou diffusion, même "
    "partielle, sans l'accord de son auteur est interdite.");

void stylePolice(tk::Label &label, double taille, quint32 couleur)
{
    label.setFont(QStringLiteral("Arial"), taille, true, true);
    label.setForeColor(couleur);
}

} // namespace

Copyright::Copyright(tk::Forms &forms, tk::VersionInfo version)
    : tk::Window(forms, QStringLiteral("Copyright")), m_version(std::move(version))
{
    setBorderStyle(BorderStyle::FixedDialog);
    setWindowTitle(QString());
    setBackColor(Bleu);
    setClientSizeTwips(LargeurClient, HauteurClient);

    Frame1 = add<tk::Frame>(QStringLiteral("Frame1"));
    Frame1->setGeometry(-7, 0, 8835, 4275);
    Frame1->setBackColor(FaceBouton);

    imgLogo = add<tk::ImageBox>(*Frame1, QStringLiteral("imgLogo"));
    imgLogo->setGeometry(135, 180, 3795, 3165);
    imgLogo->setStretch(true);
    imgLogo->setPicture(tk::Picture::fromImage(ImagesDemarrage::logo()));

    LabelNom = add<tk::Label>(*Frame1, QStringLiteral("LabelNom"));
    // Width and height are left at 0 because the label sizes itself; its caption comes in load.
    LabelNom->setGeometry(6285, 360, 0, 0);
    LabelNom->setAlignment(tk::Label::Alignment::Center);
    stylePolice(*LabelNom, 23.77, Bleu);
    LabelNom->setAutoSize(true);

    auto *continu = add<tk::Label>(*Frame1, QStringLiteral("LabelContinu"), 0);
    continu->setGeometry(6330, 1080, 0, 0);
    continu->setAlignment(tk::Label::Alignment::Center);
    stylePolice(*continu, 8.83, Bleu);
    continu->setAutoSize(true);
    // Appended as the first element, which is how load reaches it with LabelContinu(0); the same
    // holds for LabelCopyright1.
    LabelContinu.append(continu);

    LabelVersion = add<tk::Label>(*Frame1, QStringLiteral("LabelVersion"));
    LabelVersion->setGeometry(3930, 1800, 4860, 270);
    LabelVersion->setAlignment(tk::Label::Alignment::Center);
    stylePolice(*LabelVersion, 12.23, Vert);
    LabelVersion->setCaption(QStringLiteral("Version"));
    LabelVersion->setAutoSize(true);

    LabelCopyright = add<tk::Label>(*Frame1, QStringLiteral("LabelCopyright"));
    LabelCopyright->setGeometry(3930, 2400, 4860, 300);
    LabelCopyright->setAlignment(tk::Label::Alignment::Center);
    LabelCopyright->setTransparent(true);
    stylePolice(*LabelCopyright, 12.23, Bleu);

    auto *copyright1 = add<tk::Label>(*Frame1, QStringLiteral("LabelCopyright1"), 0);
    copyright1->setGeometry(3930, 2730, 4860, 300);
    copyright1->setAlignment(tk::Label::Alignment::Center);
    copyright1->setTransparent(true);
    stylePolice(*copyright1, 12.23, Bleu);
    LabelCopyright1.append(copyright1);

    LabelMiseEnGarde = add<tk::Label>(*Frame1, QStringLiteral("LabelMiseEnGarde"));
    LabelMiseEnGarde->setGeometry(117, 3432, 8619, 676);
    LabelMiseEnGarde->setAlignment(tk::Label::Alignment::Left);
    stylePolice(*LabelMiseEnGarde, 8.83, Rouge);

    ProgressBar1 = add<tk::ProgressBar>(QStringLiteral("ProgressBar1"));
    ProgressBar1->setGeometry(0, 4238, 9256, 364);
    // The ticks set the values 1 to 99, so the bar stays within this range as long as the timer
    // stops at CompteurFinal.
    ProgressBar1->setRange(0, 100);

    Timer1 = add<tk::Timer>(QStringLiteral("Timer1"));
    Timer1->onTimer([this] { Timer1_Timer(); });
    Timer1->setInterval(IntervalleMs);
}

void Copyright::load()
{
    // Loaded before the splash is shown, so that the background is there first.
    forms().load(QStringLiteral("Fond"));

    // Centred on the screen, at its design size.
    if (const tk::ScreenMetrics *ecran = services().screen) {
        const QSize taille = ecran->sizePixels();
        move((taille.width() - width()) / 2, (taille.height() - height()) / 2);
    }
    forms().show(name());

    LabelNom->setCaption(QStringLiteral("ALBUM"));
    LabelVersion->setCaption(QStringLiteral("Version %1.%2.%3")
                                 .arg(m_version.major)
                                 .arg(m_version.minor)
                                 .arg(m_version.revision));
    // Each line keeps the two trailing blanks of its design.
    LabelCopyright->setCaption(QStringLiteral("Société : ") + m_version.companyName + QStringLiteral("  "));
    LabelCopyright1(0).setCaption(QStringLiteral("Copyright ") + m_version.legalCopyright + QStringLiteral("  "));
    LabelContinu(0).setCaption(QStringLiteral("Chargement Des paramètres, Patientez"));
    LabelMiseEnGarde->setCaption(MiseEnGarde);
    // The counter is shared with the rest of the program, so it is set here and not taken as it
    // stands.
    Donnees::Compteur = 1;
}

void Copyright::Timer1_Timer()
{
    // The bar gets the value before the increment: 1 on the first tick, 99 on the last.
    ProgressBar1->setValue(float(Donnees::Compteur));
    ++Donnees::Compteur;
    if (Donnees::Compteur != CompteurFinal)
        return;
    // Stopped first: a message box shown while the next window loads lets events run, and
    // further ticks would push the bar past its end.
    Timer1->setEnabled(false);
    // Loading the next window can run events, and this window might be destroyed meanwhile. The
    // QPointer then turns null, and neither name() nor forms() is called on a deleted object.
    QPointer<Copyright> moi(this);
    try {
        forms().load(QStringLiteral("LireRepertoire"));
    } catch (...) {
        // The splash goes even so; the failure is told by the handler's guard.
        if (moi)
            forms().unload(name());
        throw;
    }
    // Last step on the normal path: nothing after the unload may use this window's members.
    if (moi)
        forms().unload(name());
}

void Copyright::closeEvent(QCloseEvent *event)
{
    // An ignored close event leaves the window open in Qt; the unload in Timer1_Timer is what
    // removes it.
    event->ignore();
}
