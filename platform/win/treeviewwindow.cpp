/*
 * Keeps a tree of items in a map keyed by handle, shows it through a Qt view and model, and
 * answers the Windows tree view messages. Handle 0 is a hidden root, so top-level items have a
 * parent like the others, and an item's row must match its place in its parent's children.
 * Messages reach the object through windowProc and handle, which call the same methods as C++
 * callers. notify sends the window OCM_NOTIFY messages; their handlers may change the tree, so
 * items are looked up again afterwards. m_changingView marks view changes made by the code, not
 * the user.
 */
#include "platform/win/treeviewwindow.h"

#include "platform/files/filenames.h"
#include "platform/shell/imagelist.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTreeView>

#include <algorithm>
#include <cstring>
#include <utility>

namespace win {

namespace {
// The tree view windows of this thread by handle, for their window procedure.
std::unordered_map<HWND, TreeViewWindow *> &treeWindows()
{
    thread_local std::unordered_map<HWND, TreeViewWindow *> windows;
    return windows;
}
} // namespace

// The items as a Qt model: one column, the item's handle as the index's id.
class TreeViewWindow::Model final : public QAbstractItemModel {
public:
    explicit Model(TreeViewWindow &window) : m_window(window) {}

    // An unknown handle and the hidden root both give the invalid index, Qt's mark for the root.
    // The row comes from the item without a search, so a stale row would yield a wrong index.
    QModelIndex indexOf(HTREEITEM handle) const
    {
        const Item *item = m_window.find(handle);
        return handle == 0 || !item ? QModelIndex() : createIndex(item->row, 0, quintptr(handle));
    }
    static HTREEITEM handleOf(const QModelIndex &index) { return index.isValid() ? HTREEITEM(index.internalId()) : 0; }

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override
    {
        // An invalid parent turns into handle 0 and finds the hidden root, so top-level rows need
        // no case of their own.
        const Item *item = m_window.find(handleOf(parent));
        if (!item || column != 0 || row < 0 || row >= int(item->children.size()))
            return {};
        return createIndex(row, 0, quintptr(item->children[std::size_t(row)]));
    }
    QModelIndex parent(const QModelIndex &child) const override
    {
        const Item *item = m_window.find(handleOf(child));
        return item ? indexOf(item->parent) : QModelIndex();
    }
    int rowCount(const QModelIndex &parent = {}) const override
    {
        const Item *item = m_window.find(handleOf(parent));
        // Children hang from column 0; the invalid index, standing for the root, has column -1 and
        // passes too.
        return item && parent.column() <= 0 ? int(item->children.size()) : 0;
    }
    int columnCount(const QModelIndex & = {}) const override { return 1; }
    bool hasChildren(const QModelIndex &parent = {}) const override
    {
        const Item *item = m_window.find(handleOf(parent));
        // A nonzero cChildren shows the expand mark before there are children, so they can be
        // inserted when the expanding notification arrives.
        return item && (!item->children.empty() || (parent.isValid() && item->cChildren != 0));
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        const HTREEITEM handle = handleOf(index);
        const Item *item = m_window.find(handle);
        if (!item)
            return {};
        // The item's text keeps a name's bytes; a person and a screen reader read the name.
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
            return tk::displayName(item->text);
        if (role == Qt::DecorationRole)
            return icon(*item, handle == m_window.m_selected);
        return {};
    }

    void changed(HTREEITEM handle)
    {
        // Handle 0 and deleted handles give an invalid index and are passed over, so callers need
        // not test them.
        const QModelIndex index = indexOf(handle);
        if (index.isValid())
            emit dataChanged(index, index);
    }
    using QAbstractItemModel::beginInsertRows;
    using QAbstractItemModel::beginRemoveRows;
    using QAbstractItemModel::changePersistentIndex;
    using QAbstractItemModel::endInsertRows;
    using QAbstractItemModel::endRemoveRows;
    using QAbstractItemModel::layoutAboutToBeChanged;
    using QAbstractItemModel::layoutChanged;
    using QAbstractItemModel::persistentIndexList;

private:
    QIcon icon(const Item &item, bool selected) const
    {
        const auto *list = reinterpret_cast<const shell::ImageList *>(m_window.m_imageList);
        if (!list)
            return {};
        QIcon base = list->icon(selected ? item.selectedImage : item.image);
        // The overlay number sits in bits 8 to 11 of the state: 0x0200 gives image 2, and 0 means
        // no overlay.
        const int overlay = int((item.overlay & TVIS_OVERLAYMASK) >> 8);
        if (overlay == 0 || base.isNull())
            return base;
        // The overlay image drawn as a small emblem over the lower left corner.
        const QSize size = list->iconSize();
        QPixmap pixmap = base.pixmap(size);
        QPainter painter(&pixmap);
        // For 16-pixel icons the emblem is 8 by 8, drawn from y = 8 down at the left edge; small
        // icons still get 6 pixels.
        const int emblem = std::max(6, size.width() / 2);
        painter.drawPixmap(QRect(0, size.height() - emblem, emblem, emblem), list->icon(overlay).pixmap(emblem, emblem));
        painter.end();
        return QIcon(pixmap);
    }

