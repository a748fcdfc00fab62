/*
 * Exercises window handles, window procedures and the tree view of a layer that offers Win32 calls
 * over Qt widgets. The procedures defined here replace a window's own, or stand in front of it,
 * and note what they receive in globals, since a plain function pointer carries no state. Tests
 * send messages or act on nodes, then read those notes. The globals outlive a test, so they are
 * cleared or set again before use. In the tree tests, watchingProc sees a notification before the
 * tree's procedure does and may add a node in mid-expansion.
 */
#include "platform/toolkit/error.h"
#include "platform/win/treeview.h"
#include "platform/win/window.h"

#include <QCoreApplication>
#include <QTest>
#include <QTreeView>
#include <QWidget>
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

using namespace win;

namespace {

// What the test procedures saw, in order.
std::vector<UINT> g_seen;

// Answering lParam + 1 shows that this procedure replied: 4 gives 5, whereas a window that is gone
// or a procedure that throws gives 0.
LRESULT recordingProc(HWND, UINT message, WPARAM, LPARAM lParam)
{
    g_seen.push_back(message);
    return lParam + 1;
}

LRESULT failingProc(HWND, UINT, WPARAM, LPARAM)
{
    throw std::runtime_error("panne");
}

// Forwards to the procedure stored in the window's "Avant" property, which must be set before a
// message arrives. The added 1000 tells its notes from those of the next procedure, and the factor
// 10 proves that the result travelled back through it.
LRESULT passOnProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    g_seen.push_back(message + 1000);
    const auto previous = reinterpret_cast<WNDPROC>(GetPropA(window, "Avant"));
    return CallWindowProcA(previous, window, message, wParam, lParam) * 10;
}

TEST(Window, HandlesParentsAndProperties)
{
    QWidget top;
    // Owned by top but deleted by hand below; Qt then takes it off its parent's list, so it is not
    // deleted twice.
    auto *child = new QWidget(&top);
    const HWND topHandle = handleOf(&top);
    const HWND childHandle = handleOf(child);
    EXPECT_NE(topHandle, 0u);
    EXPECT_EQ(handleOf(child), childHandle) << "one handle per widget";
    EXPECT_EQ(GetParent(childHandle), topHandle);
    EXPECT_EQ(GetParent(topHandle), 0u);
    EXPECT_EQ(widgetOf(childHandle), child);

    // A property that was not set reads as 0, so the test stores a value other than 0.
    EXPECT_EQ(GetPropA(childHandle, "Nom"), 0);
    EXPECT_TRUE(SetPropA(childHandle, "Nom", 42));
    EXPECT_EQ(GetPropA(childHandle, "Nom"), 42);
    // Removing hands back the old value; a second removal finds nothing and gives 0.
    EXPECT_EQ(RemovePropA(childHandle, "Nom"), 42);
    EXPECT_EQ(GetPropA(childHandle, "Nom"), 0);
    EXPECT_EQ(RemovePropA(childHandle, "Nom"), 0);

    // A window that is gone is no window, and its handle never names another one.
    delete child;
    EXPECT_FALSE(IsWindow(childHandle));
    EXPECT_FALSE(SetPropA(childHandle, "Nom", 1));
    EXPECT_EQ(SendMessageA(childHandle, 0x400, 0, 0), 0);
    QWidget other;
    EXPECT_NE(handleOf(&other), childHandle);
}

TEST(Window, ProcedureReplacedAndChained)
{
    QWidget widget;
    const HWND window = createWindow(&widget, &recordingProc);
    // Drops whatever the creation of the window may have sent, so that only the messages below
    // count.
    g_seen.clear();
    EXPECT_EQ(SendMessageA(window, 0x400, 0, 4), 5);

    const LONG_PTR previous = SetWindowLongA(window, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&passOnProc));
    EXPECT_EQ(previous, reinterpret_cast<LONG_PTR>(&recordingProc));
    // No message may come between the replacement and this line, because passOnProc calls whatever
    // address it finds here.
    SetPropA(window, "Avant", previous);
    // recordingProc answers 4 + 1 = 5 and passOnProc turns it into 50. The front procedure notes
    // the message first, hence 0x401 + 1000 before 0x401.
    EXPECT_EQ(SendMessageA(window, 0x401, 0, 4), 50);
    EXPECT_EQ(g_seen, (std::vector<UINT>{0x400, 0x401 + 1000, 0x401}));

    EXPECT_EQ(SetWindowLongA(window, GWL_WNDPROC, 0), 0) << "a null procedure is refused";
    EXPECT_EQ(SetWindowLongA(window, -16, previous), 0) << "only the procedure can be set";
    // Neither refused call changed the procedure in place.
    EXPECT_EQ(GetWindowLongA(window, GWL_WNDPROC), reinterpret_cast<LONG_PTR>(&passOnProc));

    // A failing procedure ends its message only.
    SetWindowLongA(window, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&failingProc));
    // The exception stops inside SendMessageA, which answers 0 instead of letting it reach the
    // caller.
    EXPECT_EQ(SendMessageA(window, 0x402, 0, 0), 0);
    EXPECT_TRUE(IsWindow(window));

    // failingProc notes nothing, so recordingProc goes back in to witness the destruction.
    SetWindowLongA(window, GWL_WNDPROC, previous);
    g_seen.clear();
    DestroyWindow(window);
    EXPECT_EQ(g_seen, (std::vector<UINT>{WM_DESTROY}));
    EXPECT_FALSE(IsWindow(window));
}

