#include "platform/files/drives.h"

#include "platform/files/filenames.h"

#include <QList>

#include <algorithm>

namespace tk {

namespace {

// Bounds on the mount table: a machine with a few hundred mounts has a table of some tens of
// KiB; a larger one is read up to the first bound and the rest ignored.
constexpr qsizetype MaxMountTableBytes = 4 * 1024 * 1024;
constexpr std::size_t MaxDrives = 1024;

bool isRemovableMount(const QByteArray &path)
{
    return path == "/mnt" || path.startsWith("/mnt/") || path.startsWith("/media/")
        || path.startsWith("/run/media/");
}

// The table writes a space, a tab, a newline and a backslash of a mount path as \ooo.
QByteArray unescape(const QByteArray &field)
{
    QByteArray path;
    path.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        const auto isOctal = [&](qsizetype at) { return at < field.size() && field[at] >= '0' && field[at] <= '7'; };
        if (field[i] == '\\' && isOctal(i + 1) && isOctal(i + 2) && isOctal(i + 3)) {
            path += char(((field[i + 1] - '0') << 6) | ((field[i + 2] - '0') << 3) | (field[i + 3] - '0'));
            i += 3;
        } else {
            path += field[i];
        }
    }
    return path;
}

} // namespace

std::vector<QByteArray> drives(const char *mountTable)
{
    std::vector<QByteArray> removable;
    const QByteArray table = readFileStart(fromFileName(mountTable), MaxMountTableBytes);
    // Each line: mount id, parent id, major:minor, root, mount point, then options.
    for (qsizetype start = 0; start < table.size() && removable.size() < MaxDrives;) {
        qsizetype end = table.indexOf('\n', start);
        if (end < 0)
            end = table.size();
        const QList<QByteArray> fields = table.mid(start, end - start).split(' ');
        start = end + 1;
        if (fields.size() < 5)
            continue;
        const QByteArray mount = unescape(fields[4]);
        if (isRemovableMount(mount))
            removable.push_back(mount);
    }
    std::sort(removable.begin(), removable.end());
    removable.erase(std::unique(removable.begin(), removable.end()), removable.end());
    removable.insert(removable.begin(), QByteArray("/"));
    return removable;
}

} // namespace tk
