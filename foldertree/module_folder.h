#pragma once

#include "platform/shell/imagelist.h"
#include "platform/shell/malloc.h"
#include "platform/shell/shellfolder.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

// Folders, names, paths and icons of the namespace, as the folder tree uses them. Shell
// failures are absorbed here: a folder that cannot be bound is the desktop, a missing name or
// path is empty text, a missing icon is index 0.
namespace Module_Folder {

using shell::ItemList;
using FolderPtr = std::shared_ptr<shell::IShellFolder>;

// The shell allocator and the desktop folder, each fetched on first use by the calling thread
// and then kept for that thread's life.
shell::IMalloc *GetMalloc();
FolderPtr GetDesktopFolder();

// A new absolute list of a special folder (a TypeRoot value); null when the shell has none.
ItemList GetSpecialFolderIDL(shell::WindowHandle owner, int folder);

// The folder of `list` below `parent`; the desktop folder when binding fails in any way
// (binding the desktop to the empty list therefore gives the desktop).
FolderPtr BindToFolder(const FolderPtr &parent, ItemList list);

// The folder holding the list's last item; null when there is no parent list (see GetParentIDL).
FolderPtr GetParentFolder(ItemList list, bool allowEmpty);

// The item's name in `folder`; empty text when the folder cannot name it.
QString GetDisplayName(const FolderPtr &folder, ItemList item, std::uint32_t flags);

// The file-system path of an absolute list; empty text for a virtual folder or on failure.
QString GetPathFromIDL(ItemList list);

// The paths of the computer's entries (its drives and the person's folders listed beside them)
// that hold `path`, the deepest first: "/home/anne/Images" before "/home/anne" before "/".
// Each is spelled as its node's record spells it (a drive's path ends with its separator).
QStringList GetComputerEntriesHolding(const QString &path);

// SHGetFileInfoA for a path (flags as given) or an absolute list (SHGFI_PIDL added).
std::uintptr_t GetFileInfo(const QString &path, std::uint32_t flags, shell::SHFILEINFO &info);
std::uintptr_t GetFileInfo(ItemList list, std::uint32_t flags, shell::SHFILEINFO &info);

// The index of the icon in the system image list; 0 when there is none.
int GetIconIndex(const QString &path, std::uint32_t flags);
int GetIconIndex(ItemList list, std::uint32_t flags);

// The system image list of the size in `flags` (SHGFI_SMALLICON for small icons).
shell::ImageList *GetSystemImageList(std::uint32_t flags);

} // namespace Module_Folder
