#pragma once

#include <QString>

namespace tk {

// The designs and metafiles name Windows font families; these are their metric-compatible
// stand-ins.
QString fontFamily(const QString &designFamily);

} // namespace tk
