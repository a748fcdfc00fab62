#pragma once

#include "platform/win/treeviewwindow.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

class QWidget;

// The tree view control: a node collection over a tree view window.
//
// Nodes are counted from 1 in the order they were added, among those still present: removing
// a node renumbers the ones added after it; sorting the window's items renumbers nothing.
// Each item's parameter is an id of the control, from 1, never 0 and never given twice, by
// which the control finds the item's node (nodeFromParam).
//
// A Node is a small value naming one item of one control; once its item is removed every use
// raises error 35605.
namespace win {

class TreeView;

class Node {
public:
    Node(TreeView &view, HTREEITEM item) : m_view(&view), m_item(item) {}

    HTREEITEM handle() const { return m_item; }
    bool exists() const;

    bool expanded() const;
    void setExpanded(bool expanded); // sends the expanding notification first
    bool selected() const;
    void setSelected(bool selected);
    void EnsureVisible();
    std::optional<Node> parent() const; // none for a root node
    Node root() const;                  // the root node of its tree
    int index() const;                  // its position in the node collection, from 1
    QString tag() const;
    void setTag(const QString &tag);
    QString text() const;
    void setText(const QString &text);

    friend bool operator==(const Node &a, const Node &b) { return a.m_view == b.m_view && a.m_item == b.m_item; }

private:
    void check() const;
    TreeView *m_view;
    HTREEITEM m_item;
};

class TreeView {
public:
    explicit TreeView(QWidget *parent);
    ~TreeView();
    TreeView(const TreeView &) = delete;
    TreeView &operator=(const TreeView &) = delete;

    // The node collection.
    int count() const { return int(m_order.size()); }
    Node item(int index) const; // from 1; error 35600 out of range
    Node add(const QString &text); // as the last root node
    static constexpr int tvwChild = 4;
    Node add(const Node &relative, int relationship, const QString &text); // tvwChild: as its last child
    void remove(int index); // with its subtree
    void clear();

    // The node of an item's parameter; none for 0 or a parameter of no live item.
    std::optional<Node> nodeFromParam(LPARAM lParam) const;

    // The node at (x, y) in twips of the control; none where there is no node.
    std::optional<Node> HitTest(double x, double y) const;

    HWND hWnd() const { return m_window->hwnd(); }
    TreeViewWindow &window() const { return *m_window; }
    QWidget *widget() const;
    int twipsPerPixel() const { return m_twipsPerPixel; }
    void setTwipsPerPixel(int twips) { m_twipsPerPixel = twips > 0 ? twips : 15; }

    QString toolTipText() const;
    void setToolTipText(const QString &text);

    // Events: a node clicked by the user; the mouse moved (button, shift, x, y in twips).
    void onNodeClick(std::function<void(Node)> handler) { m_nodeClick = std::move(handler); }
    void onMouseMove(std::function<void(int, int, double, double)> handler) { m_mouseMove = std::move(handler); }

private:
    friend class Node;
    class MouseFilter;
    struct NodeData {
        HTREEITEM item = 0;
        QString tag;
    };

    void ownNotify(const NMTREEVIEWA &notification);
    NodeData *dataOf(HTREEITEM item);
    const NodeData *dataOf(HTREEITEM item) const;

    std::unique_ptr<TreeViewWindow> m_window;
    std::unique_ptr<MouseFilter> m_mouseFilter;
    std::unordered_map<LPARAM, NodeData> m_nodes; // by item parameter
    std::unordered_map<HTREEITEM, LPARAM> m_params;
    std::vector<HTREEITEM> m_order; // the node collection, in insertion order
    LPARAM m_nextParam = 1;
    int m_twipsPerPixel = 15;
    std::function<void(Node)> m_nodeClick;
    std::function<void(int, int, double, double)> m_mouseMove;
};

} // namespace win
