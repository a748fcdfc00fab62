/*
 * Keeps the class registry in text files whose lines are tab-separated fields, the first being the
 * kind: ProgID, Class or TypeLib. A change reads the one file named by registryFile(), edits its
 * lines in memory and replaces the file. A lookup goes through the files of registrySearchPath()
 * in order and reads them afresh, so it sees earlier changes without a cache to refresh. One mutex
 * covers the settings and the file work of the process, and the public functions that change or
 * look up entries take it.
 */
#include "platform/com/registry.h"

#include <QByteArrayList>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <mutex>
#include <unistd.h>

namespace com {

namespace {

// Not recursive: code that runs with it held must not lock it again. registryFile() and
// registrySearchPath() are called that way, which is why they read the settings without locking.
std::mutex g_mutex;
QByteArray g_file; // set by setRegistryFile
QByteArrayList g_searchPath; // set by setRegistrySearchPath
// Matters only when a path is written; when one is read, its leading slash tells which form it
// has.
PathForm g_form = PathForm::Absolute;

constexpr char RegistryName[] = "/album/classes.reg";

QByteArray defaultFile()
{
    QByteArray config = qgetenv("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is ignored like an empty one. With HOME at /home/u the result is
    // then /home/u/.config/album/classes.reg.
    if (config.isEmpty() || !config.startsWith('/'))
        config = qgetenv("HOME") + "/.config";
    return config + RegistryName;
}

// The folder of the running program, as the file system's bytes.
QByteArray programFolder()
{
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? QByteArray() : QByteArray::fromStdString(program.parent_path().native());
}

QByteArray folderOf(const QByteArray &file)
{
    const qsizetype slash = file.lastIndexOf('/');
    // The first slash is kept when it is the only one: "/a/b.reg" gives "/a", but "/b.reg" gives
    // "/" and not an empty text.
    return slash <= 0 ? QByteArray("/") : file.left(slash);
}

// The library path as stored: relative to the registry's folder when asked, so that an
// installed tree can be moved (or staged under DESTDIR) with its registry.
QByteArray storedLibraryPath(const QByteArray &library, const QByteArray &registry)
{
    if (g_form == PathForm::Absolute || !library.startsWith('/'))
        return library;
    // Works on the text alone, so neither file need exist and links are not followed. With the
    // registry in /opt/a/etc/xdg/album, /opt/a/lib/x.so is stored as ../../../lib/x.so, which
    // libraryIn joins to that folder again.
    const std::filesystem::path relative = std::filesystem::path(library.toStdString())
                                               .lexically_relative(folderOf(registry).toStdString());
    return relative.empty() ? library : QByteArray::fromStdString(relative.native());
}

QByteArrayList readLines(const QByteArray &path)
{
    QByteArray content;
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    // A file that does not exist gives no lines: a lookup moves on to the next file, and a first
    // registration starts from an empty list.
    if (fd < 0)
        return {};
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        content.append(buffer, n);
    }
    ::close(fd);
    QByteArrayList lines = content.split('\n');
    // Splitting leaves an empty piece after the last newline; it must not count as a line.
    lines.removeAll(QByteArray());
    return lines;
}

bool writeAll(int fd, const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        // write may take fewer bytes than it is given, so the loop goes on from what was done.
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

// Replaces the file with `lines`: a full disk or a missing folder leaves the old one whole.
bool writeLines(const QByteArray &path, const QByteArrayList &lines)
{
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(path.toStdString()).parent_path(), error);
    // Also true for an empty list, so removing the last entry takes the branch below.
    const bool noEntry = std::all_of(lines.cbegin(), lines.cend(),
                                     [](const QByteArray &line) { return line.startsWith('#'); });
    if (noEntry) {
        // The last entry gone: the file goes too, and its folder when nothing else is in it.
        if (::unlink(path.constData()) != 0 && errno != ENOENT)
            return false;
        ::rmdir(folderOf(path).constData());
        return true;
    }
    // In the same folder as the target, so that rename stays within one file system and replaces
    // the old file in one step.
    const QByteArray temporary = path + ".tmp";
    const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    // The heading is written anew each time and old comment lines are left out, or the headings
    // would pile up.
    QByteArray content = "# Album class registry\n";
    for (const QByteArray &line : lines)
        if (!line.startsWith('#'))
            content += line + '\n';
    // The data is forced to disk before the rename, so that a crash cannot leave the registry's
    // name on a file whose content never arrived.
    const bool written = writeAll(fd, content) && ::fsync(fd) == 0;
    // close comes first in the condition so that the descriptor is released even when writing
    // failed; rename is reached only if both succeeded.
    if (::close(fd) != 0 || !written || ::rename(temporary.constData(), path.constData()) != 0) {
        ::unlink(temporary.constData());
        return false;
    }
    return true;
}

QByteArray field(const QString &text)
{
    return text.toUtf8();
}

// A path or a name that would break the line format cannot be registered.
bool fitsALine(const QByteArray &value)
{
    return !value.isEmpty() && !value.contains('\n') && !value.contains('\t') && !value.contains('\r');
}

HRESULT change(const std::function<void(QByteArrayList &)> &edit)
{
    // One lock spans reading, editing and writing, or two threads could each start from the same
    // lines and one change would be lost. `edit` runs with it held and must not call a function
    // that locks.
    std::lock_guard lock(g_mutex);
    const QByteArray path = registryFile();
    QByteArrayList lines = readLines(path);
    edit(lines);
    return writeLines(path, lines) ? S_OK : SELFREG_E_CLASS;
}

void removeWhere(QByteArrayList &lines, const QByteArray &kind, int column, const QByteArray &value)
{
    lines.removeIf([&](const QByteArray &line) {
        const QByteArrayList fields = line.split('\t');
        // Columns count from 0, the kind itself. The size test comes first because a shorter line
        // has no such column.
        return fields.size() > column && fields[0] == kind && fields[column] == value;
    });
}

} // namespace

void setRegistryFile(const QByteArray &path, PathForm form)
{
    std::lock_guard lock(g_mutex);
    // An empty path hands the choice back to the environment variable and the default file.
    g_file = path;
    g_form = form;
}

void setRegistrySearchPath(const QByteArrayList &files)
{
    std::lock_guard lock(g_mutex);
    g_searchPath = files;
}

QByteArrayList registrySearchPath()
{
    if (!g_searchPath.isEmpty())
        return g_searchPath;
    // A file chosen explicitly is searched alone, so that entries from the user's or the system's
    // folders do not mix with it.
    if (!g_file.isEmpty() || !qgetenv("ALBUM_CLASS_REGISTRY").isEmpty())
        return {registryFile()};
    QByteArrayList files{defaultFile()};
    const QByteArray program = programFolder();
    // For a program in /opt/a/bin this is /opt/a/etc/xdg/album/classes.reg, the registry of an
    // installed tree.
    if (!program.isEmpty())
        files << program + "/../etc/xdg" + RegistryName;
    QByteArray systemFolders = qgetenv("XDG_CONFIG_DIRS");
    if (systemFolders.isEmpty())
        systemFolders = "/etc/xdg";
    for (const QByteArray &folder : systemFolders.split(':')) {
        // Skips relative folders and the empty pieces that a doubled colon leaves.
        if (folder.startsWith('/'))
            files << folder + RegistryName;
    }
    return files;
}

QByteArray registryFile()
{
    if (!g_file.isEmpty())
        return g_file;
    const QByteArray fromEnvironment = qgetenv("ALBUM_CLASS_REGISTRY");
    return fromEnvironment.isEmpty() ? defaultFile() : fromEnvironment;
}

HRESULT registerClass(const ClassRegistration &registration)
{
    const QByteArray progId = field(registration.progId);
    const QByteArray clsid = field(guidText(registration.clsid));
    if (!fitsALine(progId) || !fitsALine(registration.library) || progId.contains(' ')
        || (!registration.version.isEmpty() && !fitsALine(field(registration.version))))
        return E_INVALIDARG;
    return change([&](QByteArrayList &lines) {
        // Old lines go first, so registering again replaces instead of doubling. Other program ids
        // of the same class keep their lines.
        removeWhere(lines, "ProgID", 1, progId);
        removeWhere(lines, "Class", 1, clsid);
        QByteArray classLine = "Class\t" + clsid + '\t' + storedLibraryPath(registration.library, registryFile());
        if (!registration.version.isEmpty())
            classLine += '\t' + field(registration.version);
        lines << "ProgID\t" + progId + '\t' + clsid << classLine;
    });
}

HRESULT registerTypeLibrary(const GUID &libid, const QString &name, const QByteArray &library)
{
    const QByteArray id = field(guidText(libid));
    if (!fitsALine(field(name)) || !fitsALine(library))
        return E_INVALIDARG;
    return change([&](QByteArrayList &lines) {
        removeWhere(lines, "TypeLib", 1, id);
        lines << "TypeLib\t" + id + '\t' + field(name) + '\t' + storedLibraryPath(library, registryFile());
    });
}

HRESULT unregisterClass(const GUID &clsid)
{
    const QByteArray id = field(guidText(clsid));
    return change([&](QByteArrayList &lines) {
        removeWhere(lines, "Class", 1, id);
        // Column 2 of a ProgID line is its class, so all the program ids that lead to the class go
        // with it.
        removeWhere(lines, "ProgID", 2, id);
    });
}

HRESULT unregisterTypeLibrary(const GUID &libid)
{
    const QByteArray id = field(guidText(libid));
    return change([&](QByteArrayList &lines) { removeWhere(lines, "TypeLib", 1, id); });
}

namespace {

// The value of the first line of `lines` of that kind and key, and the fields after it.
std::optional<QByteArrayList> entryIn(const QByteArrayList &lines, const QByteArray &kind, const QByteArray &key)
{
    for (const QByteArray &line : lines) {
        const QByteArrayList fields = line.split('\t');
        // A class entry may carry its library's version after the path.
        const bool sized = fields.size() == 3 || (kind == "Class" && fields.size() == 4);
        // Lines with another number of fields are passed over. The fields left are the class for
        // ProgID, the library and perhaps its version for Class, and the name and library for
        // TypeLib; there is at least one, so at(0) is valid for the callers.
        if (sized && fields[0] == kind && fields[1] == key)
            return fields.mid(2);
    }
    return std::nullopt;
}

// A library path stored relative to its registry is resolved from there.
QByteArray libraryIn(const QByteArray &value, const QByteArray &file)
{
    return value.startsWith('/') ? value : folderOf(file) + '/' + value;
}

std::optional<QByteArray> lookup(const QByteArray &kind, const QByteArray &key)
{
    std::lock_guard lock(g_mutex);
    for (const QByteArray &file : registrySearchPath()) {
        if (const auto entry = entryIn(readLines(file), kind, key))
            return kind == "Class" ? libraryIn(entry->at(0), file) : entry->at(0);
    }
    return std::nullopt;
}

} // namespace

std::vector<ClassLocation> classLocations(const QString &progId)
{
    std::lock_guard lock(g_mutex);
    std::vector<ClassLocation> locations;
    for (const QByteArray &file : registrySearchPath()) {
        // The program id and its class are looked up in the same file, so that one registry's
        // program id is not paired with another's library.
        const QByteArrayList lines = readLines(file);
        const auto clsidEntry = entryIn(lines, "ProgID", field(progId));
        GUID clsid;
        if (!clsidEntry || !guidFromText(QString::fromUtf8(clsidEntry->at(0)), clsid))
            continue;
        ClassLocation location{clsid, {}, {}};
        if (const auto classEntry = entryIn(lines, "Class", field(guidText(clsid)))) {
            location.library = libraryIn(classEntry->at(0), file);
            if (classEntry->size() > 1)
                location.version = QString::fromUtf8(classEntry->at(1));
        }
        // Added even without a Class line: the empty library makes creation report
        // REGDB_E_CLASSNOTREG instead of an unknown program id.
        locations.push_back(location);
    }
    return locations;
}

std::optional<GUID> CLSIDFromProgID(const QString &progId)
{
    const auto clsid = lookup("ProgID", field(progId));
    GUID guid;
    // Only the first file that names the program id counts here; if its class text is not a GUID,
    // later files are not tried, unlike in classLocations.
    if (!clsid || !guidFromText(QString::fromUtf8(*clsid), guid))
        return std::nullopt;
    return guid;
}

std::optional<QByteArray> libraryOfClass(const GUID &clsid)
{
    return lookup("Class", field(guidText(clsid)));
}

} // namespace com