    TreeViewWindow &m_window;
};

class TreeViewWindow::View final : public QTreeView {
public:
    View(QWidget *parent) : QTreeView(parent)
    {
        setHeaderHidden(true);
        setUniformRowHeights(true);
        setSelectionMode(QAbstractItemView::SingleSelection);
        setEditTriggers(QAbstractItemView::NoEditTriggers);
        // Without tracking, Qt reports mouse moves only while a button is held.
        setMouseTracking(true);
        setTextElideMode(Qt::ElideNone);
        header()->setStretchLastSection(false);
        header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    }

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        // "*" would open the whole subtree at once, reading every folder below, without end
        // where links loop: it opens one level, as "+" does.
        if (event->key() == Qt::Key_Asterisk) {
            if (currentIndex().isValid())
                setExpanded(currentIndex(), true);
            event->accept();
            return;
        }
        // A folder reached with the keys (arrows, page keys, its first letters typed), or chosen
        // with Enter or Space, is the person's choice as a click is: it is reported as one.
        const int key = event->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
            event->accept();
            if (currentIndex().isValid())
                emit clicked(currentIndex());
            return;
        }
        // A persistent index follows its item if rows move while the key is handled. Comparing it
        // with the current index afterwards tells a move from a key that merely opened or closed
        // the item, which reports no click.
        const QPersistentModelIndex before = currentIndex();
        QTreeView::keyPressEvent(event);
        if (event->isAccepted() && currentIndex().isValid() && currentIndex() != before)
            emit clicked(currentIndex());
    }
};

TreeViewWindow::TreeViewWindow(QWidget *parent)
    : m_model(std::make_unique<Model>(*this)), m_view(new View(parent))
{
    // The hidden root is created before the model is attached and stays: deleteAll and nextItem
    // dereference find(0) without a test.
    m_items.emplace(0, Item{});
    m_view->setModel(m_model.get());
    m_view->setIconSize(QSize(16, 16));
    m_hwnd = createWindow(m_view, &TreeViewWindow::windowProc);
    treeWindows()[m_hwnd] = this;

    QObject::connect(m_view, &QTreeView::expanded, [this](const QModelIndex &index) {
        viewExpanded(Model::handleOf(index), true);
    });
    QObject::connect(m_view, &QTreeView::collapsed, [this](const QModelIndex &index) {
        viewExpanded(Model::handleOf(index), false);
    });
    QObject::connect(m_view->selectionModel(), &QItemSelectionModel::currentChanged,
                     [this](const QModelIndex &current) {
                         if (m_changingView)
                             return;
                         // The icon depends on the selection, so both the item left and the item
                         // reached are announced as changed.
                         const HTREEITEM previous = std::exchange(m_selected, Model::handleOf(current));
                         m_model->changed(previous);
                         m_model->changed(m_selected);
                     });
    QObject::connect(m_view, &QTreeView::clicked, [this](const QModelIndex &index) {
        if (m_clicked)
            m_clicked(Model::handleOf(index));
    });
}

TreeViewWindow::~TreeViewWindow()
{
    DestroyWindow(m_hwnd);
    treeWindows().erase(m_hwnd);
    // The callbacks are dropped before the view is destroyed, so its last signals cannot reach the
    // owner.
    m_ownNotify = nullptr;
    m_clicked = nullptr;
    // The view's Qt parent may have deleted it earlier. Otherwise it is detached from the model
    // before deletion, so that it no longer reads items while it goes.
    if (m_view) {
        m_view->setModel(nullptr);
        delete m_view.data();
    }
}

QTreeView *TreeViewWindow::view() const
{
    return m_view;
}

