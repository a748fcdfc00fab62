/*
 * Walks both case-folded strings together, one code unit at a time, or a whole run at a time where
 * both have digits. The first real difference decides; differences in leading zeros or case wait
 * until the end.
 */
#include "platform/shell/naturalorder.h"

namespace shell {

namespace {
// ASCII digits only: those of other scripts are compared as plain characters.
bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}
} // namespace

int naturalCompare(const QString &left, const QString &right)
{
    const QString a = left.toCaseFolded();
    const QString b = right.toCaseFolded();
    qsizetype i = 0;
    qsizetype j = 0;
    int zerosTie = 0; // first difference in leading zeros, used only when all else is equal
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            const qsizetype runA = i;
            const qsizetype runB = j;
            while (i < a.size() && a[i] == u'0')
                ++i;
            while (j < b.size() && b[j] == u'0')
                ++j;
            const qsizetype zerosA = i - runA;
            const qsizetype zerosB = j - runB;
            const qsizetype startA = i;
            const qsizetype startB = j;
            while (i < a.size() && isDigit(a[i]))
                ++i;
            while (j < b.size() && isDigit(b[j]))
                ++j;
            // Digits compared as text: a run of any length compares by value without overflow.
            const qsizetype lengthA = i - startA;
            const qsizetype lengthB = j - startB;
            // Without leading zeros the longer run is the larger number: 10 (length 2) follows 9
            // (length 1). A run of zeros alone has length 0.
            if (lengthA != lengthB)
                return lengthA < lengthB ? -1 : 1;
            const int digits = QStringView(a).mid(startA, lengthA).compare(QStringView(b).mid(startB, lengthB));
            if (digits != 0)
                return digits < 0 ? -1 : 1;
            // a01b2 against a1b3 sets 1 here, yet the result is -1, as 2 < 3 decides later.
            if (zerosTie == 0 && zerosA != zerosB)
                zerosTie = zerosA < zerosB ? -1 : 1;
            continue;
        }
        if (a[i] != b[j])
            return a[i] < b[j] ? -1 : 1;
        ++i;
        ++j;
    }
    if (i < a.size() || j < b.size())
        return i < a.size() ? 1 : -1;
    if (zerosTie != 0)
        return zerosTie;
    // The folded texts are identical here, so only equal spellings give 0.
    const int exact = left.compare(right);
    return exact < 0 ? -1 : (exact > 0 ? 1 : 0);
}

} // namespace shell
