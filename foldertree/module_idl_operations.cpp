/*
 * Measures, copies, shortens, joins and frees shell item lists, which are runs of items that each
 * begin with a 16-bit byte count and end with a zero count. The copying functions first measure
 * through modelShape, so a malformed or oversized list counts as empty, then take a block from the
 * shell allocator. They write no terminator of their own when building a new list and need the
 * allocator's blocks to be zeroed. The caller owns each new list and gives it back with FreeIDL.
 */
#include "foldertree/module_idl_operations.h"

#include "foldertree/module_folder.h"
#include "platform/shell/itemlist.h"
#include "platform/shell/malloc.h"

#include <algorithm>
#include <cstring>

namespace Module_IDL_Operations {

using Module_Folder::GetMalloc;

namespace {
// The list's shape when it is well formed and inside the 16-bit model; an empty shape otherwise.
shell::ListShape modelShape(ItemList list)
{
    const shell::ListShape shape = shell::shapeOf(list);
    return shape.wellFormed && shape.bytes <= static_cast<std::size_t>(MaxIDLSize) ? shape : shell::ListShape{};
}
} // namespace

int GetItemSize(ItemList item)
{
    return shell::itemCount(item);
}

ItemList GetNextItemID(ItemList item)
{
    const std::uint16_t count = shell::itemCount(item);
    // A count below 2 cannot cover its own two bytes and includes the terminator. The next count
    // must also fit in the block, hence the two extra bytes.
    if (count < 2 || GetMalloc()->available(item) < static_cast<std::size_t>(count) + 2)
        return nullptr;
    return item + count;
}

int CountItems(ItemList list)
{
    return static_cast<int>(modelShape(list).items);
}

int GetIDLSize(ItemList list)
{
    return static_cast<int>(modelShape(list).bytes);
}

ItemList AllocIDL(int size)
{
    if (size < 0)
        return nullptr;
    return static_cast<ItemList>(GetMalloc()->Alloc(static_cast<std::size_t>(size)));
}

ItemList DuplicateIDL(ItemList list)
{
    const int size = GetIDLSize(list);
    if (size == 0)
        return nullptr;
    ItemList copy = AllocIDL(size);
    if (copy)
        std::memcpy(copy, list, static_cast<std::size_t>(size));
    return copy;
}

ItemList CopyItemID(ItemList list, std::int16_t n)
{
    const int count = CountItems(list);
    // Items are numbered from 1; -1 or a number past the end means the last. In a list of three, 2
    // takes one step, and 5 takes two to reach the third.
    const int wanted = (n > count || n == -1) ? count : n;
    std::uint16_t size = 0;
    ItemList item = list;
    if (count > 0) {
        for (int step = 1; step < wanted; ++step)
            item += shell::itemCount(item);
        size = shell::itemCount(item);
    }
    ItemList copy = AllocIDL(size + 2);
    if (copy && size > 0)
        std::memcpy(copy, item, size);
    return copy;
}

ItemList GetParentIDL(ItemList list, bool allowEmpty, bool freeSource)
{
    const shell::ListShape shape = modelShape(list);
    if (shape.items == 0 && !allowEmpty)
        return nullptr;
    std::size_t size = 0;
    ItemList item = list;
    // Starting at 1 leaves the last item out: items of 9, 20 and 12 bytes give 29, and a block of
    // 31 with the terminator.
    for (std::size_t i = 1; i < shape.items; ++i) {
        size += shell::itemCount(item);
        item += shell::itemCount(item);
    }
    ItemList parent = AllocIDL(static_cast<int>(size + 2));
    if (!parent)
        return nullptr;
    if (size > 0)
        std::memcpy(parent, list, size);
    // Freed only after the copy, so a failed allocation leaves the source intact. The pointer was
    // passed by value, so the caller's own variable still holds the old address.
    if (freeSource)
        FreeIDL(list);
    return parent;
}

ItemList ConcatIDL(ItemList first, ItemList second, bool freeFirst, bool freeSecond)
{
    // The sizes include a terminator, and only one is kept: lists of 11 and 31 bytes give 9 + 29 +
    // 2 = 40. An empty shape measures 0, which the lower bound keeps from becoming -2.
    const int size1 = std::max(GetIDLSize(first) - 2, 0);
    const int size2 = std::max(GetIDLSize(second) - 2, 0);
    // On this return and the next, neither source is freed, whatever the flags say.
    if (size1 + size2 + 2 > MaxIDLSize)
        return nullptr;
    ItemList result = AllocIDL(size1 + size2 + 2);
    if (!result)
        return nullptr;
    if (size1 > 0)
        std::memcpy(result, first, static_cast<std::size_t>(size1));
    if (size2 > 0)
        std::memcpy(result + size1, second, static_cast<std::size_t>(size2));
    try {
        if (freeFirst && first)
            GetMalloc()->Free(first);
        if (freeSecond && second)
            GetMalloc()->Free(second);
    } catch (...) {
        // A source that is no block of the allocator: the caller gets the error, not a leak.
        GetMalloc()->Free(result);
        throw;
    }
    return result;
}

void FreeIDL(ItemList &list)
{
    if (list) {
        try {
            GetMalloc()->Free(list);
        } catch (const shell::AllocatorError &) {
            // A block the shell allocator refuses is handed to the task allocator's release
            // function instead.
            shell::CoTaskMemFree(list);
        }
    }
    list = nullptr;
}

} // namespace Module_IDL_Operations
