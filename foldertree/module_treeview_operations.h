#pragma once

#include "foldertree/module_folder.h"
#include "foldertree/module_idl_operations.h"
#include "platform/win/treeview.h"

#include <QString>

#include <optional>
#include <vector>

// Filling the tree: one root node for a folder, then the subfolders of a node the first time
// it is about to expand (started by the expanding notification, module_subclass.h). Every node
// gets a record in colTVItems under the key of its item parameter.
namespace Module_Treeview_Operations {

using shell::ItemList;
using win::HTREEITEM;

// Empties the tree, then adds the root node of `rootList` (null counts as the desktop), selects
// and expands it. Gives the root's handle, 0 when none was made. The list stays the caller's.
HTREEITEM FillRoot(ItemList rootList);

// One folder about to get its node: its lists, owned until its record takes them, and its
// name in its parent folder.
struct FolderChild {
    Module_IDL_Operations::OwnedIDL absolute;
    Module_IDL_Operations::OwnedIDL relative;
    QString name;
};

// Adds the node of one folder (as the last root node when `parentNode` is none, else as its last
// child), with its icons, expand button and shared overlay, and its record, which takes the
// child's lists (they are released with the child when no record keeps them). Gives the new
// item's handle.
HTREEITEM InsertFolderNode(const std::optional<win::Node> &parentNode, const Module_Folder::FolderPtr &folder,
                           FolderChild &&child, HTREEITEM parentHandle, HTREEITEM previousHandle);

// Adds the subfolders of the folder `absoluteList` under its item, in the folder's own order,
// leaving out hidden ones (names starting with a dot) as file choosers do; a folder without
// any loses its expand button. The list stays the caller's.
void ExpandFolder(ItemList absoluteList, HTREEITEM handle, const std::optional<win::Node> &node);

// Adds, as the last child of `node` (the item `handle`, the folder `absoluteList`), the hidden
// subfolder whose path is `path` (spelled exactly, else differing only by case): expansions
// leave hidden folders out, and a path that names one still reaches it. Gives the new item's
// handle; 0 when the folder holds no such hidden subfolder.
HTREEITEM InsertHiddenFolder(ItemList absoluteList, HTREEITEM handle, const win::Node &node, const QString &path);

// Puts the children of `folder` in the folder's order (its CompareIDs).
void SortFolderChildren(const Module_Folder::FolderPtr &folder, std::vector<FolderChild> &children);

// Removes the whole tree; every record goes through its item's delete notification.
void ClearTree();

// The item's parameter; 0 when the tree refuses.
win::LPARAM GetItemParam(HTREEITEM handle);

win::LRESULT SetTreeImageList(win::LPARAM imageList, win::WPARAM which);

} // namespace Module_Treeview_Operations
