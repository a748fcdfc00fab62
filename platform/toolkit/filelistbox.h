#pragma once

#include "platform/toolkit/control.h"

#include <QStringList>
#include <functional>

class QListView;
class QStringListModel;

namespace tk {

// A file list box: the files of its folder (Path) that match its pattern (several patterns
// joined by ";"), in natural order. The folder is read again on refresh(), when the folder is
// set and when the pattern changes; while the list is hidden that waits until it is next read or
// shown, so setting both lists the folder once. Path and the entries are in the lossless form
// of filenames.h; the list on screen shows each entry's display name.
class FileListBox : public Control {
public:
    FileListBox(Container &container, const QString &name, int index = -1);

    QString path() const { return m_path; }
    // A folder that does not exist raises error 76, one that cannot be read error 68; the list
    // then stays as it was.
    void setPath(const QString &path);
    QString pattern() const { return m_pattern; }
    void setPattern(const QString &pattern);
    void refresh();
    // Takes a listing of `path` with `pattern` made elsewhere (another list of the same folder
    // and pattern), instead of reading the folder again.
    void setListing(const QString &path, const QString &pattern, const QStringList &files);

    int listCount() const;
    // Entry i; the empty text outside the list.
    QString list(int i) const;
    const QStringList &entries() const;

    int listIndex() const;
    void setListIndex(int index);
    // The selected file name, empty when none is selected.
    QString fileName() const;

    // A file selected by the person, with the mouse or the keyboard.
    void onClick(std::function<void()> handler) { m_click = std::move(handler); }
    // A folder of this computer dropped on the list (from a file manager); the list takes
    // drops only while a handler is set. The folder is given in the lossless form.
    void onFolderDropped(std::function<void(const QString &)> handler);

private:
    class View;
    void ensureListed() const;
    void showEntries();
    void folderOrPatternChanged();

    QListView *m_list;
    QStringListModel *m_model;
    QString m_path;
    QString m_pattern = QStringLiteral("*.*");
    QStringList m_files;
    bool m_listed = true;
    std::function<void()> m_click;
    std::function<void(const QString &)> m_folderDropped;
};

} // namespace tk
