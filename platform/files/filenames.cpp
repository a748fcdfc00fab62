#include "platform/files/filenames.h"

#include <QFile>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace tk {

namespace {

constexpr char16_t EscapeBase = 0xF700;
constexpr char32_t EscapeFirst = 0xF780;
constexpr char32_t EscapeLast = 0xF7FF;

bool isEscape(char16_t c)
{
    return c >= EscapeFirst && c <= EscapeLast;
}

bool isContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// The length and code point of the valid UTF-8 sequence starting at `at`, or 0 when the
// bytes there are not one (overlong forms, surrogates and values past U+10FFFF are not).
int decodeOne(const unsigned char *bytes, qsizetype size, qsizetype at, char32_t &code)
{
    const unsigned char lead = bytes[at];
    int length = 0;
    char32_t min = 0;
    if (lead < 0x80) {
        code = lead;
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
        code = lead & 0x1F;
        min = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        code = lead & 0x0F;
        min = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        code = lead & 0x07;
        min = 0x10000;
    } else {
        return 0;
    }
    if (size - at < length)
        return 0;
    for (int i = 1; i < length; ++i) {
        if (!isContinuation(bytes[at + i]))
            return 0;
        code = (code << 6) | (bytes[at + i] & 0x3F);
    }
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

// Windows-1252 characters of the bytes 0x80..0x9F; 0 where the code page has none.
constexpr char16_t Windows1252High[32] = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
    0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178,
};

} // namespace

QString fromFileName(const QByteArray &bytes)
{
    const auto *data = reinterpret_cast<const unsigned char *>(bytes.constData());
    const qsizetype size = bytes.size();
    QString text;
    text.reserve(size);
    for (qsizetype at = 0; at < size;) {
        char32_t code = 0;
        const int length = decodeOne(data, size, at, code);
        if (length == 0 || (code >= EscapeFirst && code <= EscapeLast)) {
            // An undecodable byte, or the first byte of a character that would read as an
            // escape: escape this one byte and look again at the next.
            text.append(QChar(char16_t(EscapeBase + data[at])));
            ++at;
            continue;
        }
        if (code < 0x10000) {
            text.append(QChar(char16_t(code)));
        } else {
            const char32_t offset = code - 0x10000;
            text.append(QChar(char16_t(0xD800 + (offset >> 10))));
            text.append(QChar(char16_t(0xDC00 + (offset & 0x3FF))));
        }
        at += length;
    }
    return text;
}

QByteArray toFileName(const QString &name)
{
    QByteArray bytes;
    bytes.reserve(name.size());
    qsizetype runStart = 0;
    const auto flushRun = [&](qsizetype end) {
        if (end > runStart)
            bytes.append(QStringView(name).mid(runStart, end - runStart).toUtf8());
    };
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name.at(i).unicode();
        if (isEscape(c)) {
            flushRun(i);
            bytes.append(char(c - EscapeBase));
            runStart = i + 1;
        }
    }
    flushRun(name.size());
    return bytes;
}

QString displayName(const QString &name)
{
    if (!hasEscapedBytes(name))
        return name;
    QString shown = name;
    for (QChar &c : shown) {
        if (!isEscape(c.unicode()))
            continue;
        const unsigned byte = c.unicode() - EscapeBase;
        char16_t substitute = byte >= 0xA0 ? char16_t(byte) : Windows1252High[byte - 0x80];
        c = QChar(substitute != 0 ? substitute : char16_t(0xFFFD));
    }
    return shown;
}

bool hasEscapedBytes(const QString &name)
{
    for (const QChar c : name) {
        if (isEscape(c.unicode()))
            return true;
    }
    return false;
}

