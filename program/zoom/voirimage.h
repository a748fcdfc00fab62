#pragma once

#include "platform/toolkit/window.h"

#include <vector>

namespace tk {
class CommandButton;
class Control;
class DirListBox;
class DriveListBox;
class ImageBox;
class Label;
}

// The zoom window: one picture of the album, larger than in its cell, in a borderless window
// shaped as a circle just large enough for it. Its buttons close it, delete the picture (the
// album is rebuilt without it) and copy the picture into another folder, in two steps: the
// first "Copier" turns the window into a copy panel, the second writes the copy.
class VoirImage : public tk::Window {
public:
    explicit VoirImage(tk::Forms &forms);

    // Shows the picture named by NomImage, in the folder of the album's file list.
    void load() override;

    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    void Dir1_Change();
    void Drive1_Change();

    // The picture's name as it stood when the window loaded; later cell clicks do not change it.
    const QString &nomImage() const { return m_nomImage; }
    // Where the second "Copier" writes: the folder of Dir1, a separator, the picture's name.
    QString destination() const;

    tk::CommandButton *Command1 = nullptr;
    tk::CommandButton *Command2 = nullptr;
    tk::CommandButton *Command3 = nullptr;
    tk::CommandButton *Command4 = nullptr;
    tk::ImageBox *ImgPreview = nullptr;
    tk::ImageBox *ImageTest = nullptr;
    tk::Label *label1 = nullptr;
    tk::DriveListBox *Drive1 = nullptr;
    tk::DirListBox *Dir1 = nullptr;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Lets pending window events run; false when this window was unloaded meanwhile.
    bool laisserPasser();
    void placerBoutons();
    // Keeps the buttons of a row, or a control, whole in the window's circle.
    void garderDansLeCercle(const std::vector<tk::CommandButton *> &rangee);
    void garderDansLeCercle(tk::Control &controle);
    // Shows the copy's destination under the lists, whole in the circle.
    void montrerDestination();

    QString m_nomImage;
};
