/*
 * Keeps the records of the tree nodes, one collection per tree view, and tracks which tree the
 * calling thread is working on. A CurrentTree scope selects the tree, and colTVItems then finds or
 * makes that tree's collection. All of this state is thread-local, so a tree added on one thread
 * is unknown on another. Within a collection, the insertion order, the key index and the number
 * index refer to the same records and must change together.
 */
#include "foldertree/module_declaration.h"

#include "platform/toolkit/error.h"

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <utility>

namespace {
// The number whose decimal text `key` is, as Module_Declaration::keyOf writes it; none for any
// other text.
std::optional<std::int32_t> numberOf(const QString &key)
{
    bool isNumber = false;
    const std::int32_t number = key.toInt(&isNumber);
    // The round trip rejects texts that parse but are not the written form: "007" reads as 7,
    // whose key is "7", so it gets no entry by number.
    if (!isNumber || key != Module_Declaration::keyOf(number))
        return std::nullopt;
    return number;
}
} // namespace

int TVItemCollection::Count() const
{
    return int(m_byKey.size());
}

void TVItemCollection::Add(std::unique_ptr<cTVItem> &&record, const QString &key)
{
    if (m_byKey.contains(key))
        throw tk::Error(457, QStringLiteral("Cette clé est déjà associée à un élément de cette collection"));
    // The slot is the index the record is about to take in m_order. Ownership moves last, so a
    // duplicate key throws while the caller still holds the record.
    m_byKey.insert(key, Entry{record.get(), m_order.size()});
    if (const auto number = numberOf(key))
        m_byNumber.insert(*number, record.get());
    m_order.push_back(std::move(record));
}

cTVItem *TVItemCollection::Item(const QString &key) const
{
    const auto found = m_byKey.constFind(key);
    return found == m_byKey.constEnd() ? nullptr : found->record;
}

cTVItem *TVItemCollection::ItemOfParam(win::LPARAM lParam) const
{
    return m_byNumber.value(std::int32_t(lParam), nullptr);
}

cTVItem *TVItemCollection::Item(int position) const
{
    compact();
    if (position < 1 || position > int(m_order.size()))
        return nullptr;
    return m_order[std::size_t(position - 1)].get();
}

void TVItemCollection::Remove(const QString &key)
{
    const auto found = m_byKey.find(key);
    if (found == m_byKey.end())
        return;
    if (const auto number = numberOf(key))
        m_byNumber.remove(*number);
    // Destroys the record but keeps its slot, so the slots stored for the other records stay right
    // until compact runs.
    m_order[found->slot].reset();
    ++m_holes;
    m_byKey.erase(found);
}

void TVItemCollection::compact() const
{
    if (m_holes == 0)
        return;
    std::erase_if(m_order, [](const std::unique_ptr<cTVItem> &record) { return !record; });
    m_holes = 0;
    // Closing the holes shifts later records, so the stored slots are rebuilt by record address.
    // With slots 0, 1, 2 and the middle one removed, the record at 2 moves to 1; a stale slot
    // would make Remove destroy the wrong record.
    std::unordered_map<const cTVItem *, std::size_t> slotOf;
    for (std::size_t i = 0; i < m_order.size(); ++i)
        slotOf.emplace(m_order[i].get(), i);
    for (Entry &entry : m_byKey)
        entry.slot = slotOf.at(entry.record);
}

namespace Module_Declaration {

namespace {
// The records of each tree by its tree view, made on first use.
std::unordered_map<const win::TreeView *, std::unique_ptr<TVItemCollection>> &recordsByTree()
{
    thread_local std::unordered_map<const win::TreeView *, std::unique_ptr<TVItemCollection>> records;
    return records;
}

// The trees of the running controls.
std::vector<win::TreeView *> &runningTrees()
{
    thread_local std::vector<win::TreeView *> trees;
    return trees;
}
} // namespace

win::TreeView *&objTreeView()
{
    thread_local win::TreeView *treeView = nullptr;
    return treeView;
}

namespace {
// The last tree whose records were asked for: a sort asks twice per comparison.
struct LastRecords {
    const win::TreeView *tree = nullptr;
    TVItemCollection *records = nullptr;
};
LastRecords &lastRecords()
{
    thread_local LastRecords last;
    return last;
}
} // namespace

TVItemCollection &colTVItems()
{
    LastRecords &last = lastRecords();
    // The test on records matters when no tree is current: a null tree would otherwise match the
    // empty cache.
    if (last.records && last.tree == objTreeView())
        return *last.records;
    std::unique_ptr<TVItemCollection> &records = recordsByTree()[objTreeView()];
    if (!records)
        records = std::make_unique<TVItemCollection>();
    // The cached pointer survives a rehash of the map, because the map holds the collection by
    // pointer.
    last = {objTreeView(), records.get()};
    return *records;
}

void addTree(win::TreeView &tree)
{
    if (std::find(runningTrees().begin(), runningTrees().end(), &tree) == runningTrees().end())
        runningTrees().push_back(&tree);
}

void removeTree(win::TreeView &tree)
{
    std::erase(runningTrees(), &tree);
    recordsByTree().erase(&tree);
    // The cache may point to the collection just destroyed, and a later tree could be given the
    // same address.
    lastRecords() = {};
    if (objTreeView() == &tree)
        objTreeView() = nullptr;
}

win::TreeView *treeOfWindow(win::HWND window)
{
    for (win::TreeView *tree : runningTrees()) {
        if (tree->hWnd() == window)
            return tree;
    }
    return nullptr;
}

CurrentTree::CurrentTree(win::TreeView &tree) : m_previous(std::exchange(objTreeView(), &tree)) {}

CurrentTree::~CurrentTree()
{
    objTreeView() = m_previous;
}

QString keyOf(win::LPARAM lParam)
{
    // Only the low 32 bits count: 0xFFFFFFFF gives "-1", the same reading ItemOfParam uses.
    return QString::number(std::int32_t(lParam));
}

} // namespace Module_Declaration
