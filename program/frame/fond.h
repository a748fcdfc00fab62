#pragma once

#include "platform/toolkit/window.h"

namespace tk {
class ImageBox;
}

// The background window: a picture stretched over a window as large as the screen, behind the
// program's other windows for the whole run.
class Fond : public tk::Window {
public:
    explicit Fond(tk::Forms &forms);

    void load() override;

    tk::ImageBox *Image1 = nullptr;

protected:
    // Closed by its frame while the directory selection window is open, it ends the program as
    // closing that window does: otherwise that window would stay alone, with nothing behind.
    void closeEvent(QCloseEvent *event) override;
};
