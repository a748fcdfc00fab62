#pragma once

#include "platform/shell/shelltypes.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QVarLengthArray>

#include <cstdint>
#include <optional>
#include <vector>

// The namespace's own reading of lists, shared by the folders and the icon lookup.
//
// An item is: its 16-bit count, one kind byte, the name's bytes as the file system spells
// them (no encoding assumed), and a NUL. Folders carry their name; drives their mount path;
// the computer, the network, the documents and the home folder carry no name.
namespace shell::location {

enum class Kind : std::uint8_t { Desktop = 0, Computer, Network, Documents, Home, Drive, Folder };

struct Item {
    Kind kind;
    QByteArray name;
};

// Where a list leads: a kind and a file-system path (empty for the computer and the network;
// for the desktop, its folder's path, which may not exist).
struct Location {
    Kind kind;
    QByteArray path;
};

// An item read in place: its name lies in the list's own bytes.
struct ItemView {
    Kind kind;
    QByteArrayView name;
};

// The items of a list, read within its allocator block; none when the list is not well
// formed or holds an item this namespace never makes.
std::optional<std::vector<Item>> parse(ConstItemList list);

// The same reading without copying the names, valid as long as the list: a sort reads both
// lists at each comparison, and copying them was most of its cost.
std::optional<QVarLengthArray<ItemView, 4>> view(ConstItemList list);

// Where a sequence of items leads from `start` (the desktop by default); none when the
// sequence cannot occur (a drive outside the computer, a folder below the network).
std::optional<Location> resolve(const Location &start, const std::vector<Item> &items);
inline std::optional<Location> resolve(const std::vector<Item> &items)
{
    return resolve(Location{Kind::Desktop, {}}, items);
}

// The bytes of one item, count included.
QByteArray encode(const Item &item);

// A new list of the allocator holding `items` (encoded items one after the other) and a
// terminator; null when memory runs out.
ItemList newList(const QByteArray &items);

QByteArray desktopPath();
QByteArray documentsPath();
QByteArray homePath();

bool isDirectory(const QByteArray &path);

// `path` without trailing separators, "/" staying "/".
QByteArray withoutTrailingSeparator(QByteArray path);

// A drive's path ends with its separator.
QByteArray drivePath(const QByteArray &mountPoint);

// The absolute items of an existing folder: through the computer, the drive holding it
// (the longest mount path that starts it) and its folders.
std::optional<std::vector<Item>> itemsOfPath(const QByteArray &path);

} // namespace shell::location
