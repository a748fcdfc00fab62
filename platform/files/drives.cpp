#include "platform/files/drives.h"

#include <QFile>
#include <QStorageInfo>

#include <algorithm>

namespace tk {

namespace {
bool isRemovableMount(const QByteArray &path)
{
    return path == "/mnt" || path.startsWith("/mnt/") || path.startsWith("/media/")
        || path.startsWith("/run/media/");
}
} // namespace

std::vector<QByteArray> drives()
{
    std::vector<QByteArray> removable;
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes()) {
        const QByteArray mount = QFile::encodeName(volume.rootPath());
        if (isRemovableMount(mount))
            removable.push_back(mount);
    }
    std::sort(removable.begin(), removable.end());
    removable.erase(std::unique(removable.begin(), removable.end()), removable.end());
    removable.insert(removable.begin(), QByteArray("/"));
    return removable;
}

} // namespace tk
