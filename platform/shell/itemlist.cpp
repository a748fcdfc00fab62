/*
 * Walks item lists by their 16-bit counts, low byte first, after asking the shell allocator how
 * many bytes can be read from the given address.
 */
#include "platform/shell/itemlist.h"

#include "platform/shell/malloc.h"

namespace shell {

namespace {
IMalloc &allocator()
{
    IMalloc *malloc = nullptr;
    SHGetMalloc(&malloc);
    return *malloc;
}

std::uint16_t countAt(ConstItemList item)
{
    return static_cast<std::uint16_t>(item[0] | (item[1] << 8));
}
} // namespace

ListShape shapeOf(ConstItemList list)
{
    const std::size_t readable = allocator().available(list);
    std::size_t offset = 0;
    std::size_t items = 0;
    while (offset + 2 <= readable) {
        const std::uint16_t count = countAt(list + offset);
        // Counts of 6, 4 and 0 end the walk at offset 10, giving 2 items and 12 bytes.
        if (count == 0)
            return {true, items, offset + 2};
        if (count < 2 || count > readable - offset)
            break;
        offset += count;
        ++items;
    }
    return {};
}

std::uint16_t itemCount(ConstItemList item)
{
    return allocator().available(item) >= 2 ? countAt(item) : 0;
}

} // namespace shell
