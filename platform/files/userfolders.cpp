/*
 * Finds a person's folders from the environment, the password database and the user-dirs file,
 * falling back step by step: startFolder() tries picturesFolder(), then homeFolder(), then the
 * root. Paths stay bytes and become text only for the calls into filenames.h. Nothing is kept
 * between calls, so each one sees the current environment and disk.
 */
#include "platform/files/userfolders.h"

#include "platform/files/filenames.h"

#include <QList>

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace tk {

namespace {

// user-dirs.dirs holds a dozen short lines; a larger file is read up to this bound only.
constexpr qsizetype MaxUserDirsBytes = 64 * 1024;

bool isFolderPath(const QByteArray &path)
{
    return !path.isEmpty() && isFolder(fromFileName(path));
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
        // Only blanks may follow the closing quote. An escaped quote does not end the value, since
        // the backslash step below skips past it: a\"b gives a"b.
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
    // The size test keeps the root as "/".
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
    for (const QByteArray &line : readFileStart(fromFileName(userDirsFile), MaxUserDirsBytes).split('\n')) {
        QByteArray value;
        // A later valid line replaces an earlier one, as when a shell reads the file.
        if (quotedValue(line.trimmed(), "XDG_PICTURES_DIR", value))
            named = value;
    }
    QByteArray path;
    // The text must end or go on with a slash after $HOME, so "$HOMEWORK" is refused.
    if (named.startsWith("$HOME") && (named.size() == 5 || named[5] == '/')) {
        if (home.isEmpty())
            return {};
        path = home + named.mid(5);
    } else if (named.startsWith('/')) {
        path = named;
    } else {
        return {};
    }
    // Trimmed first so that "$HOME/" equals `home`, which homeFolder() has trimmed too.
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
