/*
 * The list is rebuilt whole each time the current folder changes: the target is read from disk
 * first, then its ancestors and subfolders become rows. Every row carries its full path as item
 * data, apart from the indented text shown, and opening a row feeds that path back into the same
 * setter. Failure to read is reported by exception before anything on screen is touched.
 */
#include "platform/toolkit/dirlistbox.h"

#include "platform/toolkit/error.h"
#include "platform/files/filenames.h"
#include "platform/files/naturalorder.h"

#include <QDir>
#include <QListWidget>

#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace tk {

namespace {

constexpr int PathRole = Qt::UserRole;
// Each level of the tree is indented by this many blanks.
constexpr int Indent = 2;

// The subfolders of `folder` (symbolic links to folders count), hidden ones left out, in
// natural order; nothing when it cannot be opened.
std::optional<QStringList> subfolders(const QString &folder)
{
    // O_DIRECTORY makes the open fail for anything but a folder, so a plain file counts as
    // unreadable.
    const int fd = ::open(toFileName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    const std::unique_ptr<DIR, int (*)(DIR *)> dir(::fdopendir(fd), &::closedir);
    if (!dir) {
        ::close(fd);
        // fdopendir takes over the descriptor only on success; from then on closedir releases it,
        // and otherwise it must be closed by hand as here.
        return std::nullopt;
    }
    QStringList names;
    while (const dirent *entry = ::readdir(dir.get())) {
        // This also drops the "." and ".." entries.
        if (entry->d_name[0] == '.')
            continue;
        struct stat status {};
        // Flag 0 follows symbolic links, so a link to a folder passes and a dangling one fails and
        // is left out.
        if (::fstatat(::dirfd(dir.get()), entry->d_name, &status, 0) == 0 && S_ISDIR(status.st_mode))
            names << fromFileName(QByteArray(entry->d_name));
    }
    naturalSort(names);
    return names;
}

} // namespace

DirListBox::DirListBox(Container &container, const QString &name, int index)
    : Control(container, name, index, new QListWidget), m_list(static_cast<QListWidget *>(widget()))
{
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setUniformItemSizes(true);
    QObject::connect(m_list, &QListWidget::itemActivated, m_list, [this](QListWidgetItem *item) {
        // The path is copied out before the handler runs, because setPath clears the list and
        // destroys this item.
        const QString folder = item->data(PathRole).toString();
        raise([this, folder] { setPath(folder); });
    });
    addProperty(QStringLiteral("Path"), [this] { return m_path; },
                [this](const QVariant &v) { setPath(v.toString()); });
    addProperty(QStringLiteral("ListCount"), [this] { return listCount(); });
    try {
        setPath(currentFolder());
    } catch (const Error &) {
        // A current folder removed since the program started.
        setPath(QStringLiteral("/"));
    }
}

void DirListBox::setPath(const QString &path)
{
    QString clean = QDir::cleanPath(QDir::isAbsolutePath(path) ? path : joinPath(currentFolder(), path));
    // Read before the list is cleared, so an unreadable folder leaves rows and path unchanged. A
    // folder without subfolders gives an empty list, which is not an error.
    const std::optional<QStringList> children = subfolders(clean);
    if (!children)
        throw Error(ErrPathNotFound,
                    QStringLiteral("Le dossier « %1 » est introuvable ou illisible.").arg(displayName(clean)));

    m_list->clear();
    QString reached = QStringLiteral("/");
    auto addEntry = [this](const QString &shown, const QString &full, int level) {
        auto *item = new QListWidgetItem(QString(level * Indent, QLatin1Char(' ')) + displayName(shown), m_list);
        item->setData(PathRole, full);
        return item;
    };
    QListWidgetItem *current = addEntry(QStringLiteral("/"), reached, 0);
    int level = 1;
    // For "/usr/share" this adds "usr" at level 1 and "share" at level 2, indented by 2 and 4
    // blanks; the subfolders then follow at level 3. For "/" there are no parts, and the root row
    // stays current.
    for (const QString &part : clean.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        reached = joinPath(reached, part);
        current = addEntry(part, reached, level++);
    }
    for (const QString &child : *children)
        addEntry(child, joinPath(clean, child), level);
    m_list->setCurrentItem(current);

    const bool changed = clean != m_path;
    // Stored before the event is raised, so the handler already reads the new path.
    m_path = clean;
    if (changed)
        raise(m_change);
}

int DirListBox::listCount() const
{
    return m_list->count();
}

QString DirListBox::list(int i) const
{
    const QListWidgetItem *item = m_list->item(i);
    return item ? item->data(PathRole).toString() : QString();
}

QStringList DirListBox::shownEntries() const
{
    QStringList texts;
    for (int i = 0; i < m_list->count(); ++i)
        texts << m_list->item(i)->text();
    return texts;
}

} // namespace tk
