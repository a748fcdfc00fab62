// Feeds arbitrary bytes to the list arithmetic and to the folders as a list of the shell
// allocator: nothing may be read outside the block, and every list made must be released.
#include "foldertree/module_folder.h"
#include "foldertree/module_idl_operations.h"
#include "platform/shell/malloc.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

using namespace Module_IDL_Operations;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0 || size > 70000)
        return 0;
    shell::IMalloc *malloc = Module_Folder::GetMalloc();
    const std::size_t live = malloc->liveBlocks();

    // The first byte picks the item for CopyItemID; the rest is the list.
    const auto n = static_cast<std::int16_t>(static_cast<std::int8_t>(data[0]));
    ItemList list = AllocIDL(static_cast<int>(size - 1));
    std::memcpy(list, data + 1, size - 1);

    const int count = CountItems(list);
    const int bytes = GetIDLSize(list);
    if ((bytes == 0 && count != 0) || (bytes != 0 && bytes < 2 + 2 * count) || bytes > MaxIDLSize)
        std::abort();
    for (ItemList item = list; item; item = GetNextItemID(item))
        GetItemSize(item);

    ItemList copy = DuplicateIDL(list);
    if (bytes != 0 && (!copy || std::memcmp(copy, list, static_cast<std::size_t>(bytes)) != 0))
        std::abort();
    ItemList one = CopyItemID(list, n);
    if (CountItems(one) != (count > 0 ? 1 : 0))
        std::abort();
    ItemList parent = GetParentIDL(list, true, false);
    if (CountItems(parent) != (count > 0 ? count - 1 : 0))
        std::abort();
    ItemList twice = ConcatIDL(list, list, false, false);
    if (twice && GetIDLSize(twice) != (bytes == 0 ? 2 : 2 * bytes - 2))
        std::abort();

    // The second byte, when there is one, sets the free flags of a join of two copies; bit 4
    // hands the first one over by an address inside its block, which Free refuses.
    if (size > 1) {
        const bool freeFirst = data[1] & 1;
        const bool freeSecond = data[1] & 2;
        const bool inside = data[1] & 4;
        ItemList first = DuplicateIDL(list);
        ItemList second = CopyItemID(list, n);
        ItemList given = inside && first ? first + 1 : first;
        ItemList joined = nullptr;
        try {
            joined = ConcatIDL(given, second, freeFirst, freeSecond);
        } catch (const shell::AllocatorError &) {
            // Only the inside address is refused, before anything is released.
            if (!(inside && freeFirst))
                std::abort();
        }
        // A join made released its flagged sources.
        if (joined && freeFirst)
            first = nullptr;
        if (joined && freeSecond)
            second = nullptr;
        for (ItemList *owned : {&joined, &first, &second})
            FreeIDL(*owned);
    }

    // The folders read the same bytes as items of their own.
    const auto desktop = Module_Folder::GetDesktopFolder();
    Module_Folder::GetDisplayName(desktop, list, shell::SHGDN_INFOLDER);
    Module_Folder::GetPathFromIDL(list);
    desktop->CompareIDs(0, list, one);
    shell::ConstItemList items[] = {list};
    std::uint32_t attributes = shell::SFGAO_SHARE;
    desktop->GetAttributesOf(1, items, attributes);
    Module_Folder::BindToFolder(desktop, list);

    for (ItemList *owned : {&copy, &one, &parent, &twice, &list})
        FreeIDL(*owned);
    if (malloc->liveBlocks() != live)
        std::abort();
    return 0;
}
