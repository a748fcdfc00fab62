/*
 * Checks an ordering of names in which digit runs count by value and letter case is folded, with
 * exact spelling to separate names that are otherwise the same. One table of ordered pairs drives
 * the direct comparison and also feeds the test that holds the ASCII byte comparison to the text
 * one. The remaining tests cover sorting, the laws a sort relies on, and the variant that returns
 * positions.
 */
#include "platform/files/naturalorder.h"
#include "tests/support/qstringprint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using tk::naturalCompare;

namespace {

// Each row: the first name comes strictly before the second.
struct Before {
    const char *reason;
    QString first;
    QString second;
};

// Leading zeros matter only when the values and the other characters agree: a01b comes before a1c
// because b precedes c, whereas x1y01 comes before x01y1 because its first run has fewer zeros.
// Some runs are too long for an integer type, so their size has to be told from the digits:
// without leading zeros, the longer run is larger.
const Before rows[] = {
    {"digit runs by value", "img2", "img10"},
    {"digit runs by value, several runs", "v1.9.3", "v1.10.0"},
    {"case is folded", "IMG2", "img10"},
    {"case is folded for letters", "apple", "Banana"},
    {"case is folded beyond ASCII", "Ébène", "éclair"},
    {"a prefix first", "file", "file1"},
    {"empty first", "", "a"},
    {"accented letters by their code, after the plain ones", "zoo", "Zèbre"},
    {"digits before letters", "a1", "ab"},
    {"leading zeros skipped for the value", "a009", "a10"},
    {"same value: fewer leading zeros first", "a1", "a01"},
    {"same value: fewer leading zeros first, zero itself", "a0", "a00"},
    {"leading zeros only break ties", "a01b", "a1c"},
    {"the first run with a zero difference decides", "x1y01", "x01y1"},
    {"same but case: exact spelling", "Photo", "photo"},
    {"runs longer than any integer", "n99999999999999999999999999999", "n100000000000000000000000000000"},
    {"long runs of equal length", "n123456789012345678901234567890", "n123456789012345678901234567891"},
    {"long runs with zeros", "n000000000000000000000000000000001", "n2"},
};

TEST(NaturalOrder, ComparesPairs)
{
    for (const Before &row : rows) {
        SCOPED_TRACE(row.reason);
        EXPECT_LT(naturalCompare(row.first, row.second), 0);
        EXPECT_GT(naturalCompare(row.second, row.first), 0);
        EXPECT_EQ(naturalCompare(row.first, row.first), 0);
    }
}

// Names held as ASCII bytes compare in place exactly as their text does; other bytes are left
// to the text comparison.
TEST(NaturalOrder, AsciiBytesCompareAsTheirText)
{
    // The characters [ and _ lie between Z and a, so their place depends on which case letters are
    // folded to; both comparisons must fold the same way.
    QStringList names = {"a", "A", "a0", "a00", "a1", "a01", "A1", "a1b", "a01b", "a1B", "a2", "a10", "b", "1", "01",
                         "001", "10", "9", "0", "00", "x1y01", "x01y1", "x01y01", "Z", "_", "[", "~", " ", "a b",
                         "dossier 2", "dossier 10", "dossier 010"};
    for (const Before &row : rows)
        names << row.first << row.second;
    const auto sign = [](int v) { return (v > 0) - (v < 0); };
    const auto isAscii = [](const QString &text) {
        return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
    };
    for (const QString &a : names) {
        for (const QString &b : names) {
            const QByteArray left = a.toUtf8();
            const QByteArray right = b.toUtf8();
            const auto ascii = tk::naturalCompareAscii(left, right);
            // One character outside ASCII on either side is enough for an empty result.
            if (!isAscii(a) || !isAscii(b)) {
                EXPECT_FALSE(ascii) << a.toStdString() << " " << b.toStdString();
                continue;
            }
            ASSERT_TRUE(ascii) << a.toStdString() << " " << b.toStdString();
            // The byte comparison gives exactly -1, 0 or 1, whereas only the sign of the text
            // comparison counts.
            EXPECT_EQ(*ascii, sign(naturalCompare(a, b))) << a.toStdString() << " " << b.toStdString();
        }
    }
}

// Names as a folder holds them, shuffled, come back in the order a person expects.
TEST(NaturalOrder, SortsAFolderOfNames)
{
    const QStringList expected = {"",        "1.jpg",    "001.jpg",     "2.jpg",    "10.jpg",  "A.jpg",
                                  "a.jpg",   "b1.jpg",   "B2.jpg",    "b10.jpg",  "img.jpg", "IMG1.jpg",
                                  "img01.jpg", "img2.jpg", "img10.jpg", "img100.jpg", "zoo.bmp", "Zèbre.gif"};
    QStringList names = expected;
    // No two of these names compare equal, so each shuffle has just one right result.
    std::mt19937 random(7);
    for (int round = 0; round < 20; ++round) {
        std::shuffle(names.begin(), names.end(), random);
        tk::naturalSort(names);
        EXPECT_EQ(names, expected);
    }
}

// The order is total and consistent: checked on every pair and triple of a mixed set.
TEST(NaturalOrder, IsATotalOrder)
{
    const QStringList names = {"a", "A", "a0", "a00", "a1", "a01", "A1", "a1b", "a01b", "a1B", "a2", "a10",
                               "b", "1", "01", "001", "10", "9", "é", "É", "e", "f", "x1y01", "x01y1"};
    for (const QString &a : names) {
        for (const QString &b : names) {
            const int ab = naturalCompare(a, b);
            // Only identical strings compare equal, so a and A need a definite order too.
            EXPECT_EQ(ab == 0, a == b) << a.toStdString() << " " << b.toStdString();
            EXPECT_EQ(ab < 0, naturalCompare(b, a) > 0) << a.toStdString() << " " << b.toStdString();
            for (const QString &c : names) {
                // Without transitivity the result of a sort could depend on the order of its
                // input.
                if (ab < 0 && naturalCompare(b, c) < 0) {
                    EXPECT_LT(naturalCompare(a, c), 0)
                        << a.toStdString() << " " << b.toStdString() << " " << c.toStdString();
                }
            }
        }
    }
}

TEST(NaturalOrder, OrderGivesPositionsAndKeepsEqualNamesInPlace)
{
    // Each number is an index into the input: a is at 2, the two b at 0 and 3 in their original
    // order, then img2 at 4 and img10 at 1.
    EXPECT_EQ(tk::naturalOrder({"b", "img10", "a", "b", "img2"}), (std::vector<qsizetype>{2, 0, 3, 4, 1}));
    EXPECT_TRUE(tk::naturalOrder({}).empty());
}

} // namespace
