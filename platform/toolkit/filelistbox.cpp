#include "platform/toolkit/filelistbox.h"

#include "platform/toolkit/error.h"
#include "platform/files/filelisting.h"
#include "platform/files/filenames.h"

#include <QDropEvent>
#include <QKeyEvent>
#include <QListView>
#include <QMimeData>
#include <QStringListModel>
#include <QUrl>

#include <dirent.h>

namespace tk {

namespace {

// The local folder a drag carries (its first address), in the lossless form; empty for
// anything else. The address's bytes are taken as they are percent-encoded, so a name that
// is not UTF-8 arrives unchanged.
QString droppedFolder(const QMimeData *data)
{
    if (!data || !data->hasUrls() || data->urls().isEmpty())
        return QString();
    const QUrl url = data->urls().constFirst();
    if (!url.isLocalFile() || !url.host().isEmpty())
        return QString();
    const QString path = fromFileName(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()));
    return isFolder(path) ? path : QString();
}

} // namespace

// Lists its folder before it is first shown, if that has not been done since the folder or
// the pattern changed.
class FileListBox::View : public QListView {
public:
    explicit View(FileListBox &owner) : m_owner(owner) {}

protected:
    void showEvent(QShowEvent *event) override
    {
        m_owner.ensureListed();
        QListView::showEvent(event);
    }

    // A file chosen with the arrows or the page keys is selected as a click selects it.
    void keyPressEvent(QKeyEvent *event) override
    {
        const QPersistentModelIndex before = currentIndex();
        QListView::keyPressEvent(event);
        if (currentIndex().isValid() && currentIndex() != before)
            m_owner.raise(m_owner.m_click);
    }

    // A folder is taken whole: the list's own drag and drop of entries is not used.
    void dragEnterEvent(QDragEnterEvent *event) override { acceptFolder(event); }
    void dragMoveEvent(QDragMoveEvent *event) override { acceptFolder(event); }
    void dropEvent(QDropEvent *event) override
    {
        const QString folder = droppedFolder(event->mimeData());
        if (folder.isEmpty() || !m_owner.m_folderDropped) {
            event->ignore();
            return;
        }
        event->acceptProposedAction();
        m_owner.raise([this, folder] { m_owner.m_folderDropped(folder); });
    }

private:
    void acceptFolder(QDropEvent *event)
    {
        if (m_owner.m_folderDropped && !droppedFolder(event->mimeData()).isEmpty())
            event->acceptProposedAction();
        else
            event->ignore();
    }

    FileListBox &m_owner;
};

FileListBox::FileListBox(Container &container, const QString &name, int index)
    : Control(container, name, index, new View(*this)),
      m_list(static_cast<QListView *>(widget())),
      m_model(new QStringListModel(m_list))
{
    m_list->setModel(m_model);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setUniformItemSizes(true);
    QObject::connect(m_list, &QListView::clicked, m_list, [this] { raise(m_click); });
    addProperty(QStringLiteral("Path"), [this] { return m_path; },
                [this](const QVariant &v) { setPath(v.toString()); });
    addProperty(QStringLiteral("Pattern"), [this] { return m_pattern; },
                [this](const QVariant &v) { setPattern(v.toString()); });
    addProperty(QStringLiteral("ListCount"), [this] { return listCount(); });
    addProperty(QStringLiteral("ListIndex"), [this] { return listIndex(); },
                [this](const QVariant &v) { setListIndex(int(toNumber(v))); });
    addProperty(QStringLiteral("FileName"), [this] { return fileName(); });
}

void FileListBox::onFolderDropped(std::function<void(const QString &)> handler)
{
    m_folderDropped = std::move(handler);
    m_list->setAcceptDrops(bool(m_folderDropped));
    m_list->viewport()->setAcceptDrops(bool(m_folderDropped));
}

void FileListBox::setPath(const QString &path)
{
    if (!isFolder(path))
        throw Error(ErrPathNotFound, QStringLiteral("Le dossier « %1 » est introuvable.").arg(displayName(path)));
    // A folder that cannot be read would list as empty, which is not the truth.
    DIR *folder = ::opendir(toFileName(path).constData());
    if (!folder)
        throw Error(ErrDeviceUnavailable, QStringLiteral("Le dossier « %1 » ne peut pas être lu.").arg(displayName(path)));
    ::closedir(folder);
    m_path = path;
    folderOrPatternChanged();
}

void FileListBox::setPattern(const QString &pattern)
{
    // The windows set the pattern again after each change of folder: the same pattern is no
    // reason to read the folder a second time.
    if (pattern == m_pattern)
        return;
    m_pattern = pattern;
    folderOrPatternChanged();
}

void FileListBox::folderOrPatternChanged()
{
    // A list on screen shows the change at once; a hidden one waits until it is read.
    if (m_list->isVisible())
        refresh();
    else
        m_listed = false;
}

void FileListBox::refresh()
{
    m_files = m_path.isEmpty() ? QStringList() : listFiles(m_path, m_pattern);
    showEntries();
}

void FileListBox::setListing(const QString &path, const QString &pattern, const QStringList &files)
{
    m_path = path;
    m_pattern = pattern;
    m_files = files;
    showEntries();
}

void FileListBox::showEntries()
{
    // The list shows the names as a person reads them; the entries stay the names themselves.
    QStringList shown;
    shown.reserve(m_files.size());
    for (const QString &file : m_files)
        shown.append(displayName(file));
    m_model->setStringList(shown);
    m_listed = true;
}

void FileListBox::ensureListed() const
{
    if (!m_listed)
        const_cast<FileListBox *>(this)->refresh();
}

int FileListBox::listCount() const
{
    ensureListed();
    return int(m_files.size());
}

const QStringList &FileListBox::entries() const
{
    ensureListed();
    return m_files;
}

QString FileListBox::list(int i) const
{
    ensureListed();
    return i >= 0 && i < m_files.size() ? m_files.at(i) : QString();
}

int FileListBox::listIndex() const
{
    ensureListed();
    const QModelIndex current = m_list->currentIndex();
    return current.isValid() ? current.row() : -1;
}

void FileListBox::setListIndex(int index)
{
    ensureListed();
    if (index < -1 || index >= m_files.size())
        throw Error(380, QStringLiteral("Valeur de propriété non valide"));
    m_list->setCurrentIndex(m_model->index(index));
}

QString FileListBox::fileName() const
{
    return list(listIndex());
}

} // namespace tk
