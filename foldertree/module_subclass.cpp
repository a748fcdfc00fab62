/*
 * Puts a procedure in front of the tree view's own and keeps the replaced one in a window
 * property, which also marks the window as subclassed. TreeViewProc swallows image list changes,
 * hands reflected notifications to OnTreeNotify and forwards the rest. OnTreeNotify keeps
 * colTVItems in step with the items: a deleted item's record goes with its lists, and an empty
 * level is filled before it opens.
 */
#include "foldertree/module_subclass.h"

#include "foldertree/module_declaration.h"
#include "foldertree/module_folder.h"
#include "foldertree/module_treeview_operations.h"

#include <exception>

namespace Module_Subclass {

using namespace Module_Declaration;

namespace {
constexpr const char *OldProc = "OldProc";
}

void SubclassWindow(HWND window, WNDPROC procedure)
{
    // A second install would store the procedure as its own predecessor, and forwarding would then
    // recurse without end.
    if (GetPropA(window, OldProc) != 0)
        return;
    const LONG_PTR previous = SetWindowLongA(window, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(procedure));
    SetPropA(window, OldProc, previous);
}

void UnsubclassWindow(HWND window)
{
    const LONG_PTR previous = GetPropA(window, OldProc);
    if (previous == 0)
        return;
    SetWindowLongA(window, GWL_WNDPROC, previous);
    RemovePropA(window, OldProc);
}

LRESULT TreeViewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    const auto previous = reinterpret_cast<WNDPROC>(GetPropA(window, OldProc));
    switch (message) {
    case WM_DESTROY:
        // The value read before the switch still serves the call below, so the previous procedure
        // gets WM_DESTROY too.
        SetWindowLongA(window, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
        break;
    // The control therefore sets its list before SubclassWindow and clears it after
    // UnsubclassWindow.
    case TVM_SETIMAGELIST:
        return 0;
    case OCM_NOTIFY:
        if (const LRESULT handled = OnTreeNotify(window, lParam))
            return handled;
        break;
    default:
        break;
    }
    return CallWindowProcA(previous, window, message, wParam, lParam);
}

LRESULT OnTreeNotify(HWND window, LPARAM record)
{
    // The notification belongs to the tree of the window that sent it, whichever control the
    // library was working for.
    win::TreeView *tree = treeOfWindow(window);
    if (!record || !tree)
        return 0;
    const CurrentTree current(*tree);
    const NMTREEVIEWA notification = *reinterpret_cast<const NMTREEVIEWA *>(record);
    switch (notification.hdr.code) {
    case TVN_DELETEITEMA: {
        const QString key = keyOf(notification.itemOld.lParam);
        if (cTVItem *item = colTVItems().Item(key)) {
            // The record took these lists over in InsertFolderNode, so they are freed here, before
            // Remove drops their addresses.
            shell::IMalloc *allocator = Module_Folder::GetMalloc();
            allocator->Free(item->pidlRel);
            allocator->Free(item->pidlFQ);
            colTVItems().Remove(key);
        }
        break;
    }
    case TVN_ITEMEXPANDINGA:
        // An item that already has children is left alone, so reopening a loaded level does not
        // read its folder again.
        if (SendMessageA(window, TVM_GETNEXTITEM, TVGN_CHILD, LPARAM(notification.itemNew.hItem)) == 0) {
            if (cTVItem *item = colTVItems().Item(keyOf(notification.itemNew.lParam))) {
                // A level that fails to fill keeps what it holds; the window's message handling
                // is no place for the failure to go.
                try {
                    Module_Treeview_Operations::ExpandFolder(item->pidlFQ, notification.itemNew.hItem,
                                                             NodeFromParam(notification.itemNew.lParam));
                } catch (const std::exception &) {
                }
            }
        }
        break;
    default:
        break;
    }
    return 0;
}

std::optional<Node> NodeFromParam(LPARAM lParam)
{
    if (lParam == 0 || !objTreeView())
        return std::nullopt;
    return objTreeView()->nodeFromParam(lParam);
}

} // namespace Module_Subclass