const TreeViewWindow::Item *TreeViewWindow::find(HTREEITEM item) const
{
    const auto found = m_items.find(item);
    return found == m_items.end() ? nullptr : &found->second;
}

TreeViewWindow::Item *TreeViewWindow::find(HTREEITEM item)
{
    const auto found = m_items.find(item);
    return found == m_items.end() ? nullptr : &found->second;
}

bool TreeViewWindow::exists(HTREEITEM item) const
{
    return item != 0 && find(item);
}

LRESULT TreeViewWindow::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    const auto found = treeWindows().find(window);
    return found == treeWindows().end() ? 0 : found->second->handle(message, wParam, lParam);
}

LRESULT TreeViewWindow::handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case TVM_EXPAND: return expand(HTREEITEM(lParam), wParam);
    case TVM_GETITEMRECT: return lParam && itemRect(*reinterpret_cast<ItemRect *>(lParam), wParam != 0);
    case TVM_GETCOUNT: return LRESULT(count());
    case TVM_SETIMAGELIST: return wParam == TVSIL_NORMAL ? setImageList(lParam) : 0;
    case TVM_GETNEXTITEM: return LRESULT(nextItem(wParam, HTREEITEM(lParam)));
    case TVM_SELECTITEM:
        // select() silently ignores an unknown handle, so the failure result is decided here.
        // Handle 0 is accepted and clears the selection.
        if (lParam != 0 && !exists(HTREEITEM(lParam)))
            return 0;
        select(HTREEITEM(lParam));
        return 1;
    case TVM_GETITEMA: return lParam && getItem(*reinterpret_cast<TVITEMA *>(lParam));
    case TVM_SETITEMA: return lParam && setItem(*reinterpret_cast<const TVITEMA *>(lParam));
    case TVM_SORTCHILDRENCB: return lParam && sortChildren(*reinterpret_cast<const TVSORTCB *>(lParam));
    case TVM_ENSUREVISIBLE: ensureVisible(HTREEITEM(lParam)); return 1;
    case WM_SETREDRAW: setRedraw(wParam != 0); return 0;
    case OCM_NOTIFY:
        if (lParam && m_ownNotify)
            m_ownNotify(*reinterpret_cast<const NMTREEVIEWA *>(lParam));
        return 0;
    default: return 0;
    }
}

void TreeViewWindow::setRedraw(bool on)
{
    // The column fits its widest visible name: measured after every change, a navigation
    // through thousands of levels would measure up to a thousand rows per level.
    if (!on) {
        m_view->header()->setSectionResizeMode(QHeaderView::Interactive);
        return;
    }
    m_view->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_view->header()->resizeSections(QHeaderView::ResizeToContents);
}

void TreeViewWindow::notify(int code, UINT action, HTREEITEM oldItem, HTREEITEM newItem)
{
    NMTREEVIEWA record;
    record.hdr.hwndFrom = m_hwnd;
    record.hdr.code = code;
    record.action = action;
    record.itemOld.mask = TVIF_HANDLE | TVIF_PARAM;
    record.itemOld.hItem = oldItem;
    record.itemOld.lParam = paramOf(oldItem);
    record.itemNew.mask = TVIF_HANDLE | TVIF_PARAM | TVIF_STATE;
    record.itemNew.hItem = newItem;
    record.itemNew.lParam = paramOf(newItem);
    // Read before the expanded flag changes: opening a closed item reports TVE_EXPAND with state
    // 0, closing it reports TVE_COLLAPSE with TVIS_EXPANDED.
    record.itemNew.state = isExpanded(newItem) ? TVIS_EXPANDED : 0;
    // Sent, not posted: the record lives on this stack frame, and callers rely on the handlers
    // having finished on return.
    SendMessageA(m_hwnd, OCM_NOTIFY, 0, reinterpret_cast<LPARAM>(&record));
}

HTREEITEM TreeViewWindow::insertItem(HTREEITEM parent, const QString &text, LPARAM lParam)
{
    Item *parentItem = find(parent);
    if (!parentItem)
        return 0;
    // Handles count up and are not given again, so a stale handle finds nothing instead of a newer
    // item.
    const HTREEITEM handle = m_nextHandle++;
    const int row = int(parentItem->children.size());
    // Qt must hear of the new row before the data changes and again once it is complete; the view
    // may read the model at either signal.
    m_model->beginInsertRows(m_model->indexOf(parent), row, row);
    Item item;
    item.parent = parent;
    item.row = row;
    item.text = text;
    item.lParam = lParam;
    m_items.emplace(handle, std::move(item));
    // Looked up again because a signal has run and the map has grown since parentItem was found.
    find(parent)->children.push_back(handle);
    m_model->endInsertRows();
    return handle;
}

