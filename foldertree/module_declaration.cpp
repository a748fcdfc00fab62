#include "foldertree/module_declaration.h"

#include "platform/toolkit/error.h"

#include <algorithm>

int TVItemCollection::Count() const
{
    return int(m_byKey.size());
}

void TVItemCollection::Add(std::unique_ptr<cTVItem> &&record, const QString &key)
{
    if (m_byKey.count(key))
        throw tk::Error(457, QStringLiteral("Cette clé est déjà associée à un élément de cette collection"));
    m_byKey.emplace(key, Entry{record.get(), m_order.size()});
    m_order.push_back(std::move(record));
}

cTVItem *TVItemCollection::Item(const QString &key) const
{
    const auto found = m_byKey.find(key);
    return found == m_byKey.end() ? nullptr : found->second.record;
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
    m_order[found->second.slot].reset();
    ++m_holes;
    m_byKey.erase(found);
}

void TVItemCollection::compact() const
{
    if (m_holes == 0)
        return;
    std::erase_if(m_order, [](const std::unique_ptr<cTVItem> &record) { return !record; });
    m_holes = 0;
    std::unordered_map<const cTVItem *, std::size_t> slotOf;
    for (std::size_t i = 0; i < m_order.size(); ++i)
        slotOf.emplace(m_order[i].get(), i);
    for (auto &[key, entry] : m_byKey)
        entry.slot = slotOf.at(entry.record);
}

namespace Module_Declaration {

win::TreeView *&objTreeView()
{
    thread_local win::TreeView *treeView = nullptr;
    return treeView;
}

TVItemCollection &colTVItems()
{
    thread_local TVItemCollection records;
    return records;
}

QString keyOf(win::LPARAM lParam)
{
    return QString::number(std::int32_t(lParam));
}

} // namespace Module_Declaration
