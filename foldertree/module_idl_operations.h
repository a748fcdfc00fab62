#pragma once

#include "platform/shell/shelltypes.h"

#include <cstdint>

// Arithmetic on item identifier lists. A list is the address of an allocator block (null is no
// list and is accepted everywhere); every list returned is a new block owned by the caller,
// released with FreeIDL. Sizes follow a 16-bit model: a list of more than 32 767 bytes,
// terminator included, is outside it and counts as having no items and no size, and no list
// that would exceed it is ever made. A list whose counts do not hold together (see
// shell::shapeOf) counts the same way; nothing is ever read outside the list's block.
namespace Module_IDL_Operations {

using shell::ItemList;

constexpr int MaxIDLSize = 32767;

// The count of the item at `item`; 0 for null or when the count cannot be read.
int GetItemSize(ItemList item);

// The item after `item`; null when the count is 0, cannot hold itself, or runs past the block.
ItemList GetNextItemID(ItemList item);

// The number of items before the terminator.
int CountItems(ItemList list);

// All item counts plus the 2 terminator bytes; 0 for null and outside the model.
int GetIDLSize(ItemList list);

// A zero-filled block of `size` bytes; null for a negative size or when memory runs out.
ItemList AllocIDL(int size);

// A copy of GetIDLSize bytes; null when that is 0 or memory runs out.
ItemList DuplicateIDL(ItemList list);

// A one-item list holding item `n` (from 1); -1, or more than the count, gives the last item.
// A list without items gives a new empty list.
ItemList CopyItemID(ItemList list, std::int16_t n);

// All items but the last. A list without items gives null, or with `allowEmpty` a new empty
// list. With `freeSource` the source is released with FreeIDL once copied.
ItemList GetParentIDL(ItemList list, bool allowEmpty, bool freeSource);

// The items of `first`, then those of `second`; null when the result would leave the 16-bit
// model or memory runs out, and then nothing is released. Otherwise each source whose flag is
// set is released with the allocator's Free (the caller's variables are left as they were); a
// flagged source that is no block of the allocator raises shell::AllocatorError and the result
// is released.
ItemList ConcatIDL(ItemList first, ItemList second, bool freeFirst, bool freeSecond);

// Releases the list with the allocator's Free, or by the second way (CoTaskMemFree) when Free
// refuses it, and sets the variable to null in every case.
void FreeIDL(ItemList &list);

// A list with one owner at a time, released with FreeIDL when its owner ends unless given up
// with release().
class OwnedIDL {
public:
    explicit OwnedIDL(ItemList list = nullptr) : m_list(list) {}
    ~OwnedIDL() { FreeIDL(m_list); }
    OwnedIDL(OwnedIDL &&other) noexcept : m_list(other.release()) {}
    OwnedIDL &operator=(OwnedIDL &&other) noexcept
    {
        if (this != &other) {
            FreeIDL(m_list);
            m_list = other.release();
        }
        return *this;
    }
    OwnedIDL(const OwnedIDL &) = delete;
    OwnedIDL &operator=(const OwnedIDL &) = delete;

    ItemList get() const { return m_list; }
    ItemList *out() { return &m_list; }
    ItemList release()
    {
        const ItemList list = m_list;
        m_list = nullptr;
        return list;
    }

private:
    ItemList m_list;
};

} // namespace Module_IDL_Operations
