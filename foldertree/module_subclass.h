#pragma once

#include "platform/win/treeview.h"

#include <optional>

// The control's procedure in front of the tree view window's own: it keeps the system image
// list in place, releases each node's record when its item is deleted, loads a node's
// subfolders when it is about to expand for the first time, and removes itself when the window
// is destroyed. The window property "OldProc" holds the previous procedure while the window is
// subclassed.
namespace Module_Subclass {

using namespace win;

// Installs `procedure` once: nothing when the window is already subclassed.
void SubclassWindow(HWND window, WNDPROC procedure);
// Puts the previous procedure back and removes "OldProc"; nothing when not subclassed.
void UnsubclassWindow(HWND window);

LRESULT TreeViewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Handles the delete and expanding notifications; always 0.
LRESULT OnTreeNotify(HWND window, LPARAM record);

// The tree view control's node of an item parameter; none for 0 or an unknown parameter.
std::optional<Node> NodeFromParam(LPARAM lParam);

} // namespace Module_Subclass
