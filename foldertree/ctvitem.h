#pragma once

#include "platform/shell/shelltypes.h"
#include "platform/win/treeviewwindow.h"

#include <QString>

// The record kept for each node of the tree. It owns its two lists but releases nothing
// itself: the item's delete notification releases them (module_subclass.h).
class cTVItem {
public:
    shell::ItemList pidlFQ = nullptr;  // absolute list of the node's folder
    shell::ItemList pidlRel = nullptr; // one-item list relative to the parent folder
    QString Path;                      // file-system path; empty for a virtual folder
    win::LPARAM lParam = 0;            // the item's parameter in the tree view
    win::HTREEITEM hNode = 0;          // the item's handle
};
