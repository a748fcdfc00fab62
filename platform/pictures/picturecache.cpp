/*
 * Decoded pictures sit in a list ordered by last use, and a hash index maps path and pixel size to
 * a list position. A hit in find() moves to the front; insert() adds there, then evicts from the
 * back until the byte total fits the budget. One mutex guards list, index and total, and the
 * private helpers rely on their caller holding it.
 */
#include "platform/pictures/picturecache.h"

#include <QHashFunctions>

namespace tk {

namespace {

// What an entry costs beyond its pixels (the picture's record, the path, the list node): it
// keeps a budget honest for tiny pictures.
constexpr qint64 entryOverhead = 256;

} // namespace

std::size_t PictureCache::KeyHash::operator()(const Key &key) const noexcept
{
    return qHashMulti(0, key.path, key.width, key.height);
}

PictureCache::PictureCache(qint64 budget) : m_budget(qMax<qint64>(0, budget)) {}

PictureCache &PictureCache::shared()
{
    static PictureCache cache;
    return cache;
}

std::optional<Picture> PictureCache::find(const FileState &state, const QSize &pixels, bool *changed)
{
    const std::lock_guard lock(m_mutex);
    if (changed)
        *changed = false;
    const auto found = m_index.find(Key{state.path, pixels.width(), pixels.height()});
    if (found == m_index.end())
        return std::nullopt;
    // The key leaves out the file's state, so an outdated entry is still found here and can be
    // dropped.
    if (found->second->state != state) {
        // The file changed: what was kept for it is of no use any more.
        erase(found->second);
        if (changed)
            *changed = true;
        return std::nullopt;
    }
    // Splicing relinks the node without copying it, so the iterator held in the index stays valid.
    m_order.splice(m_order.begin(), m_order, found->second);
    return found->second->picture;
}

void PictureCache::insert(const FileState &state, const QSize &pixels, const Picture &picture)
{
    // A 71 × 71 picture at 32 bits per pixel with a 40-byte path costs 20164 + 40 + 256 = 20460
    // bytes.
    const qint64 cost = picture.image().sizeInBytes() + state.path.size() + entryOverhead;
    const std::lock_guard lock(m_mutex);
    Key key{state.path, pixels.width(), pixels.height()};
    // The old entry goes first: emplace() below would not overwrite its key.
    if (const auto found = m_index.find(key); found != m_index.end())
        erase(found->second);
    if (cost > m_budget)
        return;
    m_order.push_front(Entry{key, state, picture, cost});
    m_index.emplace(std::move(key), m_order.begin());
    m_bytes += cost;
    evictPastBudget();
}

qint64 PictureCache::budget() const
{
    const std::lock_guard lock(m_mutex);
    return m_budget;
}

void PictureCache::setBudget(qint64 bytes)
{
    const std::lock_guard lock(m_mutex);
    m_budget = qMax<qint64>(0, bytes);
    evictPastBudget();
}

qint64 PictureCache::bytes() const
{
    const std::lock_guard lock(m_mutex);
    return m_bytes;
}

int PictureCache::count() const
{
    const std::lock_guard lock(m_mutex);
    return int(m_order.size());
}

void PictureCache::clear()
{
    const std::lock_guard lock(m_mutex);
    m_index.clear();
    m_order.clear();
    m_bytes = 0;
}

void PictureCache::evictPastBudget()
{
    while (m_bytes > m_budget && !m_order.empty())
        erase(std::prev(m_order.end()));
}

void PictureCache::erase(Order::iterator entry)
{
    m_bytes -= entry->bytes;
    // The index goes first, since the key it needs lives in the list node freed next.
    m_index.erase(entry->key);
    m_order.erase(entry);
}

} // namespace tk
