#include "foldertree/module_declaration.h"

#include "platform/toolkit/error.h"

#include <algorithm>
#include <optional>

namespace {
// The number whose decimal text `key` is, as Module_Declaration::keyOf writes it; none for any
// other text.
std::optional<std::int32_t> numberOf(const QString &key)
{
    bool isNumber = false;
    const std::int32_t number = key.toInt(&isNumber);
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
    std::unordered_map<const cTVItem *, std::size_t> slotOf;
    for (std::size_t i = 0; i < m_order.size(); ++i)
        slotOf.emplace(m_order[i].get(), i);
    for (Entry &entry : m_byKey)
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
