#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

class QFile;

namespace tk {

// File names are bytes on Linux, and old archives hold names that are not UTF-8 (Latin-1
// "caf\xE9.jpg"). The program keeps every name and path as text made by fromFileName(), and
// hands it back to the system only through toFileName(): the round trip gives the original
// bytes, so two names that differ in one undecodable byte stay two names.
//
// Valid UTF-8 becomes its characters. Each byte that is not part of valid UTF-8 becomes a
// character of its own in the private-use range U+F780..U+F7FF (U+F700 + the byte). A name
// whose valid UTF-8 spells a character of that range is escaped byte by byte as well, so the
// mapping stays one-to-one.
//
// Never give such text to QFile, QSaveFile, QDir or QFileInfo: they re-encode a path as
// UTF-8 and would turn an escaped byte into three other bytes. Open by bytes (open(2) on
// toFileName(), then QFile::open(int fd, ...)), or go through std::filesystem with the bytes.
QString fromFileName(const QByteArray &bytes);

// The bytes of a name or path made by fromFileName(). Text that never came from the file
// system (a name typed by a person) is encoded as UTF-8.
QByteArray toFileName(const QString &name);

// The name as a person should read it: each escaped byte is shown as the Windows-1252
// character it most likely was in the old archive ("caf\xE9.jpg" shows "café.jpg"); bytes
// without such a character show as U+FFFD. Only for showing: never turn it back into a path.
QString displayName(const QString &name);

// Whether the text holds an escaped byte (a name that is not valid UTF-8).
bool hasEscapedBytes(const QString &name);

// Opens the regular file `path` names (a symbolic link to one counts), by its bytes, for
// reading into `file`; false when it cannot be opened or is no regular file (a FIFO, a
// device, a folder), and `file` is then left closed.
bool openForReading(const QString &path, QFile &file);

// At most `maxBytes` from the start of the regular file `path` names (a file of the kernel's,
// such as /proc/self/mountinfo, counts); empty when it cannot be opened or is no regular file.
QByteArray readFileStart(const QString &path, qsizetype maxBytes);

// Replaces the file `path` names with `contents`: written to a new file beside it, flushed to
// the disk and renamed over it, so the old file stays whole unless every byte of the new one
// was written. An existing file keeps its permissions. A symbolic link in that place is
// itself replaced by the new file: what it pointed to is never written (in a shared folder,
// a link planted under the name would otherwise let the write reach any file of the user).
// The new file is first written under a hidden name of our own (".~album-<process>-..."),
// and such files left beside it by a process that no longer runs (a save killed part-way)
// are removed. False when it could not be done, with errno saying why (0 when the name
// holds something that is no file, such as a FIFO).
bool replaceFile(const QString &path, const QByteArray &contents);

// replaceFile() with the contents written by `write` into the descriptor of the new file;
// `write` returns false (errno set) when it fails, and the old file then stays whole.
bool replaceFile(const QString &path, const std::function<bool(int fd)> &write);

// Copies what is left to read of the descriptor `from` into `to` through a fixed buffer;
// false with errno set when a read or a write fails.
bool copyContents(int from, int to);

// `folder` and `name` joined by one "/".
QString joinPath(const QString &folder, const QString &name);

// The program's current folder, its bytes kept; empty when it cannot be read (removed since
// the program started).
QString currentFolder();

// Whether `path` names a folder (a symbolic link to one counts).
bool isFolder(const QString &path);

// Makes the folder `path` names and the folders above it that are missing; true when it
// exists as a folder afterwards.
bool makeFolders(const QString &path);

} // namespace tk
