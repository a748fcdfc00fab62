#pragma once

#include "platform/com/unknown.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QString>

#include <optional>
#include <vector>

// The class registry: which library serves which class, and the class of each program id.
//
// A registry is a text file, read afresh on each lookup and rewritten whole (to a temporary
// file renamed over it) on each change; the last entry removed removes the file.
//
// Where lookups read, first entry found wins:
// - only the file given to setRegistryFile() (tests), or else only the file named by the
//   environment variable ALBUM_CLASS_REGISTRY, when one is set;
// - otherwise the per-user registry $XDG_CONFIG_HOME/album/classes.reg (default
//   ~/.config/album/classes.reg), then the registry of the program's own tree,
//   <program folder>/../etc/xdg/album/classes.reg (the build tree's, written by the build; an
//   install's under its prefix), then each $XDG_CONFIG_DIRS/album/classes.reg (default
//   /etc/xdg: the system's, written when a package is installed).
// Registering writes to the setRegistryFile() file, else ALBUM_CLASS_REGISTRY, else the
// per-user registry.
// Lines are tab-separated, library paths kept as the file system's bytes:
//   ProgID <tab> KessaRamivue.Ramivue <tab> {class id}
//   Class <tab> {class id} <tab> /path/of/libRamivue.so [<tab> version of the library]
//   TypeLib <tab> {library id} <tab> KessaRamivue <tab> /path/of/libRamivue.so
// A line of another kind is kept as it is.
namespace com {

// How registering stores a library's path: as given, or relative to the registry's folder so
// that a staged or moved install keeps finding its library. Lookups accept both.
enum class PathForm { Absolute, RelativeToRegistry };

// Overrides the registry's place for this process; an empty path goes back to the default.
void setRegistryFile(const QByteArray &path, PathForm form = PathForm::Absolute);
// Overrides the files lookups read, in order (tests); an empty list goes back to the default.
void setRegistrySearchPath(const QByteArrayList &files);
// The file registering writes to.
QByteArray registryFile();
// The files lookups read, in order.
QByteArrayList registrySearchPath();

struct ClassRegistration {
    QString progId;
    GUID clsid;
    QByteArray library;
    // The library's own version ("2.3.0"), which creation checks; empty: not checked.
    QString version = {};
};

// Entries added or replaced (a program id, a class id or a type library id names one entry).
// SELFREG_E_CLASS when the file cannot be written; the registry is then unchanged.
HRESULT registerClass(const ClassRegistration &registration);
HRESULT registerTypeLibrary(const GUID &libid, const QString &name, const QByteArray &library);
// Removes the class's entries and every program id naming it; S_OK also when none was there.
HRESULT unregisterClass(const GUID &clsid);
HRESULT unregisterTypeLibrary(const GUID &libid);

// Lookups; none when the registry or the entry is missing.
std::optional<GUID> CLSIDFromProgID(const QString &progId);
std::optional<QByteArray> libraryOfClass(const GUID &clsid);

// Where a program id leads, one place per registry file that names it, in search order: the
// class it names there and that file's library for the class (empty when the file has none).
struct ClassLocation {
    GUID clsid;
    QByteArray library;
    QString version;
};
std::vector<ClassLocation> classLocations(const QString &progId);

} // namespace com