// ---- The tree view window ------------------------------------------------------------------

struct Notification {
    int code;
    UINT action;
    HTREEITEM item;
    LPARAM lParam;
};
std::vector<Notification> g_notifications;
// The tree's own procedure, saved by SetUp() so that watchingProc can forward to it.
WNDPROC g_treeProc = nullptr;
// The item that receives a child when it expands; 0 means none.
HTREEITEM g_loadUnder = 0;
TreeView *g_tree = nullptr;

// Stands in front of the tree's procedure as a subclass would; loads one child under
// g_loadUnder while it is expanding.
LRESULT watchingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == OCM_NOTIFY) {
        const auto &record = *reinterpret_cast<const NMTREEVIEWA *>(lParam);
        // A deletion describes its item in itemOld, the other notifications in itemNew.
        const TVITEMA &item = record.hdr.code == TVN_DELETEITEMA ? record.itemOld : record.itemNew;
        g_notifications.push_back({record.hdr.code, record.action, item.hItem, item.lParam});
        // The search for a first child keeps a second expansion from loading again. The message it
        // sends passes through this procedure too, but is not OCM_NOTIFY and goes straight on.
        if (record.hdr.code == TVN_ITEMEXPANDINGA && item.hItem == g_loadUnder &&
            SendMessageA(window, TVM_GETNEXTITEM, TVGN_CHILD, LPARAM(item.hItem)) == 0)
            g_tree->add(*g_tree->nodeFromParam(item.lParam), TreeView::tvwChild, QStringLiteral("chargé"));
    }
    // Forwarded last, so a child added above is already there when the tree's procedure handles
    // the expansion.
    return CallWindowProcA(g_treeProc, window, message, wParam, lParam);
}

class TreeViewTest : public ::testing::Test {
protected:
    // Returns the number of the error thrown by reading the node's text, or 0 if the node can
    // still be read.
    static int errorOfRemoved(const Node &node)
    {
        try {
            node.text();
        } catch (const tk::Error &error) {
            return error.number();
        }
        return 0;
    }

    void SetUp() override
    {
        host.resize(300, 300);
        g_tree = &tree;
        tree.widget()->setGeometry(0, 0, 300, 300);
        // SetWindowLongA returns the procedure it replaces. Without it watchingProc would have
        // nowhere to forward messages, and the tree would stop answering.
        g_treeProc = reinterpret_cast<WNDPROC>(
            SetWindowLongA(tree.hWnd(), GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&watchingProc)));
        g_notifications.clear();
        g_loadUnder = 0;
    }
    void TearDown() override { g_tree = nullptr; }

    // Item 0 suits the flags that start from no item, such as TVGN_ROOT.
    HTREEITEM next(WPARAM flag, HTREEITEM item = 0)
    {
        return HTREEITEM(SendMessageA(tree.hWnd(), TVM_GETNEXTITEM, flag, LPARAM(item)));
    }

    // Must stay ahead of tree, which takes its address when built and has to be destroyed first.
    QWidget host;
    TreeView tree{&host};
};

