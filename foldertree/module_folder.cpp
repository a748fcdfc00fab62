/*
 * Wraps the shell's folder, name, path and icon calls in functions that return plain fallbacks
 * instead of error codes. Binding starts from a desktop folder kept per thread, and the other
 * functions build on it: a parent folder is bound from a shortened list, and the computer's
 * entries are enumerated and turned into paths. Lists made along the way are released here, while
 * one returned by GetSpecialFolderIDL belongs to the caller.
 */
#include "foldertree/module_folder.h"

#include "foldertree/module_idl_operations.h"
#include "foldertree/module_utils.h"
#include "platform/files/filenames.h"


#include <algorithm>
#include <array>

namespace Module_Folder {

shell::IMalloc *GetMalloc()
{
    thread_local shell::IMalloc *allocator = nullptr;
    if (!allocator)
        shell::SHGetMalloc(&allocator);
    return allocator;
}

FolderPtr GetDesktopFolder()
{
    thread_local FolderPtr desktop;
    if (!desktop)
        shell::SHGetDesktopFolder(desktop);
    return desktop;
}

ItemList GetSpecialFolderIDL(shell::WindowHandle owner, int folder)
{
    ItemList list = nullptr;
    if (shell::FAILED(shell::SHGetSpecialFolderLocation(owner, folder, list)))
        return nullptr;
    return list;
}

FolderPtr BindToFolder(const FolderPtr &parent, ItemList list)
{
    // The interface identifier of IShellFolder, the type that the bound object is received as.
    shell::GUID iid;
    shell::CLSIDFromString(u"{000214E6-0000-0000-C000-000000000046}", iid);
    FolderPtr folder;
    if (parent)
        parent->BindToObject(list, nullptr, iid, folder);
    return folder ? folder : GetDesktopFolder();
}

FolderPtr GetParentFolder(ItemList list, bool allowEmpty)
{
    ItemList parentList = Module_IDL_Operations::GetParentIDL(list, allowEmpty, false);
    if (!parentList)
        return nullptr;
    // For a one-item list the parent list is empty, and the result is the desktop folder. The
    // parent list is only needed during the binding and is freed right after.
    FolderPtr folder = BindToFolder(GetDesktopFolder(), parentList);
    GetMalloc()->Free(parentList);
    return folder;
}

QString GetDisplayName(const FolderPtr &folder, ItemList item, std::uint32_t flags)
{
    shell::STRRET record;
    std::memset(&record, 0, sizeof record);
    if (!folder || shell::FAILED(folder->GetDisplayNameOf(item, flags, record)))
        return QString();
    // The item goes along because a STRRET may hold an offset into the item instead of the text
    // itself.
    return Module_Utils::StrRetToString(record, item);
}

QString GetPathFromIDL(ItemList list)
{
    std::array<char, shell::MAX_PATH> buffer{};
    if (!shell::SHGetPathFromIDListA(list, buffer.data()))
        return QString();
    return tk::fromFileName(QByteArray(buffer.data()));
}

QStringList GetComputerEntriesHolding(const QString &path)
{
    QStringList entries;
    using Module_IDL_Operations::OwnedIDL;
    const OwnedIDL computer(GetSpecialFolderIDL(0, shell::CSIDL_DRIVES));
    const FolderPtr folder = BindToFolder(GetDesktopFolder(), computer.get());
    std::shared_ptr<shell::IEnumIDList> enumerator;
    // The list is tested first, since a null one has made BindToFolder fall back to the desktop,
    // whose children are not the computer's entries.
    if (!computer.get() || shell::FAILED(folder->EnumObjects(0, shell::SHCONTF_FOLDERS, enumerator)) || !enumerator)
        return entries;
    for (;;) {
        // Declared inside the loop so that each child list is released before the next is fetched,
        // also on continue.
        OwnedIDL child;
        if (enumerator->Next(1, child.out(), nullptr) != shell::S_OK)
            break;
        const OwnedIDL absolute(Module_IDL_Operations::ConcatIDL(computer.get(), child.get(), false, false));
        const QString entry = GetPathFromIDL(absolute.get());
        if (entry.isEmpty())
            continue;
        // The separator keeps the match on whole names: "/data/im" holds "/data/im/x" but not
        // "/data/images". A root that already ends with one is not given a second.
        const QString folderPrefix = entry.endsWith(u'/') ? entry : entry + u'/';
        if (path == entry || path == folderPrefix || path.startsWith(folderPrefix))
            entries.append(entry);
    }
    // The entries kept all lead to the same path, so a longer text is a deeper folder.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const QString &a, const QString &b) { return a.size() > b.size(); });
    return entries;
}

std::uintptr_t GetFileInfo(const QString &path, std::uint32_t flags, shell::SHFILEINFO &info)
{
    // The converted bytes need a named variable, as the call reads them through a bare pointer.
    const QByteArray ansiPath = tk::toFileName(path);
    return shell::SHGetFileInfoA(ansiPath.constData(), 0, &info, sizeof info, flags);
}

std::uintptr_t GetFileInfo(ItemList list, std::uint32_t flags, shell::SHFILEINFO &info)
{
    // With SHGFI_PIDL set, the shell reads this pointer as an item list; the cast only fits the
    // parameter's type.
    return shell::SHGetFileInfoA(reinterpret_cast<const char *>(list), 0, &info, sizeof info,
                                 flags | shell::SHGFI_PIDL);
}

int GetIconIndex(const QString &path, std::uint32_t flags)
{
    shell::SHFILEINFO info;
    return GetFileInfo(path, flags | shell::SHGFI_SYSICONINDEX, info) ? info.iIcon : 0;
}

int GetIconIndex(ItemList list, std::uint32_t flags)
{
    shell::SHFILEINFO info;
    return GetFileInfo(list, flags | shell::SHGFI_SYSICONINDEX, info) ? info.iIcon : 0;
}

shell::ImageList *GetSystemImageList(std::uint32_t flags)
{
    shell::SHFILEINFO info;
    // With SHGFI_SYSICONINDEX the return value is the image list itself, so "/" merely serves as a
    // path to ask about.
    return reinterpret_cast<shell::ImageList *>(GetFileInfo(QStringLiteral("/"), flags | shell::SHGFI_SYSICONINDEX, info));
}

} // namespace Module_Folder
