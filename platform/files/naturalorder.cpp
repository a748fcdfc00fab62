#include "platform/files/naturalorder.h"

#include <algorithm>
#include <numeric>

namespace tk {

namespace {

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

void appendUnit(std::string &primary, char16_t unit)
{
    primary.push_back(char(unit >> 8));
    primary.push_back(char(unit & 0xff));
}

// A digit run is written as '0' (every digit compares alike against any other character),
// the count of its significant digits in four 16-bit units, most significant first (a longer
// value is a larger one), then those digits.
void appendDigitRun(std::string &primary, QStringView significant)
{
    appendUnit(primary, u'0');
    const quint64 length = quint64(significant.size());
    for (int shift = 48; shift >= 0; shift -= 16)
        appendUnit(primary, char16_t((length >> shift) & 0xffff));
    for (const QChar digit : significant)
        appendUnit(primary, digit.unicode());
}

} // namespace

NaturalKey::NaturalKey(const QString &text)
    : m_text(text)
{
    const QString folded = text.toCaseFolded();
    m_primary.reserve(2 * folded.size() + 16);
    qsizetype i = 0;
    while (i < folded.size()) {
        if (!isDigit(folded[i])) {
            appendUnit(m_primary, folded[i++].unicode());
            continue;
        }
        const qsizetype start = i;
        while (i < folded.size() && folded[i] == u'0')
            ++i;
        const qsizetype value = i;
        while (i < folded.size() && isDigit(folded[i]))
            ++i;
        appendDigitRun(m_primary, QStringView(folded).sliced(value, i - value));
        m_zeros.push_back(value - start);
    }
}

int NaturalKey::compare(const NaturalKey &other) const
{
    const int primary = m_primary.compare(other.m_primary);
    if (primary != 0)
        return primary;
    // Equal primaries have the same digit runs, so the zero counts pair up.
    const auto differ = std::mismatch(m_zeros.begin(), m_zeros.end(), other.m_zeros.begin());
    if (differ.first != m_zeros.end())
        return *differ.first < *differ.second ? -1 : 1;
    return m_text.compare(other.m_text);
}

int naturalCompare(const QString &a, const QString &b)
{
    return NaturalKey(a).compare(NaturalKey(b));
}

namespace {
bool isAsciiDigit(char c)
{
    return c >= '0' && c <= '9';
}

char foldedAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

template<typename T>
int sign(T a, T b)
{
    return a < b ? -1 : (a > b ? 1 : 0);
}

bool isAscii(QByteArrayView text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}
} // namespace

// The walk over two keys' primaries, made on the texts themselves: a plain character stands
// for its folded self, a digit run for '0' followed by its value (significant digits' count,
// then the digits), and the leading zeros are kept aside.
std::optional<int> naturalCompareAscii(QByteArrayView a, QByteArrayView b)
{
    if (!isAscii(a) || !isAscii(b))
        return std::nullopt;
    int zeros = 0; // the first run where the leading zeros differ
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        const bool runA = isAsciiDigit(a[i]);
        const bool runB = isAsciiDigit(b[j]);
        if (!runA || !runB) {
            const char left = runA ? '0' : foldedAscii(a[i]);
            const char right = runB ? '0' : foldedAscii(b[j]);
            if (left != right)
                return sign(left, right);
            ++i;
            ++j;
            continue;
        }
        const qsizetype startA = i;
        const qsizetype startB = j;
        while (i < a.size() && a[i] == '0')
            ++i;
        while (j < b.size() && b[j] == '0')
            ++j;
        const qsizetype valueA = i;
        const qsizetype valueB = j;
        while (i < a.size() && isAsciiDigit(a[i]))
            ++i;
        while (j < b.size() && isAsciiDigit(b[j]))
            ++j;
        if (i - valueA != j - valueB)
            return sign(i - valueA, j - valueB);
        if (const int digits = a.sliced(valueA, i - valueA).compare(b.sliced(valueB, j - valueB)); digits != 0)
            return sign(digits, 0);
        if (zeros == 0)
            zeros = sign(valueA - startA, valueB - startB);
    }
    if (i < a.size() || j < b.size())
        return i < a.size() ? 1 : -1; // the one that ended first is a prefix of the other
    if (zeros != 0)
        return zeros;
    return sign(a.compare(b), 0);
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
