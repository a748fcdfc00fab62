/*
 * The choices are the mount points found on the system, each shown by its readable name and
 * identified by the lossless path in its item data. The drive in use is remembered apart from the
 * combo box, which lets a refused choice fall back to it and lets a refresh select it again.
 * Choices by the person and by the program both end in the same setter, which tests the drive
 * before switching.
 */
#include "platform/toolkit/drivelistbox.h"

#include "platform/files/drives.h"
#include "platform/toolkit/error.h"
#include "platform/files/filenames.h"

#include <QComboBox>

#include <dirent.h>

namespace tk {

namespace {

QStringList mountedDrives()
{
    QStringList drives;
    for (const QByteArray &mount : tk::drives())
        drives << fromFileName(mount);
    return drives;
}

// A drive whose mount point cannot be read (a reader without its medium) is not ready.
bool isReady(const QString &drive)
{
    // Opening the folder is the whole test; nothing is read from it.
    DIR *dir = ::opendir(toFileName(drive).constData());
    if (!dir)
        return false;
    ::closedir(dir);
    return true;
}

} // namespace

QString driveOf(const QString &path)
{
    QString drive = QStringLiteral("/");
    for (const QString &mount : mountedDrives()) {
        // The longest matching mount wins, as mounts can be nested. The added slash keeps whole
        // names apart: "/media/disk" holds "/media/disk/a" but not "/media/disk2/a". With no match
        // the answer is "/".
        if (mount.size() > drive.size() && (path == mount || path.startsWith(mount + QLatin1Char('/'))))
            drive = mount;
    }
    return drive;
}

DriveListBox::DriveListBox(Container &container, const QString &name, int index)
    : Control(container, name, index, new QComboBox), m_combo(static_cast<QComboBox *>(widget()))
{
    m_combo->setEditable(false);
    QObject::connect(m_combo, &QComboBox::activated, m_combo, [this](int i) {
        const QString chosen = m_combo->itemData(i).toString();
        raise([this, chosen] {
            // Back to the drive in use first, so that a drive not ready leaves it shown.
            m_combo->setCurrentIndex(m_combo->findData(m_drive));
            setDrive(chosen);
        });
    });
    addProperty(QStringLiteral("Drive"), [this] { return drive(); },
                [this](const QVariant &v) { setDrive(v.toString()); });
    addProperty(QStringLiteral("ListCount"), [this] { return listCount(); });
    // Set directly, not through setDrive, so that starting up neither tests readiness nor raises a
    // change.
    m_drive = driveOf(currentFolder());
    refresh();
}

void DriveListBox::setDrive(const QString &drive)
{
    if (!isReady(drive))
        throw Error(ErrDeviceUnavailable,
                    QStringLiteral("Le lecteur « %1 » n'est pas prêt.").arg(displayName(drive)));
    // A ready folder that is not among the entries is added, so that the selection below finds it.
    if (m_combo->findData(drive) < 0)
        m_combo->addItem(displayName(drive), drive);
    m_combo->setCurrentIndex(m_combo->findData(drive));
    // Choosing the drive already in use raises no change.
    if (drive == m_drive)
        return;
    m_drive = drive;
    raise(m_change);
}

void DriveListBox::refresh()
{
    m_combo->clear();
    for (const QString &mount : mountedDrives())
        m_combo->addItem(displayName(mount), mount);
    // The drive in use may have been unmounted since; it is kept as an entry so that the selection
    // still shows it.
    if (m_combo->findData(m_drive) < 0)
        m_combo->addItem(displayName(m_drive), m_drive);
    m_combo->setCurrentIndex(m_combo->findData(m_drive));
}

int DriveListBox::listCount() const
{
    return m_combo->count();
}

QString DriveListBox::list(int i) const
{
    // An index outside the list yields an invalid variant, hence the empty text.
    return m_combo->itemData(i).toString();
}

} // namespace tk
