#pragma once

#include "platform/com/dispatch.h"
#include "platform/toolkit/error.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

// Creating objects of registered classes. A library that serves classes exports, with C
// linkage, the four entry points below; the registry (registry.h) says which library serves a
// class. A library once loaded stays loaded for the life of the process.
namespace com {

extern const GUID IID_IClassFactory;

class IClassFactory : public virtual IUnknown {
public:
    // A new object; `outer` must be null (no aggregation), else CLASS_E_NOAGGREGATION.
    virtual HRESULT CreateInstance(IUnknown *outer, const GUID &iid, void **object) = 0;
    virtual HRESULT LockServer(bool lock) = 0;
};

// The exported entry points of a class library:
//   HRESULT DllGetClassObject(const GUID *clsid, const GUID *iid, void **object);
//   HRESULT DllGetVersion(DLLVERSIONINFO *info);  the library's version, which creation
//                                   compares with the one registered (when one was)
//   HRESULT DllCanUnloadNow();      S_OK when no object of the library is alive, else S_FALSE
//   HRESULT DllRegisterServer();    writes the library's classes into the registry
//   HRESULT DllUnregisterServer();  removes them
using DllGetClassObjectFunction = HRESULT (*)(const GUID *, const GUID *, void **);
using DllEntryFunction = HRESULT (*)();

struct DLLVERSIONINFO {
    std::uint32_t cbSize;
    std::uint32_t dwMajorVersion;
    std::uint32_t dwMinorVersion;
    std::uint32_t dwBuildNumber;
    std::uint32_t dwPlatformID;
};
using DllGetVersionFunction = HRESULT (*)(DLLVERSIONINFO *);

// A library whose version is not the one registered for the class.
constexpr HRESULT CO_E_ERRORINDLL = static_cast<HRESULT>(0x800401F9);

// Why an object could not be created: the failure, and the library and versions concerned.
struct CreationFailure {
    QString progId;
    HRESULT result = S_OK;
    QByteArray library;
    QString registeredVersion;
    QString libraryVersion;
};

// The failure of an object creation, as the program sees it: error 429 with its usual French
// message, and beside it what was missing.
class CreationError : public tk::Error {
public:
    explicit CreationError(CreationFailure failure);
    const CreationFailure &failure() const { return m_failure; }
    // What is missing, in French, for a person: "le composant « X » n'est pas inscrit", ...
    QString reason() const;

private:
    CreationFailure m_failure;
};

// A new object of the class registered under `progId`, asked for `iid`. Each registry file
// that names the program id is tried in search order until one's library serves it.
// CO_E_CLASSSTRING for an unknown program id, REGDB_E_CLASSNOTREG for a class without its
// library, CO_E_DLLNOTFOUND for a library that cannot be loaded or lacks DllGetClassObject,
// CO_E_ERRORINDLL for a library whose version is not the registered one, or what the
// library's factory answers; the failure met in the first file that names the program id.
// `failure` (may be null) receives the details.
HRESULT CoCreateInstance(const QString &progId, const GUID &iid, void **object, CreationFailure *failure = nullptr);

// Runs a library's DllRegisterServer (or DllUnregisterServer): loads the library at `path`
// (file-system bytes) and calls the entry point. CO_E_DLLNOTFOUND when the library cannot be
// loaded or lacks it; `message` (may be null) then receives the loader's own words.
HRESULT registerLibrary(const QByteArray &path, bool unregister, QString *message = nullptr);

// The path of the loaded library that holds `address` (a function of it), for a library that
// registers itself.
QByteArray libraryPathOf(const void *address);

// Throws the CreationError of `failure`.
[[noreturn]] void throwCreationError(const CreationFailure &failure);

} // namespace com
