/*
 * Presents the items of a TreeViewWindow as a numbered collection of nodes. Three structures
 * describe them: m_params maps a handle to its id, m_nodes maps the id to the handle and tag, and
 * m_order holds the handles in insertion order. Both forms of add fill all three; on deletion the
 * window's notification empties the two maps, and remove or clear then drops from m_order the
 * handles no longer in m_params. A Node holds just a control pointer and a handle, so its
 * operations check m_params first.
 */
#include "platform/win/treeview.h"

#include "platform/toolkit/error.h"

#include <QMouseEvent>
#include <QTreeView>

#include <algorithm>

namespace win {

namespace {
[[noreturn]] void nodeRemoved()
{
    throw tk::Error(35605, QStringLiteral("Ce contrôle a été supprimé"));
}
[[noreturn]] void badIndex()
{
    throw tk::Error(35600, QStringLiteral("Index hors limites"));
}
} // namespace

// Hands the view's mouse moves to the control's MouseMove event, in twips.
class TreeView::MouseFilter final : public QObject {
public:
    explicit MouseFilter(TreeView &view) : m_view(view) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseMove && m_view.m_mouseMove) {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            // Coordinates arrive relative to the viewport and are mapped to the whole view, which
            // is what HitTest expects.
            const QPoint point = static_cast<QWidget *>(watched)->mapTo(m_view.widget(), mouse->position().toPoint());
            // Bits add up: left and right held together give 3, Shift with Alt gives 5.
            int button = 0;
            if (mouse->buttons() & Qt::LeftButton)
                button |= 1;
            if (mouse->buttons() & Qt::RightButton)
                button |= 2;
            if (mouse->buttons() & Qt::MiddleButton)
                button |= 4;
            int shift = 0;
            if (mouse->modifiers() & Qt::ShiftModifier)
                shift |= 1;
            if (mouse->modifiers() & Qt::ControlModifier)
                shift |= 2;
            if (mouse->modifiers() & Qt::AltModifier)
                shift |= 4;
            // At 15 twips per pixel, pixel (10, 20) is reported as (150, 300).
            const double twips = m_view.m_twipsPerPixel;
            m_view.m_mouseMove(button, shift, point.x() * twips, point.y() * twips);
        }
        // The event is not consumed, so the view still gets it for its own tracking.
        return false;
    }

private:
    TreeView &m_view;
};

TreeView::TreeView(QWidget *parent)
    : m_window(std::make_unique<TreeViewWindow>(parent)), m_mouseFilter(std::make_unique<MouseFilter>(*this))
{
    m_window->setOwnNotify([this](const NMTREEVIEWA &notification) { ownNotify(notification); });
    m_window->setClicked([this](HTREEITEM item) {
        // Items put into the window directly have no entry in m_params; a click on one is not
        // reported.
        if (m_nodeClick && m_params.count(item))
            m_nodeClick(Node(*this, item));
    });
    // Qt delivers an item view's mouse events to its viewport, so the filter sits there and not on
    // the view.
    m_window->view()->viewport()->installEventFilter(m_mouseFilter.get());
}

TreeView::~TreeView()
{
    // The view may already have been deleted by its Qt parent.
    if (QTreeView *view = m_window->view())
        view->viewport()->removeEventFilter(m_mouseFilter.get());
}

QWidget *TreeView::widget() const
{
    return m_window->view();
}

void TreeView::ownNotify(const NMTREEVIEWA &notification)
{
    // Runs while the window still holds the item. Once its entry leaves m_params, exists() is
    // false, although m_order keeps the handle until remove or clear tidies it.
    if (notification.hdr.code != TVN_DELETEITEMA)
        return;
    // The control's own data of the item goes with it.
    m_nodes.erase(notification.itemOld.lParam);
    m_params.erase(notification.itemOld.hItem);
}

// Goes from handle to id to data; null when either step finds nothing.
TreeView::NodeData *TreeView::dataOf(HTREEITEM item)
{
    const auto param = m_params.find(item);
    if (param == m_params.end())
        return nullptr;
    const auto found = m_nodes.find(param->second);
    return found == m_nodes.end() ? nullptr : &found->second;
}

const TreeView::NodeData *TreeView::dataOf(HTREEITEM item) const
{
    return const_cast<TreeView *>(this)->dataOf(item);
}

Node TreeView::item(int index) const
{
    if (index < 1 || index > count())
        badIndex();
    return Node(const_cast<TreeView &>(*this), m_order[std::size_t(index - 1)]);
}

Node TreeView::add(const QString &text)
{
    // The id is taken first because the item is created with it; the maps wait for the handle that
    // insertItem returns.
    const LPARAM param = m_nextParam++;
    const HTREEITEM item = m_window->insertItem(TVI_ROOT, text, param);
    m_nodes.emplace(param, NodeData{item, {}});
    m_params.emplace(item, param);
    m_order.push_back(item);
    return Node(*this, item);
}

