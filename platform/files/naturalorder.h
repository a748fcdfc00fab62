#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <optional>
#include <string>
#include <vector>

namespace tk {

// Natural order of names, the same on every machine whatever its locale: other characters
// compared by their UTF-16 code after case folding (so accented letters come after the plain
// ones: "zoo" before "Zèbre"), runs of ASCII digits compared by their value ("img2" before "img10"). Digit
// runs are compared as strings, so runs of any length never overflow. Names equal so far are
// told apart by fewer leading zeros in the first digit run where they differ ("a1" before
// "a01"), then by their exact spelling, so the order is total and the same for equal inputs.
//
// A key holds a name prepared once, so that sorting many names folds each of them once rather
// than at every comparison: the case-folded text with each digit run rewritten so that a
// plain comparison of code units orders runs by value, stored as big-endian bytes so that
// memcmp() compares it, and the leading zeros of each run.
class NaturalKey {
public:
    NaturalKey() = default;
    explicit NaturalKey(const QString &text);

    const QString &text() const { return m_text; }

    // Negative, zero or positive as this key comes before, with or after `other`.
    int compare(const NaturalKey &other) const;

    friend bool operator<(const NaturalKey &a, const NaturalKey &b) { return a.compare(b) < 0; }
    friend bool operator==(const NaturalKey &a, const NaturalKey &b) { return a.m_text == b.m_text; }

private:
    QString m_text;
    std::string m_primary;
    std::vector<qsizetype> m_zeros;
};

// Negative, zero or positive as `a` comes before, with or after `b` in natural order.
int naturalCompare(const QString &a, const QString &b);

// The same comparison of two texts given as ASCII bytes, read in place without making keys,
// for callers that compare names they hold as bytes many times (a folder's sort); none when
// either holds a byte outside ASCII.
std::optional<int> naturalCompareAscii(QByteArrayView a, QByteArrayView b);

// The positions of `texts` in natural order: texts[order[0]] comes first. For sorting any
// collection of items by their names.
std::vector<qsizetype> naturalOrder(const QStringList &texts);

// Sorts `texts` in natural order.
void naturalSort(QStringList &texts);

} // namespace tk
