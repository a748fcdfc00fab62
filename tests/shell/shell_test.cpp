/*
 * Tests drive listing, the shell allocator, natural ordering, identifier parsing and binding to a
 * shell folder, comparing results with fixed expectations. The drive test writes its own mount
 * table, so its outcome does not depend on the machine. The allocator tests share the allocator
 * that SHGetMalloc hands out and read its live block count first. They must give back every block
 * they take, as they end by comparing the count with that first reading.
 */
#include "platform/shell/malloc.h"
#include "platform/shell/shellfolder.h"
#include "platform/files/drives.h"
#include "platform/files/naturalorder.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <vector>

namespace {

shell::IMalloc *allocator()
{
    shell::IMalloc *malloc = nullptr;
    shell::SHGetMalloc(&malloc);
    return malloc;
}

// The drives come from the mount table alone: its mount points are never opened, so mounts
// that do not exist on this machine (as a hung network mount cannot be read) are listed.
TEST(Drives, ReadFromTheMountTableWithoutTouchingTheMounts)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string table = folder.filePath(QStringLiteral("mountinfo")).toStdString();
    // The stream is a temporary, destroyed at the end of this statement, so the table is flushed
    // and closed before tk::drives() reads it.
    std::ofstream(table)
        << "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
           "30 22 0:40 / /media/anne/CLE\\040USB rw,nosuid shared:2 - vfat /dev/sdb1 rw\n"
           "31 22 0:41 / /mnt/nfs-bloque rw shared:3 - nfs4 serveur:/export rw\n"
           "32 22 0:42 / /run/media/paul/disque rw shared:4 - ext4 /dev/sdc1 rw\n"
           "33 22 0:43 / /proc rw shared:5 - proc proc rw\n"
           "34 22 0:44 / /mnt rw shared:6 - tmpfs tmpfs rw\n"
           "35 22 0:45 / /media/anne/CLE\\040USB rw shared:7 - vfat /dev/sdb1 rw\n"
           "36 22 0:46 / /media/rep\\134lien\\011tab rw shared:8 - vfat /dev/sdd1 rw\n"
           "incomplete line\n"
           "37 22 0:47 / /mediatheque rw shared:9 - ext4 /dev/sde1 rw";
    // Octal escapes are decoded (\040 to a space, \134 to a backslash, \011 to a tab), the mount
    // point given twice appears once, and the result is sorted. /proc and the incomplete line are
    // dropped. So is /mediatheque, which merely starts with the same letters as /media.
    EXPECT_EQ(tk::drives(table.c_str()),
              (std::vector<QByteArray>{"/", "/media/anne/CLE USB", "/media/rep\\lien\ttab", "/mnt",
                                       "/mnt/nfs-bloque", "/run/media/paul/disque"}));

    // A table that cannot be opened still yields the root, so the list is not empty.
    EXPECT_EQ(tk::drives(folder.filePath(QStringLiteral("absent")).toUtf8().constData()),
              std::vector<QByteArray>{"/"});
}

TEST(Allocator, BlocksAreZeroFilledCountedAndBounded)
{
    shell::IMalloc *malloc = allocator();
    // Later counts are compared with this one rather than with zero, since other code in the
    // process may already hold blocks.
    const std::size_t live = malloc->liveBlocks();
    auto *block = static_cast<std::uint8_t *>(malloc->Alloc(64));
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(std::all_of(block, block + 64, [](std::uint8_t byte) { return byte == 0; }));
    EXPECT_EQ(malloc->liveBlocks(), live + 1);
    // available() counts the bytes from the pointer to the end of its block: 64 at the start, 64 -
    // 60 = 4 further in, and 0 one past the end.
    EXPECT_EQ(malloc->available(block), 64u);
    EXPECT_EQ(malloc->available(block + 60), 4u);
    EXPECT_EQ(malloc->available(block + 64), 0u);

    // This array lives on the stack, so the allocator never issued it. Free() must throw for it,
    // while CoTaskMemFree() must ignore it silently.
    std::uint8_t foreign[8] = {};
    EXPECT_EQ(malloc->available(foreign), 0u);
    EXPECT_THROW(malloc->Free(foreign), shell::AllocatorError);
    // An address inside a block is good enough for available(), but Free() takes only the start of
    // one.
    EXPECT_THROW(malloc->Free(block + 1), shell::AllocatorError);
    shell::CoTaskMemFree(foreign); // left alone, not handed to the C library

    malloc->Free(block);
    EXPECT_EQ(malloc->liveBlocks(), live);
    // Nothing may be allocated between the release and these two checks: a new block could receive
    // the same address and make the pointer valid again.
    EXPECT_EQ(malloc->available(block), 0u);
    EXPECT_THROW(malloc->Free(block), shell::AllocatorError) << "a second release is refused";
    // Releasing null is accepted; an exception here would fail the test.
    malloc->Free(nullptr);

    // CoTaskMemFree() must release blocks that came from Alloc(), which the count returning to its
    // first value proves.
    void *wide = malloc->Alloc(8);
    shell::CoTaskMemFree(wide);
    EXPECT_EQ(malloc->liveBlocks(), live);

    // A zero-byte block is a block with nothing to read.
    void *empty = malloc->Alloc(0);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(malloc->available(empty), 0u);
    malloc->Free(empty);
    EXPECT_EQ(malloc->liveBlocks(), live);
}

