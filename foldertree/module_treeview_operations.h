#pragma once

#include "foldertree/module_folder.h"
#include "platform/win/treeview.h"

#include <optional>

// Filling the tree: one root node for a folder, then the subfolders of a node the first time
// it is about to expand (started by the expanding notification, module_subclass.h). Every node
// gets a record in colTVItems under the key of its item parameter.
namespace Module_Treeview_Operations {

using shell::ItemList;
using win::HTREEITEM;

// Empties the tree, then adds the root node of `rootList` (null counts as the desktop), selects
// and expands it. Gives the root's handle, 0 when none was made. The list stays the caller's.
HTREEITEM FillRoot(ItemList rootList);

// Adds the node of one folder (as the last root node when `parentNode` is none, else as its last
// child), with its icons, expand button and shared overlay, and its record. The lists stay the
// caller's. Gives the new item's handle.
HTREEITEM InsertFolderNode(const std::optional<win::Node> &parentNode, const Module_Folder::FolderPtr &folder,
                           ItemList absoluteList, ItemList relativeList, HTREEITEM parentHandle,
                           HTREEITEM previousHandle);

// Adds the subfolders of the folder `absoluteList` under its item, in the folder's own order;
// a folder without any loses its expand button.
void ExpandFolder(ItemList absoluteList, HTREEITEM handle, const std::optional<win::Node> &node);

// The folder's order of the two items' records (the folder is borrowed through `folder`).
int CompareFolderItems(win::LPARAM lParam1, win::LPARAM lParam2, win::LPARAM folder);

// Removes the whole tree; every record goes through its item's delete notification.
void ClearTree();

// The item's parameter; 0 when the tree refuses.
win::LPARAM GetItemParam(HTREEITEM handle);

win::LRESULT SetTreeImageList(win::LPARAM imageList, win::WPARAM which);

} // namespace Module_Treeview_Operations
