#include "foldertree/module_treeview_operations.h"

#include "foldertree/module_declaration.h"
#include "foldertree/module_idl_operations.h"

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
    ItemList ownItem = CopyItemID(rootList, -1);
    if (!ownItem)
        return 0;
    const FolderPtr parentFolder = GetParentFolder(rootList, true);
    const HTREEITEM root = InsertFolderNode(std::nullopt, parentFolder, rootList, ownItem, 0, 0);
    if (root) {
        tree.item(1).setSelected(true);
        tree.item(1).setExpanded(true);
    }
    FreeIDL(ownItem);
    return root;
}

HTREEITEM InsertFolderNode(const std::optional<Node> &parentNode, const FolderPtr &folder, ItemList absoluteList,
                           ItemList relativeList, HTREEITEM parentHandle, HTREEITEM previousHandle)
{
    TreeView &tree = *objTreeView();
    std::uint32_t attributes = shell::SFGAO_HASSUBFOLDER | shell::SFGAO_SHARE;
    if (folder) {
        shell::ConstItemList item = relativeList;
        folder->GetAttributesOf(1, &item, attributes);
    }

    TVITEMA item;
    item.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_CHILDREN | TVIF_HANDLE;
    item.cChildren = (attributes & shell::SFGAO_HASSUBFOLDER) ? 1 : 0;
    // One reading of the list gives both icons: the open one follows from the closed one.
    shell::SHFILEINFO icons;
    const bool iconFound = GetFileInfo(absoluteList, shell::SHGFI_SMALLICON | shell::SHGFI_SYSICONINDEX, icons) != 0;
    item.iImage = iconFound ? icons.iIcon : 0;
    item.iSelectedImage = iconFound ? shell::openIcon(icons.iIcon) : 0;
    if (attributes & shell::SFGAO_SHARE) {
        item.mask |= TVIF_STATE;
        item.stateMask = TVIS_OVERLAYMASK;
        item.state = INDEXTOOVERLAYMASK(1);
    }

    const QString text = GetDisplayName(folder, relativeList, shell::SHGDN_INFOLDER);
    Node node = parentNode ? tree.add(*parentNode, TreeView::tvwChild, text) : tree.add(text);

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
    record->pidlFQ = DuplicateIDL(absoluteList);
    record->pidlRel = DuplicateIDL(relativeList);
    record->Path = GetPathFromIDL(record->pidlFQ);
    record->lParam = lParam;
    record->hNode = handle;
    try {
        colTVItems().Add(std::move(record), key);
    } catch (const std::exception &) {
        // The key is taken: the record is not kept, nor are its lists.
        FreeIDL(record->pidlRel);
        FreeIDL(record->pidlFQ);
    }
    return handle;
}

namespace {
// A list held by the expansion's loop, released however the loop ends.
class LoopList {
public:
    explicit LoopList(ItemList list = nullptr) : m_list(list) {}
    ~LoopList() { FreeIDL(m_list); }
    LoopList(const LoopList &) = delete;
    LoopList &operator=(const LoopList &) = delete;

    ItemList get() const { return m_list; }
    ItemList *out() { return &m_list; }

private:
    ItemList m_list;
};
} // namespace

void ExpandFolder(ItemList absoluteList, HTREEITEM handle, const std::optional<Node> &node)
{
    TreeView &tree = *objTreeView();
    HWND owner = tree.hWnd();
    while (const HWND parent = GetParent(owner))
        owner = parent;

    const FolderPtr folder = BindToFolder(GetDesktopFolder(), absoluteList);
    std::shared_ptr<shell::IEnumIDList> enumerator;
    HTREEITEM previous = 0;
    // An insertion that fails (memory or ids run out) ends the listing: the level keeps the
    // children added so far, in order, and the failure goes on to the caller.
    std::exception_ptr failure;
    if (folder && shell::SUCCEEDED(folder->EnumObjects(owner, shell::SHCONTF_FOLDERS | shell::SHCONTF_INCLUDEHIDDEN,
                                                       enumerator)) &&
        enumerator) {
        try {
            unsigned long fetched = 0;
            for (;;) {
                LoopList child;
                if (enumerator->Next(1, child.out(), &fetched) != shell::S_OK)
                    break;
                const LoopList childAbsolute(ConcatIDL(absoluteList, child.get(), false, false));
                if (childAbsolute.get())
                    previous = InsertFolderNode(node, folder, childAbsolute.get(), child.get(), handle, previous);
            }
        } catch (...) {
            failure = std::current_exception();
        }
    }

    // A failed insertion may have left a node without its record: the tree says what was added.
    // A failure is no sign that the folder has no subfolders: its button stays.
    if (previous != 0 || (failure && SendMessageA(tree.hWnd(), TVM_GETNEXTITEM, TVGN_CHILD, LPARAM(handle)) != 0)) {
        TVSORTCB sort;
        sort.hParent = handle;
        sort.lpfnCompare = &CompareFolderItems;
        sort.lParam = reinterpret_cast<LPARAM>(folder.get());
        SendMessageA(tree.hWnd(), TVM_SORTCHILDRENCB, 0, reinterpret_cast<LPARAM>(&sort));
    } else if (!failure) {
        TVITEMA item;
        item.mask = TVIF_CHILDREN;
        item.hItem = handle;
        item.cChildren = 0;
        SendMessageA(tree.hWnd(), TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item));
    }
    if (failure)
        std::rethrow_exception(failure);
}

int CompareFolderItems(LPARAM lParam1, LPARAM lParam2, LPARAM folder)
{
    auto *shellFolder = reinterpret_cast<shell::IShellFolder *>(folder);
    const cTVItem *first = colTVItems().ItemOfParam(lParam1);
    const cTVItem *second = colTVItems().ItemOfParam(lParam2);
    if (!shellFolder)
        return 0;
    const shell::HRESULT result =
        shellFolder->CompareIDs(0, first ? first->pidlRel : nullptr, second ? second->pidlRel : nullptr);
    return result >= 0 ? std::int16_t(result & 0xFFFF) : 0;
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
