#pragma once

#include "platform/shell/shelltypes.h"

#include <QIcon>
#include <QList>
#include <QSize>

#include <cstdint>

namespace shell {

// The positions of the icons in the system image lists.
enum IconIndex : int {
    IconFolder = 0,
    IconOpenFolder,
    IconDrive,
    IconRemovableDrive,
    IconComputer,
    IconDesktop,
    IconHome,
    IconDocuments,
    IconNetwork,
    IconPictures,
    IconCount
};

// A system image list: the desktop icon theme's icons for each kind of folder, with the
// style's standard icons where the theme has none. There is one list of small icons and one
// of large icons, made on first use; their handles stay valid until the process ends.
class ImageList {
public:
    explicit ImageList(const QSize &iconSize);

    QSize iconSize() const { return m_iconSize; }
    int count() const { return static_cast<int>(m_icons.size()); }
    QIcon icon(int index) const;

private:
    QSize m_iconSize;
    QList<QIcon> m_icons;
};

// The icon of a folder shown by `icon` while it is open: a plain folder opens, the others keep
// their icon. What SHGFI_OPENICON gives, for whoever already holds the closed icon.
int openIcon(int icon);

// With SHGFI_SYSICONINDEX: fills info->iIcon with the icon of a path (or, with SHGFI_PIDL, of
// an absolute list) and gives the handle (ImageList address) of the system image list of the
// size asked (SHGFI_SMALLICON or large); SHGFI_OPENICON asks for a folder's open icon.
// Without it: fills iIcon and gives 1. Gives 0 for a path that is no folder, a malformed
// list, a record smaller than SHFILEINFO, or when no application object can give icons.
std::uintptr_t SHGetFileInfoA(const char *pathOrList, std::uint32_t fileAttributes, SHFILEINFO *info,
                              std::uint32_t infoSize, std::uint32_t flags);

} // namespace shell
