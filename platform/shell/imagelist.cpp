/*
 * Answers icon queries for folders, given as a path or as an item list, with a position in a
 * shared image list. The query is first turned into a kind of folder, the kind into an icon index,
 * and the index into its open form when that is asked. The index is used directly as a position in
 * the list, so the icon table must keep the order of the enumeration.
 */
#include "platform/shell/imagelist.h"

#include "platform/shell/location.h"

#include <QApplication>
#include <QStyle>

#include <array>
#include <optional>

namespace shell {

namespace {
using location::Kind;

struct IconSource {
    const char *themeName;
    QStyle::StandardPixmap fallback;
};

// In IconIndex order.
constexpr std::array<IconSource, IconCount> iconSources{{
    {"folder", QStyle::SP_DirIcon},
    {"folder-open", QStyle::SP_DirOpenIcon},
    {"drive-harddisk", QStyle::SP_DriveHDIcon},
    {"drive-removable-media", QStyle::SP_DriveFDIcon},
    {"computer", QStyle::SP_ComputerIcon},
    {"user-desktop", QStyle::SP_DesktopIcon},
    {"user-home", QStyle::SP_DirHomeIcon},
    {"folder-documents", QStyle::SP_DirIcon},
    {"network-workgroup", QStyle::SP_DriveNetIcon},
    {"folder-pictures", QStyle::SP_DirIcon},
}};

int iconOf(Kind kind, const QByteArray &path)
{
    switch (kind) {
    case Kind::Desktop:
        return IconDesktop;
    case Kind::Computer:
        return IconComputer;
    case Kind::Network:
        return IconNetwork;
    case Kind::Documents:
        return IconDocuments;
    case Kind::Home:
    case Kind::HomeDrive:
        return IconHome;
    case Kind::PicturesDrive:
        return IconPictures;
    case Kind::Drive:
        // Only the root counts as a fixed drive: "/" stays "/" and gives IconDrive, while
        // "/mnt/disk/" becomes "/mnt/disk" and gives IconRemovableDrive.
        return location::withoutTrailingSeparator(path) == "/" ? IconDrive : IconRemovableDrive;
    case Kind::Folder:
        break;
    }
    return IconFolder;
}

// The kind of folder an existing path stands for; none when it is no folder.
std::optional<Kind> kindOfPath(const QByteArray &path)
{
    if (!location::isDirectory(path))
        return std::nullopt;
    const QByteArray clean = location::withoutTrailingSeparator(path);
    // The computer's entries are compared before the user's folders, so a documents folder that is
    // also a listed drive is a Drive here. Both sides lose their trailing separators, since a
    // drive may be spelled with or without one.
    for (const location::Item &entry : location::computerItems()) {
        if (clean == location::withoutTrailingSeparator(entry.name))
            return entry.kind;
    }
    if (clean == location::withoutTrailingSeparator(location::homePath()))
        return Kind::Home;
    if (clean == location::withoutTrailingSeparator(location::documentsPath()))
        return Kind::Documents;
    if (clean == location::withoutTrailingSeparator(location::desktopPath()))
        return Kind::Desktop;
    return Kind::Folder;
}

ImageList *systemImageList(bool small)
{
    // The style's icons need the widget application; without it there is no image list.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return nullptr;
    // Both lists are built on the first call that gets past the application check, whichever size
    // is asked; their constructor needs the application's style.
    static ImageList smallIcons(QSize(16, 16));
    static ImageList largeIcons(QSize(32, 32));
    return small ? &smallIcons : &largeIcons;
}
} // namespace

int openIcon(int icon)
{
    return icon == IconFolder ? IconOpenFolder : icon;
}

ImageList::ImageList(const QSize &iconSize) : m_iconSize(iconSize)
{
    QStyle *style = QApplication::style();
    // The standard icon is made for every entry, even when the theme has its own, because it is
    // passed as an argument.
    for (const IconSource &source : iconSources)
        m_icons.append(QIcon::fromTheme(QString::fromLatin1(source.themeName), style->standardIcon(source.fallback)));
}

QIcon ImageList::icon(int index) const
{
    // An index outside the list, such as -1 or IconCount, gives a null icon.
    return index >= 0 && index < count() ? m_icons.at(index) : QIcon();
}

std::uintptr_t SHGetFileInfoA(const char *pathOrList, std::uint32_t, SHFILEINFO *info, std::uint32_t infoSize,
                              std::uint32_t flags)
{
    if (!pathOrList || !info || infoSize < sizeof(SHFILEINFO))
        return 0;
    const bool open = flags & SHGFI_OPENICON;
    int icon = 0;
    if (flags & SHGFI_PIDL) {
        // The views point into the caller's list, which must stay alive until resolve has built
        // its own path from them.
        const auto items = location::view(reinterpret_cast<ConstItemList>(pathOrList));
        const auto where = items ? location::resolve(*items) : std::nullopt;
        if (!where)
            return 0;
        icon = iconOf(where->kind, where->path);
    } else {
        const QByteArray path(pathOrList);
        const auto kind = kindOfPath(path);
        if (!kind)
            return 0;
        icon = iconOf(*kind, path);
    }
    if (open)
        icon = openIcon(icon);
    // A caller that wants only the index is answered here, before the image lists are needed, so
    // this works without a widget application.
    if (!(flags & SHGFI_SYSICONINDEX)) {
        info->iIcon = icon;
        return 1;
    }
    ImageList *list = systemImageList(flags & SHGFI_SMALLICON);
    if (!list)
        return 0;
    // Written only after the last check, so a failed call leaves the caller's record as it was.
    info->iIcon = icon;
    return reinterpret_cast<std::uintptr_t>(list);
}

} // namespace shell
