/*
 * Hands out zeroed blocks and records the start and size of each, so that releases and reads can
 * be checked against the live blocks. Both containers hold the same blocks and change together
 * under one mutex. Free and CoTaskMemFree share release() and differ in how they treat an unknown
 * address: the first throws, the second ignores it.
 */
#include "platform/shell/malloc.h"

#include <cstdint>
#include <cstdlib>
#include <iterator>

namespace shell {

namespace {
IMalloc &processAllocator()
{
    // Never destroyed: lists may still be released by static objects at exit.
    static IMalloc *allocator = new IMalloc;
    return *allocator;
}
} // namespace

void *IMalloc::Alloc(std::size_t size)
{
    // A zero-byte request still yields a distinct block, which is then released like others.
    void *block = std::calloc(size == 0 ? 1 : size, 1);
    if (!block)
        return nullptr;
    std::lock_guard lock(m_mutex);
    try {
        m_blocks.emplace(static_cast<const unsigned char *>(block), size);
        m_starts.insert(static_cast<const unsigned char *>(block), size);
    } catch (const std::bad_alloc &) {
        // Erasing does nothing if the map insertion was the one that threw; either way no record
        // is left of the memory about to be freed.
        m_blocks.erase(static_cast<const unsigned char *>(block));
        std::free(block);
        return nullptr;
    }
    return block;
}

void IMalloc::Free(void *block)
{
    if (block && !release(block))
        throw AllocatorError("the address is not a block of the shell allocator");
}

bool IMalloc::release(void *block)
{
    {
        std::lock_guard lock(m_mutex);
        if (!m_starts.remove(static_cast<const unsigned char *>(block)))
            return false;
        m_blocks.erase(static_cast<const unsigned char *>(block));
    }
    // Freed only after its records are gone: from here on another thread's Alloc may get the same
    // address and record it anew.
    std::free(block);
    return true;
}

std::size_t IMalloc::liveBlocks() const
{
    std::lock_guard lock(m_mutex);
    return m_blocks.size();
}

std::size_t IMalloc::available(const void *address) const
{
    if (!address)
        return 0;
    const auto *byte = static_cast<const unsigned char *>(address);
    std::lock_guard lock(m_mutex);
    if (const auto start = m_starts.constFind(byte); start != m_starts.constEnd())
        return start.value();
    // With 10 bytes at 100 and a block at 200, address 104 finds 200, steps back to 100 and has 6
    // bytes left; address 150 gives 0.
    auto after = m_blocks.upper_bound(byte);
    if (after == m_blocks.begin())
        return 0;
    const auto &[start, size] = *std::prev(after);
    // Compared as integers: the address may belong to no block at all.
    const auto offset = reinterpret_cast<std::uintptr_t>(byte) - reinterpret_cast<std::uintptr_t>(start);
    return offset < size ? size - offset : 0;
}

HRESULT SHGetMalloc(IMalloc **allocator)
{
    *allocator = &processAllocator();
    return S_OK;
}

void CoTaskMemFree(void *block)
{
    if (block)
        processAllocator().release(block);
}

} // namespace shell
