#include "platform/files/userfolders.h"

#include <QList>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tk {

namespace {

// user-dirs.dirs holds a dozen short lines; a larger file is read up to this bound only.
constexpr qsizetype MaxUserDirsBytes = 64 * 1024;

bool isFolderPath(const QByteArray &path)
{
    struct stat status {};
    return !path.isEmpty() && ::stat(path.constData(), &status) == 0 && S_ISDIR(status.st_mode);
}

QByteArray readBounded(const QByteArray &path)
{
    QByteArray contents;
    const int file = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (file < 0)
        return contents;
    struct stat status {};
    if (::fstat(file, &status) == 0 && S_ISREG(status.st_mode)) {
        char buffer[4096];
        while (contents.size() < MaxUserDirsBytes) {
            const ssize_t got = ::read(file, buffer, std::size_t(std::min<qsizetype>(sizeof buffer, MaxUserDirsBytes - contents.size())));
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            contents.append(buffer, got);
        }
    }
    ::close(file);
    return contents;
}

// The value of a line `KEY="value"`, its backslash escapes undone; false when the line has
// another shape.
bool quotedValue(const QByteArray &line, const QByteArray &key, QByteArray &value)
{
    const QByteArray prefix = key + "=\"";
    if (!line.startsWith(prefix))
        return false;
    value.clear();
    for (qsizetype i = prefix.size(); i < line.size(); ++i) {
        if (line[i] == '"')
            return line.mid(i + 1).trimmed().isEmpty();
        if (line[i] == '\\' && i + 1 < line.size())
            ++i;
        value += line[i];
    }
    return false;
}

QByteArray withoutTrailingSlashes(QByteArray path)
{
    while (path.size() > 1 && path.endsWith('/'))
        path.chop(1);
    return path;
}

} // namespace

QByteArray homeFolder()
{
    const char *home = std::getenv("HOME");
    if (home && home[0] == '/')
        return withoutTrailingSlashes(home);
    if (const passwd *entry = ::getpwuid(::getuid()); entry && entry->pw_dir && entry->pw_dir[0] == '/')
        return withoutTrailingSlashes(entry->pw_dir);
    return {};
}

QByteArray userDirsFile()
{
    const char *config = std::getenv("XDG_CONFIG_HOME");
    if (config && config[0] == '/')
        return QByteArray(config) + "/user-dirs.dirs";
    const QByteArray home = homeFolder();
    return home.isEmpty() ? QByteArray() : home + "/.config/user-dirs.dirs";
}

QByteArray picturesFolder(const QByteArray &userDirsFile)
{
    const QByteArray home = homeFolder();
    QByteArray named;
    for (const QByteArray &line : readBounded(userDirsFile).split('\n')) {
        QByteArray value;
        if (quotedValue(line.trimmed(), "XDG_PICTURES_DIR", value))
            named = value;
    }
    QByteArray path;
    if (named.startsWith("$HOME") && (named.size() == 5 || named[5] == '/')) {
        if (home.isEmpty())
            return {};
        path = home + named.mid(5);
    } else if (named.startsWith('/')) {
        path = named;
    } else {
        return {};
    }
    path = withoutTrailingSlashes(path);
    if (path == home || !isFolderPath(path))
        return {};
    return path;
}

QByteArray startFolder(const QByteArray &userDirsFile)
{
    if (const QByteArray pictures = picturesFolder(userDirsFile); !pictures.isEmpty())
        return pictures;
    if (const QByteArray home = homeFolder(); isFolderPath(home))
        return home;
    return "/";
}

} // namespace tk
