#pragma once

#include <cmath>
#include <limits>
#include <optional>

namespace tk {

// A number converted to a whole number as the program's arithmetic does it: to the nearest,
// halves to even (2.5 gives 2, 3.5 gives 4); nothing when it is not a number or does not fit
// an int.
inline std::optional<int> wholeNumber(double value)
{
    const double rounded = std::nearbyint(value);
    if (!(rounded >= std::numeric_limits<int>::min() && rounded <= std::numeric_limits<int>::max()))
        return std::nullopt;
    return static_cast<int>(rounded);
}

} // namespace tk
