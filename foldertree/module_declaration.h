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

// The module data of the library: once per thread that uses it. Each running control has its
// own tree and its own records, so that two controls in one thread never see each other's
// nodes; the functions below work on the current tree, which every entry into the library
// for one control (its members, its tree's events and notifications) makes its own.
namespace Module_Declaration {

// The tree view control being worked on; null when none is.
win::TreeView *&objTreeView();
// The records of the current tree, made on first use.
TVItemCollection &colTVItems();

// A control's tree joins when the control starts and leaves, with its records, when it ends.
void addTree(win::TreeView &tree);
void removeTree(win::TreeView &tree);
// The running tree whose window is `window`; null for any other window.
win::TreeView *treeOfWindow(win::HWND window);

// Makes `tree` the current tree for the scope, then gives the previous one back: a
// notification handled in the middle of another control's work leaves that work's tree.
class CurrentTree {
public:
    explicit CurrentTree(win::TreeView &tree);
    ~CurrentTree();
    CurrentTree(const CurrentTree &) = delete;
    CurrentTree &operator=(const CurrentTree &) = delete;

private:
    win::TreeView *m_previous;
};

// The key of an item parameter: its decimal text, read as a signed 32-bit number.
QString keyOf(win::LPARAM lParam);

} // namespace Module_Declaration
