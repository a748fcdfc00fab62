#pragma once

#include <QString>

namespace shell {

// Orders names as a person reads them, whatever the locale: case-folded, runs of digits
// compared by value (img2 before img10, with no limit on their length), ties broken by fewer
// leading zeros and then by exact spelling. Negative, zero or positive, as for strcmp.
int naturalCompare(const QString &left, const QString &right);

} // namespace shell