// Blocks found from their start and from inside, whatever was released around them.
TEST(Allocator, BlocksFoundAmongMany)
{
    shell::IMalloc *malloc = allocator();
    const std::size_t live = malloc->liveBlocks();
    std::vector<std::uint8_t *> blocks;
    // blocks[i] holds i + 1 bytes, so a block's index alone gives the size expected below.
    for (std::size_t size = 1; size <= 200; ++size)
        blocks.push_back(static_cast<std::uint8_t *>(malloc->Alloc(size)));
    // Even indexes hold the odd sizes 1, 3 ... 199. Releasing them leaves a gap beside each
    // surviving block in the order of allocation.
    for (std::size_t i = 0; i < blocks.size(); i += 2)
        malloc->Free(blocks[i]);
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const std::size_t size = i + 1;
        if (i % 2 == 0) {
            EXPECT_EQ(malloc->available(blocks[i]), 0u) << "released block " << size;
            continue;
        }
        EXPECT_EQ(malloc->available(blocks[i]), size);
        // The last byte leaves 1 available and the address after it 0, so a lookup must not run
        // over into a neighbouring block.
        EXPECT_EQ(malloc->available(blocks[i] + size - 1), 1u);
        EXPECT_EQ(malloc->available(blocks[i] + size), 0u);
        malloc->Free(blocks[i]);
    }
    EXPECT_EQ(malloc->liveBlocks(), live);
}

// The order folders are listed in.
TEST(NaturalOrder, Pairs)
{
    // Only the sign of `order` matters: -1 when left comes first, 1 when right does, 0 when they
    // are equal.
    const struct {
        const char *left;
        const char *right;
        int order;
    } rows[] = {
        {"img2", "img10", -1},
        {"Img1", "img2", -1},
        {"abc", "ABC", 1},          // same folded, exact spelling decides
        {"a01", "a1", 1},           // fewer leading zeros first
        {"a1b", "a01a", 1},         // the leading zeros count only when all else is equal
        {"x99999999999999999999", "x100000000000000000000", -1}, // no overflow
        {"a", "a", 0},
        {"a", "ab", -1},
        {"zèbre", "Zoé", 1},        // code-point order, whatever the locale
        {"", "a", -1},
    };
    for (const auto &row : rows) {
        const QString left = QString::fromUtf8(row.left);
        const QString right = QString::fromUtf8(row.right);
        // Reduces a result of whatever size to -1, 0 or 1: 7 gives 1 - 0 = 1, and -3 gives 0 - 1 =
        // -1.
        const auto sign = [](int v) { return (v > 0) - (v < 0); };
        EXPECT_EQ(sign(tk::naturalCompare(left, right)), row.order) << row.left << " / " << row.right;
        // Swapping the operands must reverse the sign; a comparison that broke this rule could not
        // be used for sorting.
        EXPECT_EQ(sign(tk::naturalCompare(right, left)), -row.order) << row.right << " / " << row.left;
    }
}

TEST(Identifiers, CLSIDFromString)
{
    shell::GUID iid;
    ASSERT_EQ(shell::CLSIDFromString(u"{000214E6-0000-0000-C000-000000000046}", iid), shell::S_OK);
    EXPECT_EQ(iid, shell::IID_IShellFolder);
    ASSERT_EQ(shell::CLSIDFromString(u"{000214e6-0000-0000-c000-000000000046}", iid), shell::S_OK);
    EXPECT_EQ(iid, shell::IID_IShellFolder);
    // In turn: empty, one digit short, one digit too many, no braces, a letter that is not
    // hexadecimal, and a plus sign in place of a hyphen. Failure codes are negative, and the test
    // does not fix which one is returned.
    for (const char16_t *bad : {u"", u"{000214E6-0000-0000-C000-00000000004}", u"{000214E6-0000-0000-C000-0000000000467}",
                                u"000214E6-0000-0000-C000-000000000046", u"{000214G6-0000-0000-C000-000000000046}",
                                u"{000214E6+0000-0000-C000-000000000046}"})
        EXPECT_LT(shell::CLSIDFromString(bad, iid), 0);

    std::shared_ptr<shell::IShellFolder> desktop;
    std::shared_ptr<shell::IShellFolder> folder;
    shell::SHGetDesktopFolder(desktop);
    shell::ItemList computer = nullptr;
    ASSERT_EQ(shell::SHGetSpecialFolderLocation(0, shell::CSIDL_DRIVES, computer), shell::S_OK);
    // The item is the same in both calls, so the first refusal can come only from the interface
    // asked for.
    EXPECT_EQ(desktop->BindToObject(computer, nullptr, shell::GUID{}, folder), shell::E_NOINTERFACE);
    EXPECT_EQ(desktop->BindToObject(computer, nullptr, shell::IID_IShellFolder, folder), shell::S_OK);
    // The item list belongs to the caller, who returns it to the shell allocator.
    allocator()->Free(computer);
}

} // namespace
