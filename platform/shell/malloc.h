#pragma once

#include "platform/shell/shelltypes.h"

#include <QHash>

#include <cstddef>
#include <map>
#include <mutex>
#include <stdexcept>

namespace shell {

// Raised by IMalloc::Free for an address that is not a live block of the allocator.
class AllocatorError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// The shell allocator: every item identifier list and every wide display name comes from it
// and goes back to it. It keeps the size of each live block, which serves two purposes:
// tests read liveBlocks() to prove that every list was released, and the list arithmetic
// reads available() so that a list whose counts run past its block is never read beyond it.
// One allocator serves the whole process; it is safe to use from any thread.
class IMalloc {
public:
    // A block of `size` zero bytes, or null when memory runs out.
    void *Alloc(std::size_t size);

    // Releases a block given by Alloc. Null is accepted and does nothing; any other address
    // that is not a live block raises AllocatorError and releases nothing.
    void Free(void *block);

    // How many blocks are allocated and not yet released.
    std::size_t liveBlocks() const;

    // The number of bytes readable from `address` up to the end of the live block holding it;
    // 0 when the address lies in no live block (a released block, foreign memory, null).
    std::size_t available(const void *address) const;

private:
    // Releases the block when it is live; says whether it was.
    bool release(void *block);

    mutable std::mutex m_mutex;
    // Start address → size of every live block, twice: the ordered map finds the block holding
    // any address, the hash finds a block from its start without walking a tree. Lists are read
    // from their start at every comparison of a sort, so that is the lookup to keep short.
    std::map<const unsigned char *, std::size_t> m_blocks;
    QHash<const unsigned char *, std::size_t> m_starts;
    friend void CoTaskMemFree(void *block);
};

// Gives the process's shell allocator; always S_OK. The allocator lives until the process ends.
HRESULT SHGetMalloc(IMalloc **allocator);

// The second way to release a block of the shell allocator (wide display names are released
// this way). Unlike IMalloc::Free it never raises: null, a released block or foreign memory
// are left alone, so a wrong address cannot corrupt the heap.
void CoTaskMemFree(void *block);

} // namespace shell
