#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <optional>

namespace tk {

// What identifies a file and its content on disk: its path, the file it names (device and
// inode) and the state of that file (size and modification time to the nanosecond). Pixels
// kept for a file stay good as long as its state is unchanged; a file rewritten, touched or
// replaced by another under the same name has another state.
struct FileState {
    QByteArray path; // the bytes given to the system
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedSeconds = 0;
    qint64 modifiedNanoseconds = 0;

    friend bool operator==(const FileState &, const FileState &) = default;
};

// The state of the regular file at `path` (a symbolic link to one counts); nothing when the
// file is missing or is not a regular file.
std::optional<FileState> fileState(const QString &path);

} // namespace tk