namespace {

// Writes every byte, through short writes and interruptions.
bool writeAll(int fd, const char *at, qint64 left)
{
    while (left > 0) {
        const ssize_t written = ::write(fd, at, std::size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        at += written;
        left -= written;
    }
    return true;
}

// Temporary files are named ".~album-<process>-<random>-<name>": hidden, recognisable as
// ours, and naming the process that writes them, so that one left by a process that was
// killed is known to be stale.
constexpr QByteArrayView temporaryPrefix = ".~album-";

// The process named by our temporary file `name`; 0 when the name is not of our pattern.
pid_t writerOf(QByteArrayView name)
{
    if (!name.startsWith(temporaryPrefix))
        return 0;
    const QByteArrayView rest = name.sliced(temporaryPrefix.size());
    const qsizetype dash = rest.indexOf('-');
    if (dash <= 0 || dash > 9)
        return 0;
    pid_t process = 0;
    for (const char digit : rest.first(dash)) {
        if (digit < '0' || digit > '9')
            return 0;
        process = process * 10 + (digit - '0');
    }
    return process;
}

// Removes the temporary files of our pattern in `folder` whose writing process is gone (a
// save killed part-way). A folder that cannot be listed is left alone: the save goes on.
void removeStaleTemporaries(const QByteArray &folder)
{
    DIR *listing = ::opendir(folder.constData());
    if (!listing)
        return;
    const int fd = ::dirfd(listing);
    while (const dirent *entry = ::readdir(listing)) {
        const pid_t process = writerOf(entry->d_name);
        // Signal 0 only asks whether the process exists.
        if (process > 0 && ::kill(process, 0) != 0 && errno == ESRCH)
            ::unlinkat(fd, entry->d_name, 0);
    }
    ::closedir(listing);
}

} // namespace

bool copyContents(int from, int to)
{
    // A fixed buffer: a file of any size is copied in the same memory.
    constexpr std::size_t bufferSize = 256 * 1024;
    const std::unique_ptr<char[]> buffer(new char[bufferSize]);
    for (;;) {
        const ssize_t read = ::read(from, buffer.get(), bufferSize);
        if (read < 0 && errno == EINTR)
            continue;
        if (read < 0)
            return false;
        if (read == 0)
            return true;
        if (!writeAll(to, buffer.get(), read))
            return false;
    }
}

bool openForReading(const QString &path, QFile &file)
{
    const QByteArray bytes = toFileName(path);
    struct stat status {};
    // A FIFO or a device in the place of a file would block the read or never end, and opening
    // some devices acts on them: both are refused before opening. The descriptor is checked
    // again in case the name was replaced in between (O_NONBLOCK keeps that open from
    // blocking on a FIFO).
    if (bytes.isEmpty() || ::stat(bytes.constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    const int fd = ::open(bytes.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)
        || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}

QByteArray readFileStart(const QString &path, qsizetype maxBytes)
{
    QByteArray contents;
    QFile file;
    if (!openForReading(path, file))
        return contents;
    // Read by pieces up to the end: a kernel's file tells no size.
    char buffer[65536];
    while (contents.size() < maxBytes) {
        const qint64 got = file.read(buffer, std::min<qint64>(sizeof buffer, maxBytes - contents.size()));
        if (got <= 0)
            break;
        contents.append(buffer, qsizetype(got));
    }
    return contents;
}

bool replaceFile(const QString &path, const std::function<bool(int fd)> &write)
{
    const QByteArray target = toFileName(path);
    errno = 0;
    if (target.isEmpty() || target.endsWith('/'))
        return false;
    // The name itself is replaced, never what a link planted there points to: a link is
    // replaced by the new file.
    struct stat old {};
    const bool exists = ::lstat(target.constData(), &old) == 0;
    if (exists && S_ISDIR(old.st_mode)) {
        errno = EISDIR;
        return false;
    }
    if (exists && !S_ISREG(old.st_mode) && !S_ISLNK(old.st_mode))
        return false;
    const bool keepMode = exists && S_ISREG(old.st_mode);

    // Our temporary file goes beside the target (same file system, so the rename is atomic),
    // created exclusively with the usual permissions under the umask, its name cut to what a
    // folder entry may hold.
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : target.left(slash);
    const QByteArray directory = slash < 0 ? QByteArray() : target.left(slash + 1);
    const QByteArray name = target.mid(slash + 1);
    removeStaleTemporaries(folder);
    QByteArray temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        const QByteArray own = temporaryPrefix.toByteArray() + QByteArray::number(::getpid()) + '-'
                             + QByteArray::number(QRandomGenerator::global()->generate(), 36) + '-';
        temporary = directory + own + name.left(std::max<qsizetype>(0, NAME_MAX - own.size()));
        fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            return false;
    }
    if (fd < 0)
        return false;
    errno = 0;
    bool written = write(fd) && (!keepMode || ::fchmod(fd, old.st_mode & 07777) == 0) && ::fsync(fd) == 0;
    int cause = errno;
    if (::close(fd) != 0 && written) {
        written = false;
        cause = errno;
    }
    if (written && ::rename(temporary.constData(), target.constData()) == 0)
        return true;
    if (written)
        cause = errno;
    ::unlink(temporary.constData());
    errno = cause;
    return false;
}

bool replaceFile(const QString &path, const QByteArray &contents)
{
    return replaceFile(path, [&](int fd) { return writeAll(fd, contents.constData(), contents.size()); });
}

QString joinPath(const QString &folder, const QString &name)
{
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

QString currentFolder()
{
    std::unique_ptr<char, void (*)(void *)> cwd(::getcwd(nullptr, 0), &std::free);
    return cwd ? fromFileName(QByteArray(cwd.get())) : QString();
}

bool isFolder(const QString &path)
{
    std::error_code error;
    const QByteArray bytes = toFileName(path);
    return !bytes.isEmpty() && std::filesystem::is_directory(bytes.toStdString(), error);
}

bool makeFolders(const QString &path)
{
    std::error_code error;
    const QByteArray bytes = toFileName(path);
    if (bytes.isEmpty())
        return false;
    std::filesystem::create_directories(bytes.toStdString(), error);
    return isFolder(path);
}

} // namespace tk
