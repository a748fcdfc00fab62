#pragma once

#include "platform/toolkit/control.h"

#include <functional>

class QComboBox;

namespace tk {

// A drive list box: the drives are the root file system "/" and the volumes mounted under
// /media, /run/media and /mnt. Choosing one raises Change; the handler usually points a
// directory list box at it.
class DriveListBox : public Control {
public:
    DriveListBox(Container &container, const QString &name, int index = -1);

    // The chosen drive's mount path ("/" or "/media/clé"); at first, the drive that holds
    // the program's current folder.
    QString drive() const { return m_drive; }
    // A drive that is not in the list is added to it; a new drive raises Change. A drive
    // that cannot be read raises error 68 and the chosen drive stays.
    void setDrive(const QString &drive);
    // Reads the mounted volumes again, keeping the chosen drive.
    void refresh();

    int listCount() const;
    QString list(int i) const;

    void onChange(std::function<void()> handler) { m_change = std::move(handler); }

private:
    QComboBox *m_combo;
    QString m_drive;
    std::function<void()> m_change;
};

// The drive that holds `path`: the longest drive path that starts it, "/" at least.
QString driveOf(const QString &path);

} // namespace tk