TEST_F(TreeViewTest, NodeCollectionIndexesAndParameters)
{
    Node a = tree.add(QStringLiteral("a"));
    Node b = tree.add(a, TreeView::tvwChild, QStringLiteral("b"));
    Node c = tree.add(a, TreeView::tvwChild, QStringLiteral("c"));
    Node d = tree.add(QStringLiteral("d"));
    EXPECT_EQ(tree.count(), 4);
    // Indexes count from 1 in the order of adding, whatever the level: a is 1, b 2, c 3 and d 4.
    EXPECT_EQ(c.index(), 3);
    EXPECT_EQ(*c.parent(), a);
    EXPECT_FALSE(a.parent());
    EXPECT_EQ(c.root(), a);
    EXPECT_EQ(next(TVGN_ROOT), a.handle());
    EXPECT_EQ(next(TVGN_CHILD, a.handle()), b.handle());
    EXPECT_EQ(next(TVGN_NEXT, b.handle()), c.handle());
    // TVGN_NEXT stays among siblings, so a is followed by d and not by its child b.
    EXPECT_EQ(next(TVGN_NEXT, a.handle()), d.handle());
    EXPECT_EQ(next(TVGN_NEXT, d.handle()), 0u);

    // Parameters are ids from 1, the node is found by them, and they are never given twice.
    std::vector<LPARAM> params;
    for (const Node &node : {a, b, c, d}) {
        TVITEMA item;
        item.mask = TVIF_PARAM;
        item.hItem = node.handle();
        ASSERT_TRUE(SendMessageA(tree.hWnd(), TVM_GETITEMA, 0, LPARAM(&item)));
        EXPECT_GT(item.lParam, 0);
        EXPECT_EQ(*tree.nodeFromParam(item.lParam), node);
        params.push_back(item.lParam);
    }
    EXPECT_FALSE(tree.nodeFromParam(0));

    // Sorting renumbers nothing; removing renumbers what was added after.
    TVSORTCB sort;
    sort.hParent = a.handle();
    // Larger parameters come first. Since c was added after b and has the larger id, the order
    // under a turns from b, c to c, b.
    sort.lpfnCompare = [](LPARAM x, LPARAM y, LPARAM) { return x > y ? -1 : x < y ? 1 : 0; };
    ASSERT_TRUE(SendMessageA(tree.hWnd(), TVM_SORTCHILDRENCB, 0, LPARAM(&sort)));
    EXPECT_EQ(next(TVGN_CHILD, a.handle()), c.handle());
    EXPECT_EQ(c.index(), 3);

    g_notifications.clear();
    // Index 1 is a, which takes b and c with it. Only d remains, and its index falls from 4 to 1.
    tree.remove(1);
    EXPECT_EQ(tree.count(), 1);
    EXPECT_EQ(d.index(), 1);
    EXPECT_FALSE(tree.nodeFromParam(params[0]));
    // One delete notification per item, children first.
    ASSERT_EQ(g_notifications.size(), 3u);
    // c comes before b because the deletion follows the sorted order; the parent comes last.
    EXPECT_EQ(g_notifications[0].item, c.handle());
    EXPECT_EQ(g_notifications[1].item, b.handle());
    EXPECT_EQ(g_notifications[2].item, a.handle());
    for (const Notification &n : g_notifications)
        EXPECT_EQ(n.code, TVN_DELETEITEMA);
    // The Node object outlives its item, and using it throws an error with this number.
    EXPECT_EQ(errorOfRemoved(b), 35605);

    Node e = tree.add(QStringLiteral("e"));
    TVITEMA item;
    item.mask = TVIF_PARAM;
    item.hItem = e.handle();
    SendMessageA(tree.hWnd(), TVM_GETITEMA, 0, LPARAM(&item));
    // params.back() belongs to d, the last id given before the removal. Indexes are used again,
    // ids are not.
    EXPECT_GT(item.lParam, params.back());
}

TEST_F(TreeViewTest, ExpandingIsNotifiedBeforeEveryExpandOrCollapse)
{
    Node a = tree.add(QStringLiteral("a"));
    TVITEMA children;
    children.mask = TVIF_CHILDREN;
    children.hItem = a.handle();
    // Declares children that do not exist yet. Without this the item could not expand and would
    // have no chance to load them, as b shows at the end.
    children.cChildren = 1;
    SendMessageA(tree.hWnd(), TVM_SETITEMA, 0, LPARAM(&children));
    g_loadUnder = a.handle();

    a.setExpanded(true);
    ASSERT_EQ(g_notifications.size(), 1u);
    EXPECT_EQ(g_notifications[0].code, TVN_ITEMEXPANDINGA);
    EXPECT_EQ(g_notifications[0].action, TVE_EXPAND);
    EXPECT_TRUE(a.expanded());
    // The Qt view must agree with the node, not just the node's own state.
    EXPECT_TRUE(tree.window().view()->isExpanded(tree.window().view()->model()->index(0, 0)));
    EXPECT_EQ(tree.count(), 2) << "the child loaded by the notification";

    a.setExpanded(false);
    ASSERT_EQ(g_notifications.size(), 2u);
    EXPECT_EQ(g_notifications[1].action, TVE_COLLAPSE);
    a.setExpanded(false);
    EXPECT_EQ(g_notifications.size(), 2u) << "nothing to collapse";

    // The user opens it from the keyboard: the same notification.
    host.show();
    QTreeView &view = *tree.window().view();
    // The Right key acts on the view's current item, so a has to be selected first.
    a.setSelected(true);
    QTest::keyClick(&view, Qt::Key_Right);
    ASSERT_EQ(g_notifications.size(), 3u);
    EXPECT_EQ(g_notifications[2].action, TVE_EXPAND);
    EXPECT_TRUE(a.expanded());
    // a kept its child when it was collapsed, so watchingProc found one and added nothing.
    EXPECT_EQ(tree.count(), 2) << "loaded once";

    // An item without children or button does not expand and is not notified.
    Node b = tree.add(QStringLiteral("b"));
    b.setExpanded(true);
    EXPECT_EQ(g_notifications.size(), 3u);
    EXPECT_FALSE(b.expanded());
}

