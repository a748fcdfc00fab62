#pragma once

#include "platform/win/window.h"

#include <QPoint>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

class QTreeView;
class QWidget;

// The tree view window: a tree of items driven by the tree view messages, drawn with a Qt tree
// view (expand buttons, icons of its image list, the open icon of the selected item, overlay
// image 1 as a small emblem).
//
// Notifications: before an item expands or collapses, by code or by the user and before the
// view shows it, the window sends TVN_ITEMEXPANDINGA; for every item of a removed subtree,
// children first, TVN_DELETEITEMA. Both go to the window's own procedure as OCM_NOTIFY (the
// container's reflection of WM_NOTIFY), so a procedure put in front of the window's (a
// subclass) sees them before the window's owner does; the window's own procedure then hands
// them to the owner's handler (setOwnNotify).
namespace win {

using HTREEITEM = std::uintptr_t;
constexpr HTREEITEM TVI_ROOT = 0;

// Messages.
constexpr UINT TVM_EXPAND = 0x1102;
constexpr UINT TVM_GETITEMRECT = 0x1104;
constexpr UINT TVM_GETCOUNT = 0x1105;
constexpr UINT TVM_SETIMAGELIST = 0x1109;
constexpr UINT TVM_GETNEXTITEM = 0x110A;
constexpr UINT TVM_SELECTITEM = 0x110B;
constexpr UINT TVM_GETITEMA = 0x110C;
constexpr UINT TVM_SETITEMA = 0x110D;
constexpr UINT TVM_SORTCHILDRENCB = 0x1115;
constexpr UINT TVM_ENSUREVISIBLE = 0x1114;

// TVM_GETNEXTITEM
constexpr WPARAM TVGN_ROOT = 0x0;
constexpr WPARAM TVGN_NEXT = 0x1;
constexpr WPARAM TVGN_PREVIOUS = 0x2;
constexpr WPARAM TVGN_PARENT = 0x3;
constexpr WPARAM TVGN_CHILD = 0x4;
constexpr WPARAM TVGN_CARET = 0x9;

// TVM_EXPAND
constexpr WPARAM TVE_COLLAPSE = 0x1;
constexpr WPARAM TVE_EXPAND = 0x2;

// TVM_SETIMAGELIST
constexpr WPARAM TVSIL_NORMAL = 0;

// TVITEMA masks and states.
constexpr UINT TVIF_TEXT = 0x1;
constexpr UINT TVIF_IMAGE = 0x2;
constexpr UINT TVIF_PARAM = 0x4;
constexpr UINT TVIF_STATE = 0x8;
constexpr UINT TVIF_HANDLE = 0x10;
constexpr UINT TVIF_SELECTEDIMAGE = 0x20;
constexpr UINT TVIF_CHILDREN = 0x40;
constexpr UINT TVIS_SELECTED = 0x2;
constexpr UINT TVIS_EXPANDED = 0x20;
constexpr UINT TVIS_OVERLAYMASK = 0x0F00;
constexpr UINT INDEXTOOVERLAYMASK(UINT index) { return index << 8; }

// Notification codes.
constexpr int TVN_ITEMEXPANDINGA = -405;
constexpr int TVN_DELETEITEMA = -409;

struct TVITEMA {
    UINT mask = 0;
    HTREEITEM hItem = 0;
    UINT state = 0;
    UINT stateMask = 0;
    char *pszText = nullptr;
    int cchTextMax = 0;
    int iImage = 0;
    int iSelectedImage = 0;
    int cChildren = 0;
    LPARAM lParam = 0;
};

struct RECT {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// TVM_GETITEMRECT's lParam: the item in, its rectangle out (pixels of the window's client
// area). wParam nonzero asks for the rectangle of the text only.
struct ItemRect {
    HTREEITEM item = 0;
    RECT rect;
};

using PFNTVCOMPARE = int (*)(LPARAM first, LPARAM second, LPARAM sortParameter);

// TVM_SORTCHILDRENCB's lParam.
struct TVSORTCB {
    HTREEITEM hParent = 0;
    PFNTVCOMPARE lpfnCompare = nullptr;
    LPARAM lParam = 0;
};

struct NMHDR {
    HWND hwndFrom = 0;
    std::uintptr_t idFrom = 0;
    int code = 0;
};

struct NMTREEVIEWA {
    NMHDR hdr;
    UINT action = 0;
    TVITEMA itemOld;
    TVITEMA itemNew;
    QPoint ptDrag;
};

class TreeViewWindow {
public:
    explicit TreeViewWindow(QWidget *parent);
    ~TreeViewWindow(); // destroys the window (WM_DESTROY), then the items, without notifications
    TreeViewWindow(const TreeViewWindow &) = delete;
    TreeViewWindow &operator=(const TreeViewWindow &) = delete;

