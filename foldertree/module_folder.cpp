#include "foldertree/module_folder.h"

#include "foldertree/module_idl_operations.h"
#include "foldertree/module_utils.h"
#include "platform/files/filenames.h"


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
    return Module_Utils::StrRetToString(record, item);
}

QString GetPathFromIDL(ItemList list)
{
    std::array<char, shell::MAX_PATH> buffer{};
    if (!shell::SHGetPathFromIDListA(list, buffer.data()))
        return QString();
    return tk::fromFileName(QByteArray(buffer.data()));
}

std::uintptr_t GetFileInfo(const QString &path, std::uint32_t flags, shell::SHFILEINFO &info)
{
    const QByteArray ansiPath = tk::toFileName(path);
    return shell::SHGetFileInfoA(ansiPath.constData(), 0, &info, sizeof info, flags);
}

std::uintptr_t GetFileInfo(ItemList list, std::uint32_t flags, shell::SHFILEINFO &info)
{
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
    return reinterpret_cast<shell::ImageList *>(GetFileInfo(QStringLiteral("/"), flags | shell::SHGFI_SYSICONINDEX, info));
}

} // namespace Module_Folder