void TreeViewWindow::collectSubtree(HTREEITEM item, std::vector<HTREEITEM> &order) const
{
    const Item *found = find(item);
    if (!found)
        return;
    // Children go before their parent: for A holding B and C, with D under B, the order is D, B,
    // C, A.
    for (HTREEITEM child : found->children)
        collectSubtree(child, order);
    order.push_back(item);
}

void TreeViewWindow::deleteItem(HTREEITEM item)
{
    if (!exists(item))
        return;
    std::vector<HTREEITEM> order;
    collectSubtree(item, order);
    // Each item is still whole while its notification runs.
    for (HTREEITEM each : order)
        if (exists(each))
            notify(TVN_DELETEITEMA, 0, each, 0);
    // The handlers may have deleted the item or changed its subtree, so the item is found again
    // and the subtree collected anew before anything is erased.
    Item *found = find(item);
    if (!found)
        return;
    const HTREEITEM parent = found->parent;
    const int row = found->row;
    m_model->beginRemoveRows(m_model->indexOf(parent), row, row);
    order.clear();
    collectSubtree(item, order);
    for (HTREEITEM each : order) {
        if (each == m_selected)
            m_selected = 0;
        m_items.erase(each);
    }
    Item &parentItem = *find(parent);
    parentItem.children.erase(parentItem.children.begin() + row);
    // Later siblings move up one: with row 1 of four removed, rows 2 and 3 become 1 and 2. This
    // comes before endRemoveRows, after which the view may ask for indexes again.
    for (std::size_t i = std::size_t(row); i < parentItem.children.size(); ++i)
        find(parentItem.children[i])->row = int(i);
    m_model->endRemoveRows();
}

void TreeViewWindow::deleteAll()
{
    // Taking the last child spares the renumbering of siblings, and reading the list afresh each
    // time allows for handlers that change it.
    while (!find(0)->children.empty())
        deleteItem(find(0)->children.back());
}

bool TreeViewWindow::isExpanded(HTREEITEM item) const
{
    const Item *found = find(item);
    return item != 0 && found && found->expanded;
}

bool TreeViewWindow::expand(HTREEITEM item, WPARAM action)
{
    Item *found = exists(item) ? find(item) : nullptr;
    if (!found)
        return false;
    if (action == TVE_EXPAND) {
        // An item with no children yet but a nonzero cChildren may open, which gives the handler
        // of the notification its chance to fill it.
        if (found->expanded || (found->children.empty() && found->cChildren == 0))
            return false;
        notify(TVN_ITEMEXPANDINGA, TVE_EXPAND, 0, item);
    } else if (action == TVE_COLLAPSE) {
        if (!found->expanded)
            return false;
        notify(TVN_ITEMEXPANDINGA, TVE_COLLAPSE, 0, item);
    } else {
        return false;
    }
    // The notification may have removed the item.
    found = exists(item) ? find(item) : nullptr;
    if (!found)
        return false;
    found->expanded = action == TVE_EXPAND;
    // The view emits expanded or collapsed for this call; the flag keeps viewExpanded from
    // notifying a second time.
    m_changingView = true;
    m_view->setExpanded(m_model->indexOf(item), found->expanded);
    m_changingView = false;
    return true;
}

void TreeViewWindow::viewExpanded(HTREEITEM item, bool expanded)
{
    if (m_changingView || !exists(item) || find(item)->expanded == expanded)
        return;
    // The user opened or closed the item: the view has not painted it yet.
    notify(TVN_ITEMEXPANDINGA, expanded ? TVE_EXPAND : TVE_COLLAPSE, 0, item);
    // The flag changes after the notification, as in expand(), and only if the item survived it.
    if (Item *found = exists(item) ? find(item) : nullptr)
        found->expanded = expanded;
}

void TreeViewWindow::select(HTREEITEM item)
{
    if (item != 0 && !exists(item))
        return;
    // Set before the view changes, because the model chooses an item's icon by m_selected while
    // painting. This path calls neither the click callback nor notify.
    const HTREEITEM previous = std::exchange(m_selected, item);
    m_changingView = true;
    const QModelIndex index = m_model->indexOf(item);
    if (index.isValid())
        m_view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    else
        m_view->selectionModel()->clear();
    m_changingView = false;
    m_model->changed(previous);
    m_model->changed(item);
}

