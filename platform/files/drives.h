#pragma once

#include <QByteArray>

#include <vector>

namespace tk {

// The drives as file-system paths: "/" first, then the volumes mounted under /media,
// /run/media and /mnt, in byte order, each once.
std::vector<QByteArray> drives();

} // namespace tk
