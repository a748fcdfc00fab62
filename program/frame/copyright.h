#pragma once

#include "platform/toolkit/controlarray.h"
#include "platform/toolkit/versioninfo.h"
#include "platform/toolkit/window.h"

namespace tk {
class Frame;
class ImageBox;
class Label;
class ProgressBar;
class Timer;
}

// The splash window, the program's start-up object: loading it brings up the background
// window, shows the program's name, version and company lines over a progress bar, and after
// 99 ticks of its 100 ms timer hands over to the directory selection window and unloads
// itself. It keeps its design size on every screen.
class Copyright : public tk::Window {
public:
    // `version` is the program's version information (the build's, in the program).
    Copyright(tk::Forms &forms, tk::VersionInfo version);

    void load() override;
    void Timer1_Timer();

    tk::Frame *Frame1 = nullptr;
    tk::ImageBox *imgLogo = nullptr;
    tk::Label *LabelNom = nullptr;
    tk::ControlArray<tk::Label> LabelContinu;
    tk::Label *LabelVersion = nullptr;
    tk::Label *LabelCopyright = nullptr;
    tk::ControlArray<tk::Label> LabelCopyright1;
    tk::Label *LabelMiseEnGarde = nullptr;
    tk::ProgressBar *ProgressBar1 = nullptr;
    tk::Timer *Timer1 = nullptr;

protected:
    // The splash handles no key or click: a close request (Alt+F4, the task bar) is ignored,
    // or the hand-over would never come.
    void closeEvent(QCloseEvent *event) override;

private:
    tk::VersionInfo m_version;
};