void TreeViewWindow::ensureVisible(HTREEITEM item)
{
    if (!exists(item))
        return;
    std::vector<HTREEITEM> ancestors;
    // Gathered nearest first and opened from the top down: for an item under C in B in A, A opens
    // first, then B, then C. An opening runs handlers that may delete items, hence the tests
    // below.
    for (HTREEITEM up = find(item)->parent; up != 0; up = find(up)->parent)
        ancestors.push_back(up);
    for (auto it = ancestors.rbegin(); it != ancestors.rend(); ++it)
        if (exists(*it) && !isExpanded(*it))
            expand(*it, TVE_EXPAND);
    if (exists(item))
        m_view->scrollTo(m_model->indexOf(item));
}

HTREEITEM TreeViewWindow::parentOf(HTREEITEM item) const
{
    const Item *found = item ? find(item) : nullptr;
    return found ? found->parent : 0;
}

LPARAM TreeViewWindow::paramOf(HTREEITEM item) const
{
    const Item *found = item ? find(item) : nullptr;
    return found ? found->lParam : 0;
}

QString TreeViewWindow::text(HTREEITEM item) const
{
    const Item *found = item ? find(item) : nullptr;
    return found ? found->text : QString();
}

void TreeViewWindow::setText(HTREEITEM item, const QString &text)
{
    if (Item *found = item ? find(item) : nullptr) {
        found->text = text;
        m_model->changed(item);
    }
}

HTREEITEM TreeViewWindow::hitTest(const QPoint &point) const
{
    // The point is relative to the whole view, while indexAt expects viewport coordinates. Empty
    // space gives an invalid index and so 0.
    return Model::handleOf(m_view->indexAt(m_view->viewport()->mapFrom(m_view, point)));
}

HTREEITEM TreeViewWindow::nextItem(WPARAM flag, HTREEITEM item) const
{
    switch (flag) {
    case TVGN_ROOT: {
        const Item &top = *find(0);
        return top.children.empty() ? 0 : top.children.front();
    }
    case TVGN_CARET: return m_selected;
    default: break;
    }
    const Item *found = exists(item) ? find(item) : nullptr;
    if (!found)
        return 0;
    // A top-level item finds the hidden root here, so siblings are read alike at all levels.
    const Item &parent = *find(found->parent);
    switch (flag) {
    case TVGN_CHILD: return found->children.empty() ? 0 : found->children.front();
    case TVGN_PARENT: return found->parent;
    case TVGN_NEXT:
        return std::size_t(found->row + 1) < parent.children.size() ? parent.children[std::size_t(found->row + 1)] : 0;
    case TVGN_PREVIOUS: return found->row > 0 ? parent.children[std::size_t(found->row - 1)] : 0;
    default: return 0;
    }
}

bool TreeViewWindow::getItem(TVITEMA &item) const
{
    const Item *found = exists(item.hItem) ? find(item.hItem) : nullptr;
    if (!found)
        return false;
    // Fields not named in the mask stay as the caller left them.
    if (item.mask & TVIF_PARAM)
        item.lParam = found->lParam;
    if (item.mask & TVIF_IMAGE)
        item.iImage = found->image;
    if (item.mask & TVIF_SELECTEDIMAGE)
        item.iSelectedImage = found->selectedImage;
    if (item.mask & TVIF_CHILDREN)
        item.cChildren = found->cChildren;
    if (item.mask & TVIF_STATE) {
        const UINT state = found->overlay | (found->expanded ? TVIS_EXPANDED : 0) |
                           (item.hItem == m_selected ? TVIS_SELECTED : 0);
        item.state = state & item.stateMask;
    }
    if ((item.mask & TVIF_TEXT) && item.pszText && item.cchTextMax > 0) {
        const QByteArray text = found->text.toUtf8();
        // The limit counts UTF-8 bytes and includes the terminator: with cchTextMax 4, "abcdef"
        // comes back as "abc" and a zero byte.
        const std::size_t length = std::min<std::size_t>(std::size_t(text.size()), std::size_t(item.cchTextMax - 1));
        std::memcpy(item.pszText, text.constData(), length);
        item.pszText[length] = '\0';
    }
    return true;
}

