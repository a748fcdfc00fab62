#include "platform/shell/location.h"

#include "platform/shell/itemlist.h"
#include "platform/shell/malloc.h"
#include "platform/files/drives.h"
#include "platform/files/filenames.h"
#include "platform/files/userfolders.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <algorithm>
#include <chrono>
#include <map>
#include <cstring>
#include <sys/stat.h>

namespace shell::location {

namespace {
bool validFolderName(QByteArrayView name)
{
    return !name.isEmpty() && name != "." && name != ".." && !name.contains('/');
}

bool validItem(const ItemView &item)
{
    switch (item.kind) {
    case Kind::Computer:
    case Kind::Network:
    case Kind::Documents:
    case Kind::Home:
        return item.name.isEmpty();
    case Kind::Drive:
    case Kind::HomeDrive:
    case Kind::PicturesDrive:
        return item.name.startsWith('/')
            && !QByteArray::fromRawData(item.name.data(), item.name.size()).split('/').contains("..");
    case Kind::Folder:
        return validFolderName(item.name);
    case Kind::Desktop:
        break;
    }
    return false;
}

} // namespace

std::optional<QVarLengthArray<ItemView, 4>> view(ConstItemList list)
{
    const ListShape shape = shapeOf(list);
    if (!shape.wellFormed)
        return std::nullopt;
    QVarLengthArray<ItemView, 4> items;
    items.reserve(qsizetype(shape.items));
    // The shape was checked: the counts can be read without asking the allocator again.
    ConstItemList item = list;
    for (std::size_t i = 0; i < shape.items; ++i, item += item[0] | (item[1] << 8)) {
        const std::uint16_t count = static_cast<std::uint16_t>(item[0] | (item[1] << 8));
        if (count < 4 || item[count - 1] != 0 || item[2] == 0 || item[2] > static_cast<std::uint8_t>(Kind::PicturesDrive))
            return std::nullopt;
        const auto *name = reinterpret_cast<const char *>(item + 3);
        const qsizetype length = count - 4;
        if (std::memchr(name, 0, static_cast<std::size_t>(length)))
            return std::nullopt;
        const ItemView read{static_cast<Kind>(item[2]), QByteArrayView(name, length)};
        if (!validItem(read))
            return std::nullopt;
        items.append(read);
    }
    return items;
}

std::optional<std::vector<Item>> parse(ConstItemList list)
{
    const auto read = view(list);
    if (!read)
        return std::nullopt;
    std::vector<Item> items;
    items.reserve(std::size_t(read->size()));
    for (const ItemView &item : *read)
        items.push_back({item.kind, item.name.toByteArray()});
    return items;
}

namespace {
QByteArray bytesOf(const QByteArray &name)
{
    return name;
}
QByteArray bytesOf(QByteArrayView name)
{
    return name.toByteArray();
}

template <class Items>
std::optional<Location> resolveItems(const Location &start, const Items &items)
{
    Location where = start;
    for (const auto &item : items) {
        const Kind parent = where.kind;
        // The desktop's path is looked up only when a folder of the desktop needs it: it costs
        // a read of the user's folder settings.
        if (parent == Kind::Desktop && where.path.isEmpty() && item.kind == Kind::Folder)
            where.path = desktopPath();
        switch (item.kind) {
        case Kind::Computer:
        case Kind::Network:
        case Kind::Documents:
        case Kind::Home:
            if (parent != Kind::Desktop)
                return std::nullopt;
            where = {item.kind, item.kind == Kind::Documents ? documentsPath()
                                : item.kind == Kind::Home    ? homePath()
                                                             : QByteArray()};
            break;
        case Kind::Drive:
            if (parent != Kind::Computer)
                return std::nullopt;
            where = {Kind::Drive, drivePath(bytesOf(item.name))};
            break;
        case Kind::HomeDrive:
        case Kind::PicturesDrive:
            if (parent != Kind::Computer)
                return std::nullopt;
            where = {item.kind, withoutTrailingSeparator(bytesOf(item.name))};
            break;
        case Kind::Folder:
            if (where.path.isEmpty())
                return std::nullopt;
            // Appended in place: a list of n folders costs n appends, not n copies of its path.
            if (!where.path.endsWith('/'))
                where.path += '/';
            where.path.append(item.name);
            where.kind = Kind::Folder;
            break;
        case Kind::Desktop:
            return std::nullopt;
        }
    }
    if (where.kind == Kind::Desktop)
        where.path = desktopPath();
    return where;
}
} // namespace

std::optional<Location> resolve(const Location &start, const std::vector<Item> &items)
{
    return resolveItems(start, items);
}

std::optional<Location> resolve(const QVarLengthArray<ItemView, 4> &items)
{
    return resolveItems(Location{Kind::Desktop, {}}, items);
}

QByteArray encode(const Item &item)
{
    const auto count = static_cast<std::uint16_t>(item.name.size() + 4);
    QByteArray bytes;
    bytes.reserve(count);
    bytes.append(static_cast<char>(count & 0xFF));
    bytes.append(static_cast<char>(count >> 8));
    bytes.append(static_cast<char>(item.kind));
    bytes.append(item.name);
    bytes.append('\0');
    return bytes;
}

ItemList newList(const QByteArray &items)
{
    IMalloc *malloc = nullptr;
    SHGetMalloc(&malloc);
    auto *list = static_cast<ItemList>(malloc->Alloc(static_cast<std::size_t>(items.size()) + 2));
    if (list)
        std::memcpy(list, items.constData(), static_cast<std::size_t>(items.size()));
    return list;
}

namespace {
// A folder Qt gives as text below the home folder, with the home folder's own bytes: Qt
// decodes $HOME, and a home folder whose name is not UTF-8 would not be found again.
QByteArray belowHome(const QString &folder)
{
    const QString home = QDir::homePath();
    const QByteArray homeBytes = qgetenv("HOME");
    if (homeBytes.startsWith('/') && (folder == home || folder.startsWith(home + u'/')))
        return homeBytes + tk::toFileName(folder.mid(home.size()));
    return tk::toFileName(folder);
}

// Where the user's folders are is read from the user's folder settings file, and the tree asks
// for it several times for every node it adds. A reading is kept as long as the home, the
// settings folder and that file (its identity, size and time) stay the same. The file is
// checked at most once a second: each check is a file-system lookup, as costly as the rest of
// a node's shell calls.
QByteArray userFolder(QStandardPaths::StandardLocation which)
{
    struct Reading {
        QByteArray folders; // the home and the settings folder
        QByteArray file;    // the settings file's identity, size and time
        std::chrono::steady_clock::time_point checked;
        QByteArray path;
    };
    thread_local std::map<int, Reading> readings;
    const QByteArray home = qgetenv("HOME");
    QByteArray config = qgetenv("XDG_CONFIG_HOME");
    if (config.isEmpty())
        config = home + "/.config";
    const QByteArray folders = home + '\0' + config;
    const auto now = std::chrono::steady_clock::now();
    Reading &reading = readings[int(which)];
    if (!reading.path.isNull() && reading.folders == folders && now - reading.checked < std::chrono::seconds(1))
        return reading.path;
    struct stat settings {};
    QByteArray file;
    if (::stat((config + "/user-dirs.dirs").constData(), &settings) == 0)
        file = QByteArray::number(qulonglong(settings.st_ino)) + ' ' + QByteArray::number(qlonglong(settings.st_size)) + ' '
             + QByteArray::number(qlonglong(settings.st_mtim.tv_sec)) + ' ' + QByteArray::number(qlonglong(settings.st_mtim.tv_nsec));
    if (reading.path.isNull() || reading.folders != folders || reading.file != file) {
        reading.folders = folders;
        reading.file = file;
        reading.path = belowHome(QStandardPaths::writableLocation(which));
    }
    reading.checked = now;
    return reading.path;
}
} // namespace

QByteArray desktopPath()
{
    return userFolder(QStandardPaths::DesktopLocation);
}

QByteArray documentsPath()
{
    return userFolder(QStandardPaths::DocumentsLocation);
}

QByteArray homePath()
{
    // $HOME as its bytes: QDir would decode it, losing a name that is not UTF-8.
    const QByteArray home = qgetenv("HOME");
    return home.startsWith('/') ? home : QFile::encodeName(QDir::homePath());
}

bool isDirectory(const QByteArray &path)
{
    struct stat status {};
    return !path.isEmpty() && ::stat(path.constData(), &status) == 0 && S_ISDIR(status.st_mode);
}

QByteArray withoutTrailingSeparator(QByteArray path)
{
    while (path.size() > 1 && path.endsWith('/'))
        path.chop(1);
    return path;
}

QByteArray drivePath(const QByteArray &mountPoint)
{
    return mountPoint.endsWith('/') ? mountPoint : mountPoint + '/';
}

std::vector<Item> computerItems()
{
    std::vector<Item> items;
    if (const QByteArray home = tk::homeFolder(); home != "/" && isDirectory(home))
        items.push_back({Kind::HomeDrive, home});
    if (const QByteArray pictures = tk::picturesFolder(); !pictures.isEmpty())
        items.push_back({Kind::PicturesDrive, pictures});
    for (const QByteArray &drive : tk::drives())
        items.push_back({Kind::Drive, drive});
    return items;
}

QByteArray entryPath(const Item &item)
{
    return item.kind == Kind::Drive ? drivePath(item.name) : withoutTrailingSeparator(item.name);
}

std::optional<std::vector<Item>> itemsOfPath(const QByteArray &path)
{
    if (!path.startsWith('/') || !isDirectory(path))
        return std::nullopt;
    const QByteArray clean = tk::toFileName(QDir::cleanPath(tk::fromFileName(path)));
    std::optional<Item> holder;
    qsizetype held = 0;
    for (const Item &entry : computerItems()) {
        const QByteArray entryFolder = withoutTrailingSeparator(entry.name);
        // On a tie (a pictures folder that is also a mount), the earlier entry stays.
        if ((clean == entryFolder || clean.startsWith(drivePath(entryFolder))) && (!holder || entryFolder.size() > held)) {
            holder = entry;
            held = entryFolder.size();
        }
    }
    if (!holder)
        return std::nullopt;
    std::vector<Item> items{{Kind::Computer, {}}, *holder};
    for (const QByteArray &name : clean.mid(held).split('/')) {
        if (!name.isEmpty())
            items.push_back({Kind::Folder, name});
    }
    return items;
}

} // namespace shell::location
