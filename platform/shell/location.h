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
// the person's home and pictures folders, as listed by the computer beside the drives, their
// path; the computer, the network, and the desktop's documents and home folder carry no name.
namespace shell::location {

enum class Kind : std::uint8_t { Desktop = 0, Computer, Network, Documents, Home, Drive, Folder, HomeDrive, PicturesDrive };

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
// The same from the desktop for items read in place: a deep list's names are not copied.
std::optional<Location> resolve(const QVarLengthArray<ItemView, 4> &items);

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

// The items the computer lists, in its order: the person's home folder and pictures folder
// (each when it is a folder, the home folder unless it is "/"), then the drives. Every part of
// the namespace that needs the computer's entries (its listing, a path's items, an icon) takes
// them from here.
std::vector<Item> computerItems();

// Where a computer's item leads, its path as SHGetPathFromIDListA spells it (a drive's ends
// with its separator).
QByteArray entryPath(const Item &item);

// The absolute items of an existing folder: through the computer, the entry of the computer
// holding it (the one with the longest path that starts it: the pictures folder rather than
// the home folder, the home folder rather than "/") and its folders.
std::optional<std::vector<Item>> itemsOfPath(const QByteArray &path);

} // namespace shell::location
