#pragma once

#include "platform/toolkit/control.h"

#include <functional>

class QListWidget;

namespace tk {

// A directory list box: the folders from the root down to its current folder (Path), one
// level deeper each, then the subfolders of the current folder (hidden ones left out, in
// natural order). Opening an entry (double click or Enter) makes it the current folder.
// Paths are lossless file-name text (filenames.h); entries show the names as a person reads
// them.
class DirListBox : public Control {
public:
    DirListBox(Container &container, const QString &name, int index = -1);

    // Starts at the program's current folder.
    QString path() const { return m_path; }
    // A relative path is taken from the current folder. A path that is not a readable
    // folder raises error 76 and leaves the list as it was. A new folder raises Change.
    void setPath(const QString &path);

    int listCount() const;
    // The full path of entry i; the empty text outside the list.
    QString list(int i) const;
    // The entries' texts as they are shown.
    QStringList shownEntries() const;

    void onChange(std::function<void()> handler) { m_change = std::move(handler); }

private:
    QListWidget *m_list;
    QString m_path;
    std::function<void()> m_change;
};

} // namespace tk
