#pragma once

#include "platform/files/filestate.h"
#include "platform/pictures/picture.h"

#include <QSize>

#include <list>
#include <mutex>
#include <optional>
#include <unordered_map>

namespace tk {

// Pictures already decoded for the cells of a page, kept so that a page shown again, or
// prepared in advance, costs no decoding. An entry is found only for the file in the state it
// had when it was decoded (same inode, size and modification time) and at the same size; a
// file changed or replaced since is decoded again, and a deleted one is never found.
//
// The cache holds at most its budget in bytes of pixels; the pictures used least recently go
// first. It may be used from any thread.
class PictureCache {
public:
    // 128 MB: some 6 000 cells of 71 × 71 pixels, more than a person pages through, and
    // little next to the pictures a page decodes on its way.
    static constexpr qint64 DefaultBudget = 128LL * 1024 * 1024;

    explicit PictureCache(qint64 budget = DefaultBudget);
    Q_DISABLE_COPY(PictureCache)

    // The one cache the cells of the program share.
    static PictureCache &shared();

    // The picture decoded at `pixels` for the file in `state`. `changed`, when given, tells
    // whether the cache held a picture of the same path for the file in another state.
    std::optional<Picture> find(const FileState &state, const QSize &pixels, bool *changed = nullptr);
    void insert(const FileState &state, const QSize &pixels, const Picture &picture);

    qint64 budget() const;
    // Lowers or raises the budget; pictures past a lowered budget go at once.
    void setBudget(qint64 bytes);
    qint64 bytes() const;
    int count() const;
    void clear();

private:
    struct Key {
        QByteArray path;
        int width;
        int height;
        friend bool operator==(const Key &, const Key &) = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key &key) const noexcept;
    };
    struct Entry {
        Key key;
        FileState state;
        Picture picture;
        qint64 bytes;
    };
    using Order = std::list<Entry>; // most recently used first

    void evictPastBudget();
    void erase(Order::iterator entry);

    mutable std::mutex m_mutex;
    qint64 m_budget;
    qint64 m_bytes = 0;
    Order m_order;
    std::unordered_map<Key, Order::iterator, KeyHash> m_index;
};

} // namespace tk
