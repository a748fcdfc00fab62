#pragma once

#include "foldertree/ctvitem.h"
#include "platform/win/treeview.h"

#include <QHash>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

// The records of the tree's nodes, keyed by the decimal text of their item parameter, in the
// order they were added: position n (from 1) is the n-th record added among those still
// present, as the node collection counts its nodes.
class TVItemCollection {
public:
    int Count() const;
    // Adds the record under `key`; error 457 when the key is already present (the record is
    // then left with the caller).
    void Add(std::unique_ptr<cTVItem> &&record, const QString &key);
    // The record under `key`, or null.
    cTVItem *Item(const QString &key) const;
    // The record under the key of an item parameter (Module_Declaration::keyOf), or null. Found
    // without making the key's text: the tree's sort asks for two records at each comparison.
    cTVItem *ItemOfParam(win::LPARAM lParam) const;
    // The record at `position` (from 1), or null out of range.
    cTVItem *Item(int position) const;
    // Removes the record under `key` (nothing when there is none).
    void Remove(const QString &key);

private:
    // Removed records leave a hole until the next read by position, so that releasing a whole
    // tree stays linear.
    void compact() const;

    mutable std::vector<std::unique_ptr<cTVItem>> m_order;
    mutable std::size_t m_holes = 0;
    struct Entry {
        cTVItem *record;
        std::size_t slot; // in m_order
    };
    mutable QHash<QString, Entry> m_byKey;
    // The records whose key is the decimal text of a 32-bit number, by that number.
    QHash<std::int32_t, cTVItem *> m_byNumber;
};

// The module data of the library: once per thread that uses it.
namespace Module_Declaration {

// The tree view control of the running control, set when it starts.
win::TreeView *&objTreeView();
// The records of the tree's nodes, made on first use.
TVItemCollection &colTVItems();

// The key of an item parameter: its decimal text, read as a signed 32-bit number.
QString keyOf(win::LPARAM lParam);

} // namespace Module_Declaration
