#pragma once

#include "platform/shell/shelltypes.h"

#include <cstdint>
#include <memory>

// The shell namespace over the Linux file system.
//
// The desktop ("Bureau") is the top of the namespace; its file-system path is the user's
// desktop folder. It lists "Poste de travail", the user's documents folder and home folder
// (each when it exists), then the desktop folder's own subfolders. "Poste de travail" has no
// path and lists the person's home folder ("Dossier personnel") and pictures folder (under its
// own name), then the drives: the root file system "/" and every volume mounted under /media,
// /run/media or /mnt, read from the mount table without touching them. "Réseau" has no path
// and lists nothing. Below a drive, the documents, the home folder or any folder come its
// subfolders. Only folders are ever listed; hidden ones (names starting with a dot) only when
// asked for.
namespace shell {

class IEnumIDList;

// The identifier of IShellFolder, which BindToObject is asked for.
extern const GUID IID_IShellFolder;

// A folder of the namespace. Items given to a folder are lists relative to it; lists it hands
// out are new blocks of the shell allocator owned by the caller. A list that is not well
// formed (see shapeOf) is refused with E_INVALIDARG.
class IShellFolder {
public:
    virtual ~IShellFolder() = default;

    // The folder named by `list` below this one. An empty list, a malformed one, or any
    // interface but IID_IShellFolder is refused. A folder is bound without being opened: one
    // that cannot be read binds and then lists nothing.
    virtual HRESULT BindToObject(ConstItemList list, void *bindContext, const GUID &iid,
                                 std::shared_ptr<IShellFolder> &folder) = 0;

    // An enumerator of the subfolders (SHCONTF_FOLDERS; hidden ones only with
    // SHCONTF_INCLUDEHIDDEN). Files are never listed. A folder that cannot be opened gives a
    // negative result.
    virtual HRESULT EnumObjects(WindowHandle owner, std::uint32_t flags,
                                std::shared_ptr<IEnumIDList> &enumerator) = 0;

    // Keeps in `attributes` only the flags that hold for every one of the `count` items.
    // SFGAO_HASSUBFOLDER is decided by reading the folder only up to its first subfolder that
    // is not hidden, but a drive, or the home or pictures folder the computer lists beside the
    // drives, is never read for it (it always has the flag);
    // SFGAO_SHARE is always cleared (folders are not shared that way here). The empty list
    // answers for this folder itself.
    virtual HRESULT GetAttributesOf(unsigned count, const ConstItemList *items,
                                    std::uint32_t &attributes) = 0;

    // The item's name: French names for the virtual folders and the computer's home folder
    // ("Dossier personnel"), in the wide form; a drive's mount path and the documents, home
    // and pictures folders' own names held in the record; a folder's name
    // as an offset into the item. A name too long for the record comes in the wide form, so no
    // name is ever cut. The empty list names this folder itself.
    virtual HRESULT GetDisplayNameOf(ConstItemList item, std::uint32_t flags, STRRET &name) = 0;

    // Orders two items of this folder: the computer, the documents, the home folder, the
    // network, the computer's home folder and pictures folder first, then drives and folders
    // in natural order of their names. The result's
    // low 16 bits, read as a signed number, are negative, zero or positive.
    virtual HRESULT CompareIDs(std::intptr_t parameter, ConstItemList first, ConstItemList second) = 0;
};

// Hands out the items of one folder, in the order the file system gives them.
class IEnumIDList {
public:
    virtual ~IEnumIDList() = default;

    // Up to `count` new one-item lists into `items`; `fetched` (when given) says how many.
    // S_OK when all were given, S_FALSE when the listing ran out first.
    virtual HRESULT Next(unsigned long count, ItemList *items, unsigned long *fetched) = 0;
};

// The desktop folder; always S_OK.
HRESULT SHGetDesktopFolder(std::shared_ptr<IShellFolder> &folder);

// A new absolute list for a special folder: CSIDL_DESKTOP (the empty list), CSIDL_DRIVES,
// CSIDL_NETWORK, CSIDL_PERSONAL (the documents folder), CSIDL_WINDOWS (/usr), CSIDL_SYSTEM
// (/usr/bin), CSIDL_PROGRAM_FILES (/opt). A folder that does not exist, or an unknown
// number, gives a negative result and no list.
HRESULT SHGetSpecialFolderLocation(WindowHandle owner, int folder, ItemList &list);

// Writes the file-system path of an absolute list, NUL-ended, into `path` (MAX_PATH bytes)
// and gives nonzero. A drive's path ends with its separator ("/"). A virtual folder, the
// desktop when its folder does not exist, a malformed list or a path longer than the buffer
// gives 0 and an empty text.
int SHGetPathFromIDListA(ConstItemList list, char *path);

// Reads a GUID written as "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".
HRESULT CLSIDFromString(const char16_t *text, GUID &guid);

} // namespace shell
