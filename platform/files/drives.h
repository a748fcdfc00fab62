#pragma once

#include <QByteArray>

#include <vector>

namespace tk {

// The kernel's table of this process's mounts.
inline constexpr char MountTable[] = "/proc/self/mountinfo";

// The drives as file-system paths: "/" first, then the volumes mounted under /media,
// /run/media and /mnt, in byte order, each once. Only `mountTable` (a file in the format of
// /proc/self/mountinfo) is read: no mount is touched, so a hung network mount cannot hold the
// caller. A table that cannot be read gives "/" alone.
std::vector<QByteArray> drives(const char *mountTable = MountTable);

} // namespace tk
