/*
 * Runs the item-list operations on small lists built byte by byte, so that sizes, counts and
 * contents can be worked out by hand. A list is a run of items closed by a zero count of two
 * bytes. The helpers build one in the allocator's memory and read it back as a string for
 * comparison. The fixture compares the allocator's live blocks before and after a test, so a test
 * must release both what it made and what the operations handed back to it.
 */
#include "foldertree/module_folder.h"
#include "foldertree/module_idl_operations.h"
#include "platform/shell/malloc.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace Module_IDL_Operations;

namespace {

// An item: its count, then `payload` opaque bytes.
std::string item(const std::string &payload)
{
    // The count includes its own two bytes and is stored low byte first: "abc" gives 5 and the
    // bytes 05 00 a b c.
    const auto count = static_cast<std::uint16_t>(payload.size() + 2);
    return std::string{static_cast<char>(count & 0xFF), static_cast<char>(count >> 8)} + payload;
}

// A list of the allocator holding exactly `bytes` (no terminator added).
ItemList block(const std::string &bytes)
{
    // The block is exactly as long as the bytes, so a read past the last one also leaves the
    // block.
    ItemList list = AllocIDL(static_cast<int>(bytes.size()));
    std::memcpy(list, bytes.data(), bytes.size());
    return list;
}

// Joins the items and closes them: list({}) is two zero bytes, list({"abc"}) is 5 + 2 = 7 bytes.
ItemList list(const std::vector<std::string> &items)
{
    std::string bytes;
    for (const std::string &one : items)
        bytes += item(one);
    return block(bytes + std::string(2, '\0'));
}

std::string bytesOf(ItemList list, int size)
{
    return std::string(reinterpret_cast<const char *>(list), static_cast<std::size_t>(size));
}

// Built from a length, since the literal "\0\0" alone would end at its first zero and give an
// empty string.
const std::string terminator(2, '\0');

// Every list made in a test is released by its end.
class IdlOperations : public ::testing::Test {
protected:
    // The allocator is shared, so the count at the start is noted rather than taken to be zero.
    void SetUp() override { m_liveAtStart = Module_Folder::GetMalloc()->liveBlocks(); }
    void TearDown() override { EXPECT_EQ(Module_Folder::GetMalloc()->liveBlocks(), m_liveAtStart); }

private:
    std::size_t m_liveAtStart = 0;
};

TEST_F(IdlOperations, EmptyList)
{
    ItemList empty = list({});
    EXPECT_EQ(CountItems(empty), 0);
    // The terminator counts towards the size, so an empty list measures 2, not 0.
    EXPECT_EQ(GetIDLSize(empty), 2);
    EXPECT_EQ(GetItemSize(empty), 0);
    EXPECT_EQ(GetNextItemID(empty), nullptr);

    ItemList last = CopyItemID(empty, -1);
    ASSERT_NE(last, nullptr);
    EXPECT_NE(last, empty);
    EXPECT_EQ(bytesOf(last, GetIDLSize(last)), terminator);

    // The second argument chooses the answer for a list with no items: a new empty list when true,
    // null when false. The third says whether the source is released.
    ItemList parent = GetParentIDL(empty, true, false);
    ASSERT_NE(parent, nullptr);
    EXPECT_NE(parent, empty);
    EXPECT_EQ(GetIDLSize(parent), 2);
    EXPECT_EQ(GetParentIDL(empty, false, false), nullptr);

    FreeIDL(last);
    FreeIDL(parent);
    FreeIDL(empty);
}

TEST_F(IdlOperations, OneItemList)
{
    ItemList one = list({"abc"});
    EXPECT_EQ(CountItems(one), 1);
    EXPECT_EQ(GetIDLSize(one), 7);
    EXPECT_EQ(GetItemSize(one), 5);

    // Dropping the only item leaves an empty list, not null, even with the second argument false.
    ItemList parent = GetParentIDL(one, false, false);
    ASSERT_NE(parent, nullptr);
    EXPECT_EQ(bytesOf(parent, 2), terminator);

    ItemList first = CopyItemID(one, 1);
    ItemList last = CopyItemID(one, -1);
    ItemList beyond = CopyItemID(one, 5);
    for (ItemList copy : {first, last, beyond})
        EXPECT_EQ(bytesOf(copy, GetIDLSize(copy)), item("abc") + terminator);

    // Goes through pointers because FreeIDL also sets the variable it is given to null.
    for (ItemList *owned : {&one, &parent, &first, &last, &beyond})
        FreeIDL(*owned);
}

TEST_F(IdlOperations, ItemsOfALongerList)
{
    ItemList three = list({"a", "bb", "ccc"});
    EXPECT_EQ(CountItems(three), 3);
    EXPECT_EQ(GetIDLSize(three), 3 + 4 + 5 + 2);
    // The items start at bytes 0, 3 and 7 and the terminator stands at 12, from which there is no
    // next item.
    EXPECT_EQ(GetNextItemID(three), three + 3);
    EXPECT_EQ(GetNextItemID(three + 3), three + 7);
    EXPECT_EQ(GetNextItemID(three + 12), nullptr);

    // Positions count from 1 and -1 means the last item. A position past the end also gives the
    // last, and 0 gives the first.
    const struct {
        std::int16_t n;
        std::string expected;
    } rows[] = {{1, "a"}, {2, "bb"}, {3, "ccc"}, {-1, "ccc"}, {5, "ccc"}, {0, "a"}};
    for (const auto &row : rows) {
        ItemList copy = CopyItemID(three, row.n);
        EXPECT_EQ(bytesOf(copy, GetIDLSize(copy)), item(row.expected) + terminator) << "n = " << row.n;
        FreeIDL(copy);
    }

    // The flag releases the source with this call, so `three` must not be freed again below.
    ItemList parent = GetParentIDL(three, false, true);
    EXPECT_EQ(bytesOf(parent, GetIDLSize(parent)), item("a") + item("bb") + terminator);
    EXPECT_EQ(Module_Folder::GetMalloc()->available(three), 0u) << "the source was released";

    ItemList copy = DuplicateIDL(parent);
    EXPECT_NE(copy, parent);
    EXPECT_EQ(bytesOf(copy, GetIDLSize(copy)), bytesOf(parent, GetIDLSize(parent)));
    FreeIDL(copy);
    FreeIDL(parent);
}

TEST_F(IdlOperations, ConcatIDL)
{
    ItemList empty = list({});
    ItemList one = list({"x"});
    ItemList two = list({"y", "zz"});

    ItemList emptyThenOne = ConcatIDL(empty, one, false, false);
    EXPECT_EQ(bytesOf(emptyThenOne, GetIDLSize(emptyThenOne)), item("x") + terminator);

    ItemList nulls = ConcatIDL(nullptr, nullptr, true, true);
    ASSERT_NE(nulls, nullptr);
    EXPECT_EQ(bytesOf(nulls, GetIDLSize(nulls)), terminator);

    const std::size_t live = Module_Folder::GetMalloc()->liveBlocks();
    // Both sources are gone after this call, which is why the clean-up at the end leaves out `one`
    // and `two`.
    ItemList all = ConcatIDL(one, two, true, true);
    EXPECT_EQ(bytesOf(all, GetIDLSize(all)), item("x") + item("y") + item("zz") + terminator);
    EXPECT_EQ(Module_Folder::GetMalloc()->liveBlocks(), live - 1) << "both sources released, one list made";

    // A flagged source that is no block of the allocator (a list on the stack) is refused, and
    // the joined list made before is released with nothing else.
    std::string onStack = item("s") + terminator;
    ItemList three = list({"t"});
    // Counted with `three` alive: an equal count after the throw means that `three` was kept and
    // the joined list was not.
    const std::size_t before = Module_Folder::GetMalloc()->liveBlocks();
    EXPECT_THROW(ConcatIDL(reinterpret_cast<ItemList>(onStack.data()), three, true, true), shell::AllocatorError);
    EXPECT_EQ(Module_Folder::GetMalloc()->liveBlocks(), before);

    for (ItemList *owned : {&empty, &emptyThenOne, &nulls, &all, &three})
        FreeIDL(*owned);
}

TEST_F(IdlOperations, FreeIDL)
{
    ItemList none = nullptr;
    FreeIDL(none);
    EXPECT_EQ(none, nullptr);

    ItemList one = list({"x"});
    const std::size_t live = Module_Folder::GetMalloc()->liveBlocks();
    FreeIDL(one);
    EXPECT_EQ(one, nullptr);
    EXPECT_EQ(Module_Folder::GetMalloc()->liveBlocks(), live - 1);

    // Memory that the allocator never gave is refused by both ways of release, not freed.
    std::uint8_t foreign[4] = {};
    ItemList address = foreign;
    // The refusal is silent here, and the variable is still set to null.
    FreeIDL(address);
    EXPECT_EQ(address, nullptr);
}

// Lists are untrusted bytes: none of these is read beyond its block (AddressSanitizer
// watches), and each counts as having no items and no size.
TEST_F(IdlOperations, MalformedListsAreNeverReadOutOfBounds)
{
    // The literals are split after an escape because a hex escape takes in every hex digit that
    // follows, here "ab" or "c". The explicit lengths keep the zero bytes. The last row is well
    // formed but measures 40 006 bytes.
    const struct {
        const char *name;
        std::string bytes;
    } rows[] = {
        {"count runs past the end", std::string("\x09\x00" "ab", 4)},
        {"second count runs past the end", item("ab") + std::string("\x40\x00" "c\0\0", 5)},
        {"count of 1", std::string("\x01\x00\x00\x00", 4)},
        {"no terminator", item("abc")},
        {"one byte", std::string("\x00", 1)},
        {"terminator cut in half", item("a") + std::string("\x00", 1)},
        {"over 32 767 bytes", item(std::string(20000, 'a')) + item(std::string(20000, 'b')) + terminator},
    };
    ItemList good = list({"ok"});
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        ItemList bad = block(row.bytes);
        EXPECT_EQ(CountItems(bad), 0);
        EXPECT_EQ(GetIDLSize(bad), 0);
        EXPECT_EQ(DuplicateIDL(bad), nullptr);
        // Only the reads matter here, so the sizes are dropped; the walk ends when there is no
        // next item.
        for (ItemList step = bad; step; step = GetNextItemID(step))
            GetItemSize(step);

        ItemList last = CopyItemID(bad, -1);
        EXPECT_EQ(bytesOf(last, GetIDLSize(last)), terminator);
        EXPECT_EQ(GetParentIDL(bad, false, false), nullptr);
        // A malformed list joins as an empty one would, leaving only the good items.
        ItemList joined = ConcatIDL(bad, good, false, false);
        EXPECT_EQ(bytesOf(joined, GetIDLSize(joined)), item("ok") + terminator);
        FreeIDL(last);
        FreeIDL(joined);
        FreeIDL(bad);
    }
    FreeIDL(good);

