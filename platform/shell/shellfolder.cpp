#include "platform/shell/shellfolder.h"

#include "platform/shell/location.h"
#include "platform/shell/malloc.h"
#include "platform/shell/strret.h"
#include "platform/files/filenames.h"
#include "platform/files/naturalorder.h"

#include <QList>
#include <QString>

#include <algorithm>
#include <cstring>
#include <optional>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace shell {

using location::Item;
using location::Kind;
using location::Location;

const GUID IID_IShellFolder = {0x000214E6, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

namespace {

// A folder's identity on its file system.
struct FolderId {
    dev_t device;
    ino_t inode;
    friend bool operator==(const FolderId &, const FolderId &) = default;
};

// Whether the entry `name` of `directory` is a subfolder. For an entry the file system does not
// type as a folder (a link, or a file system that types nothing), the folder it leads to is put
// in `target` when it is one.
bool isSubfolder(int directory, const char *name, unsigned char type, bool includeHidden,
                 std::optional<FolderId> *target = nullptr)
{
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
        return false;
    if (name[0] == '.' && !includeHidden)
        return false;
    if (type == DT_DIR)
        return true;
    if (type != DT_LNK && type != DT_UNKNOWN)
        return false;
    // A link counts when it leads to a folder; a loop or a dangling link fails to stat.
    struct stat status {};
    if (::fstatat(directory, name, &status, 0) != 0 || !S_ISDIR(status.st_mode))
        return false;
    if (target)
        *target = FolderId{status.st_dev, status.st_ino};
    return true;
}

// Asked for every folder the tree shows, so the folder is read with getdents64 into a buffer on
// the stack, up to its first subfolder: opendir() would add an fstat and a 32 KiB allocation.
// The folder is `name` in the open folder `parent` when there is one (the tree asks for every
// child of the folder it expands: a lookup of one name costs less than a walk of the whole
// path), `path` otherwise.
bool hasSubfolders(const QByteArray &path, int parent = -1, const QByteArray &name = {})
{
    const int directory = parent >= 0 ? ::openat(parent, name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                                      : ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory < 0)
        return false;
    alignas(dirent64) char entries[4096];
    bool found = false;
    ssize_t filled = 0;
    while (!found && (filled = ::getdents64(directory, entries, sizeof entries)) > 0) {
        for (ssize_t offset = 0; !found && offset < filled;) {
            const auto *entry = reinterpret_cast<const dirent64 *>(entries + offset);
            found = isSubfolder(directory, entry->d_name, entry->d_type, false);
            offset += entry->d_reclen;
        }
    }
    ::close(directory);
    return found;
}

bool hasSubfolders(const Location &where, int parent = -1, const QByteArray &name = {})
{
    switch (where.kind) {
    case Kind::Desktop:
    case Kind::Computer:
        return true; // the computer is on the desktop, and "/" is on the computer
    case Kind::Drive:
    case Kind::HomeDrive:
    case Kind::PicturesDrive:
        // A drive is not opened to draw its button: a hung network mount or a reader without
        // its medium would hold the window. Its first expansion tells. The person's folders
        // beside the drives may be on such a mount too.
        return true;
    case Kind::Network:
        return false;
    case Kind::Documents:
    case Kind::Home:
    case Kind::Folder:
        break;
    }
    return hasSubfolders(where.path, parent, name);
}

// The rank of an item in its folder's order: the special folders first, in a fixed order.
int rank(Kind kind)
{
    switch (kind) {
    case Kind::Computer:
        return 0;
    case Kind::Documents:
        return 1;
    case Kind::Home:
        return 2;
    case Kind::Network:
        return 3;
    case Kind::HomeDrive:
        return 4;
    case Kind::PicturesDrive:
        return 5;
    case Kind::Desktop:
    case Kind::Drive:
    case Kind::Folder:
        break;
    }
    return 6;
}

int compareItems(const location::ItemView &first, const location::ItemView &second)
{
    if (rank(first.kind) != rank(second.kind))
        return rank(first.kind) < rank(second.kind) ? -1 : 1;
    // Most names are ASCII, compared on their bytes; others through their text.
    const auto ascii = tk::naturalCompareAscii(first.name, second.name);
    const int natural = ascii ? *ascii
                              : tk::naturalCompare(tk::fromFileName(first.name.toByteArray()),
                                                   tk::fromFileName(second.name.toByteArray()));
    if (natural != 0)
        return natural;
    // Names that decode alike (invalid bytes) still differ by their bytes.
    const int bytes = first.name.compare(second.name);
    return bytes < 0 ? -1 : (bytes > 0 ? 1 : 0);
}

QByteArray lastComponent(const QByteArray &path)
{
    const QByteArray clean = location::withoutTrailingSeparator(path);
    return clean == "/" ? clean : clean.mid(clean.lastIndexOf('/') + 1);
}

class Enumerator final : public IEnumIDList {
public:
    // `path` is the listed folder's path as the namespace spells it, links not resolved: its
    // leading folders are the ancestors of the folder's node in a tree.
    Enumerator(std::vector<QByteArray> fixedItems, DIR *directory, QByteArray path, bool includeHidden)
        : m_fixed(std::move(fixedItems)), m_directory(directory), m_path(std::move(path)),
          m_includeHidden(includeHidden)
    {
    }
    ~Enumerator() override
    {
        if (m_directory)
            ::closedir(m_directory);
    }
    Enumerator(const Enumerator &) = delete;
    Enumerator &operator=(const Enumerator &) = delete;

    HRESULT Next(unsigned long count, ItemList *items, unsigned long *fetched) override
    {
        unsigned long given = 0;
        HRESULT result = S_OK;
        while (given < count) {
            const std::optional<QByteArray> item = nextItem();
            if (!item) {
                result = S_FALSE;
                break;
            }
            items[given] = location::newList(*item);
            if (!items[given]) {
                result = E_OUTOFMEMORY;
                break;
            }
            ++given;
        }
        if (fetched)
            *fetched = given;
        return result;
    }

private:
    std::optional<QByteArray> nextItem()
    {
        if (m_nextFixed < m_fixed.size())
            return m_fixed[m_nextFixed++];
        // The folder is read as the listing goes: a folder of any size costs one entry at a time.
        while (m_directory) {
            const dirent *entry = ::readdir(m_directory);
            if (!entry) {
                ::closedir(m_directory);
                m_directory = nullptr;
                break;
            }
            std::optional<FolderId> target;
            if (!isSubfolder(dirfd(m_directory), entry->d_name, entry->d_type, m_includeHidden, &target))
                continue;
            // A link back to this folder or to a folder above it ("boucle -> .") would make
            // the tree endless: it is not listed.
            if (target && isAncestor(*target))
                continue;
            return location::encode({Kind::Folder, QByteArray(entry->d_name)});
        }
        return std::nullopt;
    }

    // Whether `folder` is the listed folder or one on its path. The path's folders are looked
    // up at the first link met: most folders hold none.
    bool isAncestor(const FolderId &folder)
    {
        if (!m_ancestors) {
            m_ancestors.emplace();
            QByteArray prefix;
            const QList<QByteArray> names = m_path.split('/');
            for (qsizetype i = 0; i < names.size(); ++i) {
                if (i > 0 && names[i].isEmpty())
                    continue;
                prefix += names[i] + '/';
                struct stat status {};
                if (::stat(prefix.constData(), &status) == 0)
                    m_ancestors->push_back(FolderId{status.st_dev, status.st_ino});
            }
        }
        return std::find(m_ancestors->begin(), m_ancestors->end(), folder) != m_ancestors->end();
    }

    std::vector<QByteArray> m_fixed;
    std::size_t m_nextFixed = 0;
    DIR *m_directory;
    QByteArray m_path;
    std::optional<std::vector<FolderId>> m_ancestors;
    bool m_includeHidden;
};

class Folder final : public IShellFolder {
public:
    // `lastName` is the name of the last item of the list that leads here (none for the desktop).
    Folder(QByteArray lastName, Location where) : m_lastName(std::move(lastName)), m_where(std::move(where)) {}
    ~Folder() override
    {
        if (m_directory >= 0)
            ::close(m_directory);
    }
    Folder(const Folder &) = delete;
    Folder &operator=(const Folder &) = delete;

    HRESULT BindToObject(ConstItemList list, void *, const GUID &iid, std::shared_ptr<IShellFolder> &folder) override
    {
        folder.reset();
        if (iid != IID_IShellFolder)
            return E_NOINTERFACE;
        const auto relative = location::parse(list);
        if (!relative || relative->empty())
            return E_INVALIDARG;
        auto where = location::resolve(m_where, *relative);
        if (!where)
            return E_INVALIDARG;
        folder = std::make_shared<Folder>(relative->back().name, std::move(*where));
        return S_OK;
    }

    HRESULT EnumObjects(WindowHandle, std::uint32_t flags, std::shared_ptr<IEnumIDList> &enumerator) override
    {
        enumerator.reset();
        const bool includeHidden = flags & SHCONTF_INCLUDEHIDDEN;
        if (!(flags & SHCONTF_FOLDERS)) {
            enumerator = std::make_shared<Enumerator>(std::vector<QByteArray>(), nullptr, QByteArray(), includeHidden);
            return S_OK;
        }
        std::vector<QByteArray> fixed;
        DIR *directory = nullptr;
        QByteArray path = m_where.path;
        switch (m_where.kind) {
        case Kind::Desktop:
            fixed.push_back(location::encode({Kind::Computer, {}}));
            if (location::isDirectory(location::documentsPath()))
                fixed.push_back(location::encode({Kind::Documents, {}}));
            if (location::isDirectory(location::homePath()))
                fixed.push_back(location::encode({Kind::Home, {}}));
            // A desktop without its folder still lists the computer and the user's folders.
            path = location::desktopPath();
            directory = ::opendir(path.constData());
            break;
        case Kind::Computer:
            for (const Item &entry : location::computerItems())
                fixed.push_back(location::encode(entry));
            break;
        case Kind::Network:
            break;
        case Kind::Documents:
        case Kind::Home:
        case Kind::Drive:
        case Kind::HomeDrive:
        case Kind::PicturesDrive:
        case Kind::Folder: {
            // Through the descriptor the lookups of the children's names use next: the path is
            // walked once for both, and a deep folder's path is long.
            const int kept = this->directory();
            const int opened = kept >= 0 ? ::openat(kept, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
            directory = opened >= 0 ? ::fdopendir(opened) : nullptr;
            if (!directory) {
                if (opened >= 0)
                    ::close(opened);
                return E_PATH_NOT_FOUND;
            }
            break;
        }
        }
        enumerator = std::make_shared<Enumerator>(std::move(fixed), directory, std::move(path), includeHidden);
        return S_OK;
    }

    HRESULT GetAttributesOf(unsigned count, const ConstItemList *items, std::uint32_t &attributes) override
    {
        std::uint32_t common = ~SFGAO_SHARE;
        for (unsigned i = 0; i < count; ++i) {
            // The empty list names this folder itself (the desktop at the top of a tree).
            const auto relative = location::parse(items[i]);
            if (!relative)
                return E_INVALIDARG;
            const auto where = relative->empty() ? std::optional<Location>(m_where) : location::resolve(m_where, *relative);
            if (!where)
                return E_INVALIDARG;
            std::uint32_t own = SFGAO_FOLDER;
            if (!where->path.isEmpty() && where->kind != Kind::Desktop)
                own |= SFGAO_FILESYSTEM;
            // Reading the folder is the costly part: done only when asked for. A folder of
            // this one is looked up by its name in this folder, kept open.
            const bool child = relative->size() == 1 && where->kind == Kind::Folder && m_where.kind != Kind::Desktop;
            if ((attributes & SFGAO_HASSUBFOLDER)
                && (child ? hasSubfolders(*where, directory(), relative->front().name) : hasSubfolders(*where)))
                own |= SFGAO_HASSUBFOLDER;
            common &= own;
        }
        attributes &= common;
        return S_OK;
    }

    HRESULT GetDisplayNameOf(ConstItemList item, std::uint32_t, STRRET &name) override
    {
        const auto relative = location::parse(item);
        if (!relative)
            return E_INVALIDARG;
        const auto where = location::resolve(m_where, *relative);
        if (!where)
            return E_INVALIDARG;
        const QByteArray &ownName = relative->empty() ? m_lastName : relative->back().name;
        switch (where->kind) {
        case Kind::Desktop:
            return wideName(QStringLiteral("Bureau"), name);
        case Kind::Computer:
            return wideName(QStringLiteral("Poste de travail"), name);
        case Kind::Network:
            return wideName(QStringLiteral("Réseau"), name);
        case Kind::Documents:
        case Kind::Home:
            return holdName(lastComponent(where->path), name);
        case Kind::Drive:
            return holdName(ownName, name);
        case Kind::HomeDrive:
            return wideName(QStringLiteral("Dossier personnel"), name);
        case Kind::PicturesDrive:
            return holdName(lastComponent(where->path), name);
        case Kind::Folder:
            break;
        }
        if (relative->empty())
            return holdName(ownName, name);
        // The folder's name is the last item's own bytes: handed as an offset into the item.
        std::uint32_t offset = 3; // the count and the kind come before the name
        for (std::size_t i = 0; i + 1 < relative->size(); ++i)
            offset += static_cast<std::uint32_t>(location::encode((*relative)[i]).size());
        name.uType = STRRET_OFFSET;
        name.uOffset = offset;
        return S_OK;
    }

    HRESULT CompareIDs(std::intptr_t, ConstItemList first, ConstItemList second) override
    {
        const auto left = location::view(first);
        const auto right = location::view(second);
        if (!left || !right)
            return E_INVALIDARG;
        int order = 0;
        qsizetype i = 0;
        for (; order == 0 && i < left->size() && i < right->size(); ++i)
            order = compareItems((*left)[i], (*right)[i]);
        if (order == 0 && left->size() != right->size())
            order = left->size() < right->size() ? -1 : 1;
        return static_cast<HRESULT>(static_cast<std::uint16_t>(static_cast<std::int16_t>(order)));
    }

private:
    // This folder opened for looking up its own folders' names, at the first need; -1 when it
    // cannot be opened (the lookup then walks the whole path, and fails as it would).
    int directory()
    {
        if (!m_directoryOpened) {
            m_directoryOpened = true;
            if (!m_where.path.isEmpty())
                m_directory = ::open(m_where.path.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        }
        return m_directory;
    }

    QByteArray m_lastName;
    Location m_where;
    int m_directory = -1;
    bool m_directoryOpened = false;
};

int hexDigit(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

} // namespace

HRESULT SHGetDesktopFolder(std::shared_ptr<IShellFolder> &folder)
{
    static const auto desktop = std::make_shared<Folder>(QByteArray(), Location{Kind::Desktop, {}});
    folder = desktop;
    return S_OK;
}

HRESULT SHGetSpecialFolderLocation(WindowHandle, int folder, ItemList &list)
{
    list = nullptr;
    std::optional<std::vector<Item>> items;
    switch (folder) {
    case CSIDL_DESKTOP:
        items.emplace();
        break;
    case CSIDL_DRIVES:
        items = std::vector<Item>{{Kind::Computer, {}}};
        break;
    case CSIDL_NETWORK:
        items = std::vector<Item>{{Kind::Network, {}}};
        break;
    case CSIDL_PERSONAL:
        if (location::isDirectory(location::documentsPath()))
            items = std::vector<Item>{{Kind::Documents, {}}};
        break;
    case CSIDL_WINDOWS:
        items = location::itemsOfPath("/usr");
        break;
    case CSIDL_SYSTEM:
        items = location::itemsOfPath("/usr/bin");
        break;
    case CSIDL_PROGRAM_FILES:
        items = location::itemsOfPath("/opt");
        break;
    default:
        return E_INVALIDARG;
    }
    if (!items)
        return E_PATH_NOT_FOUND;
    QByteArray bytes;
    for (const Item &item : *items)
        bytes += location::encode(item);
    list = location::newList(bytes);
    return list ? S_OK : E_OUTOFMEMORY;
}

int SHGetPathFromIDListA(ConstItemList list, char *path)
{
    path[0] = '\0';
    const auto items = location::view(list);
    const auto where = items ? location::resolve(*items) : std::nullopt;
    if (!where || where->path.isEmpty())
        return 0;
    if (where->kind == Kind::Desktop && !location::isDirectory(where->path))
        return 0;
    if (static_cast<std::size_t>(where->path.size()) + 1 > MAX_PATH)
        return 0;
    std::memcpy(path, where->path.constData(), static_cast<std::size_t>(where->path.size()) + 1);
    return 1;
}

HRESULT CLSIDFromString(const char16_t *text, GUID &guid)
{
    // {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}: 38 characters, dashes at fixed places.
    constexpr int length = 38;
    for (int i = 0; i < length; ++i) {
        if (!text[i])
            return E_INVALIDARG;
    }
    if (text[length] || text[0] != u'{' || text[37] != u'}' || text[9] != u'-' || text[14] != u'-'
        || text[19] != u'-' || text[24] != u'-')
        return E_INVALIDARG;
    std::uint8_t bytes[16];
    int index = 0;
    for (int i = 1; i < 37; ++i) {
        if (text[i] == u'-')
            continue;
        const int high = hexDigit(text[i]);
        const int low = hexDigit(text[i + 1]);
        if (high < 0 || low < 0 || text[i + 1] == u'-')
            return E_INVALIDARG;
        bytes[index++] = static_cast<std::uint8_t>(high * 16 + low);
        ++i;
    }
    guid.Data1 = static_cast<std::uint32_t>(bytes[0]) << 24 | bytes[1] << 16 | bytes[2] << 8 | bytes[3];
    guid.Data2 = static_cast<std::uint16_t>(bytes[4] << 8 | bytes[5]);
    guid.Data3 = static_cast<std::uint16_t>(bytes[6] << 8 | bytes[7]);
    std::memcpy(guid.Data4, bytes + 8, 8);
    return S_OK;
}

} // namespace shell