Node TreeView::add(const Node &relative, int relationship, const QString &text)
{
    if (relationship != tvwChild)
        throw tk::Error(tk::ErrInvalidCall, QStringLiteral("Argument ou appel de procédure incorrect"));
    if (!relative.exists())
        nodeRemoved();
    // Ids are 32-bit and never reused: a control that ran out of them refuses new nodes.
    if (m_nextParam > 0x7FFFFFFF)
        throw tk::Error(7, QStringLiteral("Mémoire insuffisante"));
    const LPARAM param = m_nextParam++;
    const HTREEITEM item = m_window->insertItem(relative.handle(), text, param);
    m_nodes.emplace(param, NodeData{item, {}});
    m_params.emplace(item, param);
    m_order.push_back(item);
    return Node(*this, item);
}

void TreeView::remove(int index)
{
    const Node node = item(index);
    // Removing node 1 of A, its child B, and C sends notifications for B and then A, which empties
    // their map entries; C is left alone in m_order and becomes node 1.
    m_window->deleteItem(node.handle());
    // The items deleted are gone from m_params (their notifications): keep the order of the others.
    std::erase_if(m_order, [this](HTREEITEM each) { return !m_params.count(each); });
}

void TreeView::clear()
{
    m_window->deleteAll();
    std::erase_if(m_order, [this](HTREEITEM each) { return !m_params.count(each); });
}

std::optional<Node> TreeView::nodeFromParam(LPARAM lParam) const
{
    if (lParam == 0)
        return std::nullopt;
    const auto found = m_nodes.find(lParam);
    if (found == m_nodes.end())
        return std::nullopt;
    return Node(const_cast<TreeView &>(*this), found->second.item);
}

std::optional<Node> TreeView::HitTest(double x, double y) const
{
    const double twips = m_twipsPerPixel;
    // The division truncates: x = 100 twips at 15 per pixel is pixel 6.
    const HTREEITEM item = m_window->hitTest(QPoint(int(x / twips), int(y / twips)));
    if (!item || !m_params.count(item))
        return std::nullopt;
    return Node(const_cast<TreeView &>(*this), item);
}

QString TreeView::toolTipText() const
{
    return widget() ? widget()->toolTip() : QString();
}

void TreeView::setToolTipText(const QString &text)
{
    if (QTreeView *view = m_window->view()) {
        view->setToolTip(text);
        view->viewport()->setToolTip(text);
    }
}

bool Node::exists() const
{
    return m_view->m_params.count(m_item) != 0;
}

void Node::check() const
{
    if (!exists())
        nodeRemoved();
}

bool Node::expanded() const
{
    check();
    return m_view->m_window->isExpanded(m_item);
}

void Node::setExpanded(bool expanded)
{
    check();
    m_view->m_window->expand(m_item, expanded ? TVE_EXPAND : TVE_COLLAPSE);
}

bool Node::selected() const
{
    check();
    return m_view->m_window->selected() == m_item;
}

void Node::setSelected(bool selected)
{
    check();
    // Clearing applies only if this node holds the selection; another node's selection stays.
    if (selected)
        m_view->m_window->select(m_item);
    else if (m_view->m_window->selected() == m_item)
        m_view->m_window->select(0);
}

void Node::EnsureVisible()
{
    check();
    m_view->m_window->ensureVisible(m_item);
}

std::optional<Node> Node::parent() const
{
    check();
    const HTREEITEM parent = m_view->m_window->parentOf(m_item);
    if (parent == 0)
        return std::nullopt;
    return Node(*m_view, parent);
}

Node Node::root() const
{
    check();
    HTREEITEM item = m_item;
    // The loop ends when parentOf gives 0, the parent of a top-level item.
    while (const HTREEITEM parent = m_view->m_window->parentOf(item))
        item = parent;
    return Node(*m_view, item);
}

int Node::index() const
{
    check();
    const auto &order = m_view->m_order;
    // A linear search, so the cost grows with the collection; found at offset 2, the node is
    // number 3.
    return int(std::find(order.begin(), order.end(), m_item) - order.begin()) + 1;
}

QString Node::tag() const
{
    check();
    // dataOf gives null for a removed node, so check must come first.
    return m_view->dataOf(m_item)->tag;
}

void Node::setTag(const QString &tag)
{
    check();
    m_view->dataOf(m_item)->tag = tag;
}

QString Node::text() const
{
    check();
    return m_view->m_window->text(m_item);
}

void Node::setText(const QString &text)
{
    check();
    m_view->m_window->setText(m_item, text);
}

} // namespace win
