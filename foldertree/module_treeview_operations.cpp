#include "foldertree/module_treeview_operations.h"

#include "foldertree/module_declaration.h"
#include "foldertree/module_idl_operations.h"

#include "platform/files/naturalorder.h"

#include <algorithm>
#include <exception>

namespace Module_Treeview_Operations {

using namespace Module_Declaration;
using namespace Module_Folder;
using namespace Module_IDL_Operations;
using namespace win;

HTREEITEM FillRoot(ItemList rootList)
{
    TreeView &tree = *objTreeView();
    tree.clear();
    FolderChild root{OwnedIDL(DuplicateIDL(rootList)), OwnedIDL(CopyItemID(rootList, -1)), QString()};
    if (!root.relative.get())
        return 0;
    const FolderPtr parentFolder = GetParentFolder(rootList, true);
    root.name = GetDisplayName(parentFolder, root.relative.get(), shell::SHGDN_INFOLDER);
    const HTREEITEM handle = InsertFolderNode(std::nullopt, parentFolder, std::move(root), 0, 0);
    if (handle) {
        tree.item(1).setSelected(true);
        tree.item(1).setExpanded(true);
    }
    return handle;
}

HTREEITEM InsertFolderNode(const std::optional<Node> &parentNode, const FolderPtr &folder, FolderChild &&child,
                           HTREEITEM parentHandle, HTREEITEM previousHandle)
{
    TreeView &tree = *objTreeView();
    std::uint32_t attributes = shell::SFGAO_HASSUBFOLDER | shell::SFGAO_SHARE;
    if (folder) {
        shell::ConstItemList item = child.relative.get();
        folder->GetAttributesOf(1, &item, attributes);
    }

    TVITEMA item;
    item.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_CHILDREN | TVIF_HANDLE;
    item.cChildren = (attributes & shell::SFGAO_HASSUBFOLDER) ? 1 : 0;
    // One reading of the list gives both icons: the open one follows from the closed one.
    shell::SHFILEINFO icons;
    const bool iconFound =
        GetFileInfo(child.absolute.get(), shell::SHGFI_SMALLICON | shell::SHGFI_SYSICONINDEX, icons) != 0;
    item.iImage = iconFound ? icons.iIcon : 0;
    item.iSelectedImage = iconFound ? shell::openIcon(icons.iIcon) : 0;
    if (attributes & shell::SFGAO_SHARE) {
        item.mask |= TVIF_STATE;
        item.stateMask = TVIS_OVERLAYMASK;
        item.state = INDEXTOOVERLAYMASK(1);
    }

    Node node = parentNode ? tree.add(*parentNode, TreeView::tvwChild, child.name) : tree.add(child.name);

    const HWND window = tree.hWnd();
    HTREEITEM handle = 0;
    if (parentHandle == 0)
        handle = HTREEITEM(SendMessageA(window, TVM_GETNEXTITEM, TVGN_ROOT, 0));
    else if (previousHandle == 0)
        handle = HTREEITEM(SendMessageA(window, TVM_GETNEXTITEM, TVGN_CHILD, LPARAM(parentHandle)));
    else
        handle = HTREEITEM(SendMessageA(window, TVM_GETNEXTITEM, TVGN_NEXT, LPARAM(previousHandle)));
    item.hItem = handle;
    SendMessageA(window, TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item));

    const LPARAM lParam = GetItemParam(handle);
    const QString key = keyOf(lParam);
    node.setTag(key);

    auto record = std::make_unique<cTVItem>();
    record->pidlFQ = child.absolute.get();
    record->pidlRel = child.relative.get();
    record->Path = GetPathFromIDL(record->pidlFQ);
    record->lParam = lParam;
    record->hNode = handle;
    try {
        colTVItems().Add(std::move(record), key);
    } catch (const std::exception &) {
        // The key is taken: the record is not kept, and its lists go with the child.
        return handle;
    }
    child.absolute.release();
    child.relative.release();
    return handle;
}

void ExpandFolder(ItemList absoluteList, HTREEITEM handle, const std::optional<Node> &node)
{
    TreeView &tree = *objTreeView();
    HWND owner = tree.hWnd();
    while (const HWND parent = GetParent(owner))
        owner = parent;

    const FolderPtr folder = BindToFolder(GetDesktopFolder(), absoluteList);
    std::shared_ptr<shell::IEnumIDList> enumerator;
    HTREEITEM previous = 0;
    // The children are read, put in order, then added: the level is in order at every moment,
    // and no sort of the tree's nodes follows. A failure (memory or ids run out) ends the
    // level with the children added so far and goes on to the caller; the lists not yet taken
    // by a record go with `children`.
    std::exception_ptr failure;
    std::vector<FolderChild> children;
    if (folder && shell::SUCCEEDED(folder->EnumObjects(owner, shell::SHCONTF_FOLDERS, enumerator)) && enumerator) {
        try {
            unsigned long fetched = 0;
            for (;;) {
                OwnedIDL child;
                if (enumerator->Next(1, child.out(), &fetched) != shell::S_OK)
                    break;
                OwnedIDL childAbsolute(ConcatIDL(absoluteList, child.get(), false, false));
                if (!childAbsolute.get())
                    continue;
                QString name = GetDisplayName(folder, child.get(), shell::SHGDN_INFOLDER);
                children.push_back({std::move(childAbsolute), std::move(child), std::move(name)});
            }
            SortFolderChildren(folder, children);
            for (FolderChild &child : children)
                previous = InsertFolderNode(node, folder, std::move(child), handle, previous);
        } catch (...) {
            failure = std::current_exception();
        }
    }

    // A failure is no sign that the folder has no subfolders: its button stays.
    if (previous == 0 && !failure) {
        TVITEMA item;
        item.mask = TVIF_CHILDREN;
        item.hItem = handle;
        item.cChildren = 0;
        SendMessageA(tree.hWnd(), TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item));
    }
    if (failure)
        std::rethrow_exception(failure);
}

