#pragma once

#include "platform/com/unknown.h"

#include <QByteArray>
#include <QString>

#include <optional>

// The class registry: which library serves which class, and the class of each program id.
//
// It is one text file per user, read afresh on each lookup and rewritten whole (to a
// temporary file renamed over it) on each change. Its place, first found of:
// - the file given to setRegistryFile() (tests),
// - the environment variable ALBUM_CLASS_REGISTRY (a build tree, a test run),
// - $XDG_CONFIG_HOME/album/classes.reg (default ~/.config/album/classes.reg).
// Lines are tab-separated, library paths kept as the file system's bytes:
//   ProgID <tab> KessaRamivue.Ramivue <tab> {class id}
//   Class <tab> {class id} <tab> /path/of/libRamivue.so
//   TypeLib <tab> {library id} <tab> KessaRamivue <tab> /path/of/libRamivue.so
// A line of another kind is kept as it is.
namespace com {

// Overrides the registry's place for this process; an empty path goes back to the default.
void setRegistryFile(const QByteArray &path);
QByteArray registryFile();

struct ClassRegistration {
    QString progId;
    GUID clsid;
    QByteArray library;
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

} // namespace com
