/*
 * Orders texts so that runs of digits compare by value and other characters by their case-folded
 * code, which puts "a2" before "a10". A NaturalKey holds a text with its folded form, so a sort
 * folds each text only once. naturalOrder() sorts indices over such keys, and naturalSort()
 * rebuilds the list from those indices; naturalCompare() makes two keys for a single comparison.
 */
#include "platform/toolkit/naturalorder.h"

#include <algorithm>
#include <numeric>

namespace tk {

namespace {

// Only ASCII digits count: QChar::isDigit() would also accept digits of other scripts, whose zeros
// skipZeros() does not recognise.
bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

qsizetype digitRunEnd(const QString &text, qsizetype from)
{
    while (from < text.size() && isDigit(text[from]))
        ++from;
    return from;
}

// A run made only of zeros is skipped to its end and keeps a length of 0, so "0" and "000" have
// equal values.
qsizetype skipZeros(const QString &text, qsizetype from, qsizetype end)
{
    while (from < end && text[from] == u'0')
        ++from;
    return from;
}

// Compares the case-folded texts; `zeros` receives the first difference in leading zeros
// between digit runs of equal value (negative when `a` has fewer), for breaking ties.
int compareFolded(const QString &a, const QString &b, int &zeros)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            const qsizetype aEnd = digitRunEnd(a, i);
            const qsizetype bEnd = digitRunEnd(b, j);
            const qsizetype aValue = skipZeros(a, i, aEnd);
            const qsizetype bValue = skipZeros(b, j, bEnd);
            // Without leading zeros, a longer run is a larger value; equal lengths compare
            // digit by digit.
            const qsizetype aLength = aEnd - aValue;
            const qsizetype bLength = bEnd - bValue;
            if (aLength != bLength)
                return aLength < bLength ? -1 : 1;
            // Comparing the digits as text lets a run be longer than any integer type could hold.
            const int digits = QStringView(a).sliced(aValue, aLength).compare(QStringView(b).sliced(bValue, bLength));
            if (digits != 0)
                return digits;
            // Only the first difference is kept: "a01b2" against "a1b02" sets zeros to 1 at the
            // first run, and the second run no longer changes it, so "a1b02" comes first.
            if (zeros == 0 && (aValue - i) != (bValue - j))
                zeros = (aValue - i) < (bValue - j) ? -1 : 1;
            i = aEnd;
            j = bEnd;
            continue;
        }
        if (a[i] != b[j])
            return a[i] < b[j] ? -1 : 1;
        ++i;
        ++j;
    }
    if (i < a.size())
        return 1;
    if (j < b.size())
        return -1;
    return 0;
}

} // namespace

NaturalKey::NaturalKey(const QString &text)
    : m_text(text), m_folded(text.toCaseFolded())
{
}

int NaturalKey::compare(const NaturalKey &other) const
{
    int zeros = 0;
    const int order = compareFolded(m_folded, other.m_folded, zeros);
    if (order != 0)
        return order;
    if (zeros != 0)
        return zeros;
    // Texts that differ only in case get a fixed order here, so the result is 0 only for identical
    // texts.
    return m_text.compare(other.m_text);
}

int naturalCompare(const QString &a, const QString &b)
{
    return NaturalKey(a).compare(NaturalKey(b));
}

std::vector<qsizetype> naturalOrder(const QStringList &texts)
{
    std::vector<NaturalKey> keys;
    keys.reserve(texts.size());
    for (const QString &text : texts)
        keys.emplace_back(text);
    std::vector<qsizetype> order(texts.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) { return keys[a] < keys[b]; });
    return order;
}

void naturalSort(QStringList &texts)
{
    const std::vector<qsizetype> order = naturalOrder(texts);
    QStringList sorted;
    sorted.reserve(texts.size());
    for (const qsizetype i : order)
        sorted.append(texts.at(i));
    texts = std::move(sorted);
}

} // namespace tk