// While redrawing is held the column keeps its width whatever is added; let go, it fits the
// widest name at once.
TEST_F(TreeViewTest, HeldRedrawingFitsTheColumnOnceAtTheEnd)
{
    host.show();
    Node a = tree.add(QStringLiteral("a"));
    // Lets pending layout finish, so that the width taken next is a settled one.
    QCoreApplication::processEvents();
    QTreeView &view = *tree.window().view();
    const int narrow = view.columnWidth(0);

    SendMessageA(tree.hWnd(), WM_SETREDRAW, 0, 0);
    tree.add(a, TreeView::tvwChild, QStringLiteral("un dossier au nom bien plus long que la colonne"));
    // Opens a so that the long name is among the rows shown.
    a.setExpanded(true);
    // Gives any delayed column fitting its chance to run; otherwise the equal width below would
    // prove little.
    QCoreApplication::processEvents();
    EXPECT_EQ(view.columnWidth(0), narrow);

    SendMessageA(tree.hWnd(), WM_SETREDRAW, 1, 0);
    // Checked without processing events first: the column must be fitted before the message
    // returns.
    EXPECT_GT(view.columnWidth(0), narrow);
}

TEST_F(TreeViewTest, ItemFieldsAndRectangles)
{
    Node a = tree.add(QStringLiteral("dossier"));
    TVITEMA set;
    // The mask names the fields that the message reads, and stateMask below names the bits of the
    // state.
    set.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_STATE | TVIF_HANDLE;
    set.hItem = a.handle();
    set.iImage = 3;
    set.iSelectedImage = 4;
    set.stateMask = TVIS_OVERLAYMASK;
    set.state = INDEXTOOVERLAYMASK(1);
    ASSERT_TRUE(SendMessageA(tree.hWnd(), TVM_SETITEMA, 0, LPARAM(&set)));

    char text[4] = {};
    TVITEMA get;
    get.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_STATE | TVIF_TEXT;
    get.hItem = a.handle();
    get.stateMask = TVIS_OVERLAYMASK;
    get.pszText = text;
    // The size counts the final NUL, so 4 bytes hold three letters of "dossier".
    get.cchTextMax = sizeof text;
    ASSERT_TRUE(SendMessageA(tree.hWnd(), TVM_GETITEMA, 0, LPARAM(&get)));
    EXPECT_EQ(get.iImage, 3);
    EXPECT_EQ(get.iSelectedImage, 4);
    EXPECT_EQ(get.state, INDEXTOOVERLAYMASK(1));
    EXPECT_STREQ(text, "dos") << "cut to the buffer, NUL included";

    TVITEMA unknown;
    // No item has this handle, so the request fails with 0.
    unknown.hItem = 9999;
    EXPECT_EQ(SendMessageA(tree.hWnd(), TVM_GETITEMA, 0, LPARAM(&unknown)), 0);

    host.show();
    ItemRect whole;
    whole.item = a.handle();
    // Copied before any request, so it carries the item handle and an unfilled rectangle.
    ItemRect textOnly = whole;
    ASSERT_TRUE(SendMessageA(tree.hWnd(), TVM_GETITEMRECT, 0, LPARAM(&whole)));
    ASSERT_TRUE(SendMessageA(tree.hWnd(), TVM_GETITEMRECT, 1, LPARAM(&textOnly)));
    EXPECT_LE(textOnly.rect.right, whole.rect.right);
    EXPECT_GT(textOnly.rect.right, textOnly.rect.left);
    // HitTest takes twips while rectangles are in pixels, hence the factor 15. One pixel inward
    // keeps the point off the edge of the text.
    EXPECT_EQ(tree.HitTest((textOnly.rect.left + 1) * 15.0, (textOnly.rect.top + 1) * 15.0), a);
    // Row 290 of a 300 pixel view lies far below the single item.
    EXPECT_FALSE(tree.HitTest(10 * 15.0, 290 * 15.0));

    // A child of a collapsed item has no rectangle.
    Node hidden = tree.add(a, TreeView::tvwChild, QStringLiteral("caché"));
    ItemRect none;
    none.item = hidden.handle();
    // a has not been expanded, so its child has no row on screen and the request gives 0.
    EXPECT_EQ(SendMessageA(tree.hWnd(), TVM_GETITEMRECT, 1, LPARAM(&none)), 0);
}

} // namespace