    HWND hwnd() const { return m_hwnd; }
    QTreeView *view() const;

    // The owner's handling of the notifications, after the window's procedure chain.
    void setOwnNotify(std::function<void(const NMTREEVIEWA &)> handler) { m_ownNotify = std::move(handler); }
    // The owner hears of clicks and selection changes made by the user.
    void setClicked(std::function<void(HTREEITEM)> handler) { m_clicked = std::move(handler); }

    // Operations the owning control uses directly.
    HTREEITEM insertItem(HTREEITEM parent, const QString &text, LPARAM lParam); // as the last child
    void deleteItem(HTREEITEM item); // with its subtree, one notification per item
    void deleteAll();
    bool expand(HTREEITEM item, WPARAM action); // TVE_EXPAND or TVE_COLLAPSE
    bool isExpanded(HTREEITEM item) const;
    void select(HTREEITEM item); // 0 selects nothing
    HTREEITEM selected() const { return m_selected; }
    void ensureVisible(HTREEITEM item);
    bool exists(HTREEITEM item) const;
    HTREEITEM parentOf(HTREEITEM item) const;
    LPARAM paramOf(HTREEITEM item) const;
    QString text(HTREEITEM item) const;
    void setText(HTREEITEM item, const QString &text);
    // The item at a point of the window's client area; 0 for none.
    HTREEITEM hitTest(const QPoint &point) const;
    std::size_t count() const { return m_items.size() - 1; }

private:
    class Model;
    class View;
    struct Item {
        HTREEITEM parent = 0;
        std::vector<HTREEITEM> children;
        int row = 0;
        QString text;
        LPARAM lParam = 0;
        int image = 0;
        int selectedImage = 0;
        int cChildren = 0;
        UINT overlay = 0;
        bool expanded = false;
    };

    static LRESULT windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    bool getItem(TVITEMA &item) const;
    bool setItem(const TVITEMA &item);
    bool itemRect(ItemRect &rect, bool textOnly) const;
    HTREEITEM nextItem(WPARAM flag, HTREEITEM item) const;
    bool sortChildren(const TVSORTCB &sort);
    LPARAM setImageList(LPARAM list);
    void notify(int code, UINT action, HTREEITEM oldItem, HTREEITEM newItem);
    void collectSubtree(HTREEITEM item, std::vector<HTREEITEM> &order) const;
    void viewExpanded(HTREEITEM item, bool expanded);
    const Item *find(HTREEITEM item) const;
    Item *find(HTREEITEM item);

    std::unique_ptr<Model> m_model;
    void setRedraw(bool on);

    QPointer<QTreeView> m_view; // gone first when the parent widget is destroyed before the window
    HWND m_hwnd = 0;
    std::unordered_map<HTREEITEM, Item> m_items; // 0: the invisible top of the tree
    HTREEITEM m_nextHandle = 1;
    HTREEITEM m_selected = 0;
    LPARAM m_imageList = 0;
    bool m_changingView = false; // the window itself is expanding or selecting in the view
    std::function<void(const NMTREEVIEWA &)> m_ownNotify;
    std::function<void(HTREEITEM)> m_clicked;
};

} // namespace win
