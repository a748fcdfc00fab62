/*
 * Takes a snapshot of a regular file with one stat() call on the path's bytes, for comparison with
 * another snapshot.
 */
#include "platform/files/filestate.h"

#include "platform/files/filenames.h"

#include <sys/stat.h>

namespace tk {

std::optional<FileState> fileState(const QString &path)
{
    FileState state;
    state.path = toFileName(path);
    struct stat status {};
    // stat() follows links, so the fields other than the path describe the target.
    if (state.path.isEmpty() || ::stat(state.path.constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    state.device = quint64(status.st_dev);
    state.inode = quint64(status.st_ino);
    state.size = qint64(status.st_size);
    state.modifiedSeconds = qint64(status.st_mtim.tv_sec);
    state.modifiedNanoseconds = qint64(status.st_mtim.tv_nsec);
    return state;
}

} // namespace tk