    // Memory that is no block of the allocator is no list at all.
    std::uint8_t foreign[] = {4, 0, 'a', 'b', 0, 0};
    // These bytes would make a valid list of one item, so the zero can only come from where they
    // are stored.
    EXPECT_EQ(GetItemSize(foreign), 0);
    EXPECT_EQ(GetIDLSize(foreign), 0);
}

TEST_F(IdlOperations, TheSixteenBitModelIsKept)
{
    // 32 767 bytes exactly: the largest list there can be.
    ItemList largest = list({std::string(32767 - 4, 'a')});
    // 32 763 bytes of payload, 2 of count and 2 of terminator.
    EXPECT_EQ(GetIDLSize(largest), 32767);
    EXPECT_EQ(CountItems(largest), 1);

    ItemList one = list({"b"});
    const std::size_t live = Module_Folder::GetMalloc()->liveBlocks();
    // The joined list would need 32 765 + 3 + 2 = 32 770 bytes. Despite both flags the sources
    // stay with the caller, who frees them below.
    EXPECT_EQ(ConcatIDL(largest, one, true, true), nullptr);
    EXPECT_EQ(Module_Folder::GetMalloc()->liveBlocks(), live) << "a refused concatenation releases nothing";

    EXPECT_EQ(AllocIDL(-1), nullptr);
    FreeIDL(largest);
    FreeIDL(one);
}

} // namespace
