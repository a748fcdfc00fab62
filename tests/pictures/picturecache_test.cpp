/*
 * Checks that the picture cache gives back a picture only for the same path, the same file state
 * and the same cell size, and that it stays within a budget in bytes by dropping what was used
 * longest ago. No photo is read: the file states are made up and the pictures are filled with one
 * colour. Budgets are built from the measured cost of one entry, so the tests do not rest on how
 * that cost is worked out.
 */
#include "platform/pictures/picturecache.h"

#include <gtest/gtest.h>

using tk::FileState;
using tk::Picture;
using tk::PictureCache;

namespace {

const QSize cell(10, 10);

// Two calls with the same arguments give equal states, so an entry can be looked up again without
// keeping the state it was inserted with. A different `inode` stands for the same path with
// another file behind it.
FileState state(const char *path, quint64 inode = 1)
{
    return FileState{path, 7, inode, 1000, 1700000000, 5};
}

Picture picture(const QSize &size, Qt::GlobalColor color = Qt::red)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    return Picture::fromPixels(QStringLiteral("x"), size, image);
}

// What one entry of `size` costs against the budget.
qint64 cost(const FileState &file, const QSize &size)
{
    // A cache of its own holds this one entry, so its total is the entry's cost.
    PictureCache probe;
    probe.insert(file, size, picture(size));
    return probe.bytes();
}

} // namespace

TEST(PictureCache, FindsAPictureOnlyForTheFileInTheSameStateAndAtTheSameSize)
{
    struct Row {
        const char *name;
        void (*change)(FileState &);
    };
    const Row rows[] = {
        {"another inode (file replaced)", [](FileState &s) { s.inode += 1; }},
        {"another device", [](FileState &s) { s.device += 1; }},
        {"another size", [](FileState &s) { s.size += 1; }},
        {"modified a second later", [](FileState &s) { s.modifiedSeconds += 1; }},
        {"modified a nanosecond later", [](FileState &s) { s.modifiedNanoseconds += 1; }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        PictureCache cache;
        const FileState kept = state("/photos/a.jpg");
        const Picture shown = picture(cell);
        cache.insert(kept, cell, shown);

        // Starts as true so that the false expected below can only have been written by find().
        bool changed = true;
        const std::optional<Picture> found = cache.find(kept, cell, &changed);
        ASSERT_TRUE(found.has_value());
        // Equal cache keys mean the very image inserted came back, not one that merely looks like
        // it.
        EXPECT_EQ(found->image().cacheKey(), shown.image().cacheKey());
        EXPECT_FALSE(changed);
        EXPECT_FALSE(cache.find(kept, QSize(20, 20)).has_value());
        EXPECT_FALSE(cache.find(state("/photos/b.jpg"), cell).has_value());

        FileState now = kept;
        row.change(now);
        EXPECT_FALSE(cache.find(now, cell, &changed).has_value());
        EXPECT_TRUE(changed);
        // What was kept for the old state is dropped at once.
        EXPECT_EQ(cache.count(), 0);
        EXPECT_EQ(cache.bytes(), 0);
        // Asking with the original state again tells a dropped entry from one that was only passed
        // over.
        EXPECT_FALSE(cache.find(kept, cell).has_value());
    }
}

TEST(PictureCache, KeepsWithinItsBudgetDroppingTheLeastRecentlyUsedFirst)
{
    const qint64 one = cost(state("/p/0.jpg"), cell);
    // Room for three entries and a half: the fourth one inserted must push exactly one out.
    PictureCache cache(3 * one + one / 2);
    EXPECT_EQ(PictureCache().budget(), PictureCache::DefaultBudget);
    for (const char *name : {"/p/0.jpg", "/p/1.jpg", "/p/2.jpg"})
        cache.insert(state(name), cell, picture(cell));
    EXPECT_EQ(cache.count(), 3);
    // Using the oldest makes it the newest: the next one in goes out instead.
    EXPECT_TRUE(cache.find(state("/p/0.jpg"), cell).has_value());
    cache.insert(state("/p/3.jpg"), cell, picture(cell));
    EXPECT_EQ(cache.count(), 3);
    EXPECT_LE(cache.bytes(), cache.budget());
    EXPECT_TRUE(cache.find(state("/p/0.jpg"), cell).has_value());
    EXPECT_FALSE(cache.find(state("/p/1.jpg"), cell).has_value());
    EXPECT_TRUE(cache.find(state("/p/3.jpg"), cell).has_value());

    // The same file at the same size is kept once: inserting it again replaces it.
    cache.insert(state("/p/3.jpg", 2), cell, picture(cell, Qt::green));
    EXPECT_EQ(cache.count(), 3);
    // This lookup with the old inode also drops the entry, as the first test shows, which leaves
    // 0.jpg and 2.jpg for the smaller budget to choose between.
    EXPECT_FALSE(cache.find(state("/p/3.jpg"), cell).has_value());

    cache.setBudget(one);
    EXPECT_EQ(cache.count(), 1);
    EXPECT_LE(cache.bytes(), one);

    // A picture larger than the whole budget is not kept, and pushes nothing out.
    cache.insert(state("/p/big.jpg"), QSize(100, 100), picture(QSize(100, 100)));
    EXPECT_EQ(cache.count(), 1);
    EXPECT_FALSE(cache.find(state("/p/big.jpg"), QSize(100, 100)).has_value());

    cache.clear();
    EXPECT_EQ(cache.count(), 0);
    EXPECT_EQ(cache.bytes(), 0);
}
