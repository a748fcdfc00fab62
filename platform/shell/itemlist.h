#pragma once

#include "platform/shell/shelltypes.h"

#include <cstddef>
#include <cstdint>

namespace shell {

// What a walk over a list found. The walk never reads past the allocator block holding the
// list: lists are untrusted bytes, and one whose counts run past its block, with a count of 1
// (which cannot hold its own count bytes) or without a terminator is not well formed.
struct ListShape {
    bool wellFormed = false;
    std::size_t items = 0; // items before the terminator (0 when not well formed)
    std::size_t bytes = 0; // the items' counts plus the two terminator bytes (0 when not well formed)
};

// The shape of `list`; a null list, or an address in no live block, is not well formed.
ListShape shapeOf(ConstItemList list);

// The 16-bit count at `item`; 0 when two bytes cannot be read there.
std::uint16_t itemCount(ConstItemList item);

} // namespace shell