bool TreeViewWindow::setItem(const TVITEMA &item)
{
    Item *found = exists(item.hItem) ? find(item.hItem) : nullptr;
    if (!found)
        return false;
    if (item.mask & TVIF_PARAM)
        found->lParam = item.lParam;
    if (item.mask & TVIF_IMAGE)
        found->image = item.iImage;
    if (item.mask & TVIF_SELECTEDIMAGE)
        found->selectedImage = item.iSelectedImage;
    if (item.mask & TVIF_CHILDREN)
        found->cChildren = item.cChildren;
    // Only the overlay bits are taken from the state; expansion and selection change through
    // expand() and select(), which keep the view in step.
    if ((item.mask & TVIF_STATE) && (item.stateMask & TVIS_OVERLAYMASK))
        found->overlay = item.state & TVIS_OVERLAYMASK;
    if ((item.mask & TVIF_TEXT) && item.pszText)
        found->text = QString::fromUtf8(item.pszText);
    m_model->changed(item.hItem);
    return true;
}

bool TreeViewWindow::itemRect(ItemRect &rect, bool textOnly) const
{
    const QModelIndex index = m_model->indexOf(rect.item);
    if (!index.isValid())
        return false;
    const QRect visual = m_view->visualRect(index);
    if (!visual.isValid())
        return false; // inside a collapsed item
    // visualRect is relative to the viewport; the result is relative to the view, as in hitTest.
    const QPoint offset = m_view->viewport()->pos();
    QRect area = visual.translated(offset);
    if (textOnly) {
        // With 16-pixel icons the text begins 20 pixels from the left of the row's area. Its width
        // is measured on the displayed name, the same text the model shows.
        const int textLeft = area.left() + (m_imageList ? m_view->iconSize().width() + 4 : 0);
        const int textWidth = m_view->fontMetrics().horizontalAdvance(tk::displayName(find(rect.item)->text)) + 4;
        area = QRect(textLeft, area.top(), textWidth, area.height());
    }
    // RECT excludes its right and bottom edges: left 20 and width 50 give right 70, where
    // QRect::right() would say 69.
    rect.rect = RECT{area.left(), area.top(), area.left() + area.width(), area.top() + area.height()};
    return true;
}

bool TreeViewWindow::sortChildren(const TVSORTCB &sort)
{
    Item *parent = find(sort.hParent);
    if (!parent || !sort.lpfnCompare)
        return false;
    // Each child's parameter read once, not at each of the n log n comparisons.
    std::vector<std::pair<HTREEITEM, LPARAM>> children;
    children.reserve(parent->children.size());
    for (const HTREEITEM child : parent->children)
        children.emplace_back(child, find(child)->lParam);
    // The comparison sees parameters, not handles; children that compare equal keep their order.
    std::stable_sort(children.begin(), children.end(), [&](const auto &a, const auto &b) {
        return sort.lpfnCompare(a.second, b.second, sort.lParam) < 0;
    });
    std::vector<HTREEITEM> sorted;
    sorted.reserve(children.size());
    for (const auto &child : children)
        sorted.push_back(child.first);
    const QModelIndex parentIndex = m_model->indexOf(sort.hParent);
    emit m_model->layoutAboutToBeChanged({QPersistentModelIndex(parentIndex)});
    const QModelIndexList before = m_model->persistentIndexList();
    parent = find(sort.hParent);
    parent->children = sorted;
    // Rows are renumbered before the persistent indexes are corrected, since indexOf reads them.
    for (std::size_t i = 0; i < sorted.size(); ++i)
        find(sorted[i])->row = int(i);
    // Qt's persistent indexes, such as those behind the selection and the open items, still hold
    // old rows. Their handle identifies the item: one sorted from row 2 to row 0 gets its index
    // replaced accordingly. Indexes under other parents stay as they are.
    for (const QModelIndex &index : before) {
        const HTREEITEM handle = Model::handleOf(index);
        if (find(handle) && find(handle)->parent == sort.hParent)
            m_model->changePersistentIndex(index, m_model->indexOf(handle));
    }
    emit m_model->layoutChanged({QPersistentModelIndex(parentIndex)});
    return true;
}

LPARAM TreeViewWindow::setImageList(LPARAM list)
{
    // The list is kept as a bare pointer that icon() follows on painting, so it must live until it
    // is replaced. 0 removes the icons and leaves the icon size as it was.
    const LPARAM previous = std::exchange(m_imageList, list);
    if (const auto *images = reinterpret_cast<const shell::ImageList *>(list))
        m_view->setIconSize(images->iconSize());
    m_view->viewport()->update();
    return previous;
}

} // namespace win