HTREEITEM InsertHiddenFolder(ItemList absoluteList, HTREEITEM handle, const Node &node, const QString &path)
{
    const FolderPtr folder = BindToFolder(GetDesktopFolder(), absoluteList);
    std::shared_ptr<shell::IEnumIDList> enumerator;
    if (!folder || shell::FAILED(folder->EnumObjects(0, shell::SHCONTF_FOLDERS | shell::SHCONTF_INCLUDEHIDDEN, enumerator))
        || !enumerator)
        return 0;
    std::optional<FolderChild> found;
    for (;;) {
        OwnedIDL child;
        if (enumerator->Next(1, child.out(), nullptr) != shell::S_OK)
            break;
        QString name = GetDisplayName(folder, child.get(), shell::SHGDN_INFOLDER);
        if (!name.startsWith(u'.'))
            continue;
        OwnedIDL absolute(ConcatIDL(absoluteList, child.get(), false, false));
        const QString childPath = GetPathFromIDL(absolute.get());
        const bool exact = childPath == path;
        if (exact || (!found && childPath.compare(path, Qt::CaseInsensitive) == 0))
            found = FolderChild{std::move(absolute), std::move(child), std::move(name)};
        if (exact)
            break;
    }
    if (!found)
        return 0;
    const HWND window = objTreeView()->hWnd();
    HTREEITEM last = 0;
    for (auto child = HTREEITEM(SendMessageA(window, TVM_GETNEXTITEM, TVGN_CHILD, LPARAM(handle))); child != 0;
         child = HTREEITEM(SendMessageA(window, TVM_GETNEXTITEM, TVGN_NEXT, LPARAM(child))))
        last = child;
    const HTREEITEM added = InsertFolderNode(node, folder, std::move(*found), handle, last);
    // A folder whose only subfolders are hidden lost its button when it was expanded.
    TVITEMA item;
    item.mask = TVIF_CHILDREN;
    item.hItem = handle;
    item.cChildren = 1;
    SendMessageA(window, TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item));
    return added;
}

void SortFolderChildren(const FolderPtr &folder, std::vector<FolderChild> &children)
{
    if (!folder || children.size() < 2)
        return;
    // Each name is folded once into a key, and the keys sorted: a folder of 10 000 subfolders
    // costs 130 000 comparisons, too many to ask the folder for each. The folder has the last
    // word: its order is total, so the keys' order is its order when every two neighbours agree
    // with it; where one pair does not (its special items come first whatever their names), the
    // folder sorts them itself.
    std::vector<tk::NaturalKey> keys;
    keys.reserve(children.size());
    for (const FolderChild &child : children)
        keys.emplace_back(child.name);
    std::vector<std::size_t> order(children.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });

    auto compare = [&](std::size_t a, std::size_t b) {
        const shell::HRESULT result = folder->CompareIDs(0, children[a].relative.get(), children[b].relative.get());
        return result >= 0 ? std::int16_t(result & 0xFFFF) : 0;
    };
    bool agreed = true;
    for (std::size_t i = 1; agreed && i < order.size(); ++i)
        agreed = compare(order[i - 1], order[i]) <= 0;
    if (!agreed)
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return compare(a, b) < 0; });

    std::vector<FolderChild> sorted;
    sorted.reserve(children.size());
    for (const std::size_t i : order)
        sorted.push_back(std::move(children[i]));
    children = std::move(sorted);
}

void ClearTree()
{
    TreeView &tree = *objTreeView();
    if (tree.count() == 0)
        return;
    Node root = tree.item(1).root();
    root.setExpanded(false);
    tree.remove(root.index());
}

LPARAM GetItemParam(HTREEITEM handle)
{
    TVITEMA item;
    item.mask = TVIF_PARAM | TVIF_HANDLE;
    item.hItem = handle;
    if (!SendMessageA(objTreeView()->hWnd(), TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item)))
        return 0;
    return item.lParam;
}

LRESULT SetTreeImageList(LPARAM imageList, WPARAM which)
{
    return SendMessageA(objTreeView()->hWnd(), TVM_SETIMAGELIST, which, imageList);
}

} // namespace Module_Treeview_Operations
