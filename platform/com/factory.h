#pragma once

#include "platform/com/dispatch.h"

#include <QByteArray>
#include <QString>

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
//   HRESULT DllCanUnloadNow();      S_OK when no object of the library is alive, else S_FALSE
//   HRESULT DllRegisterServer();    writes the library's classes into the registry
//   HRESULT DllUnregisterServer();  removes them
using DllGetClassObjectFunction = HRESULT (*)(const GUID *, const GUID *, void **);
using DllEntryFunction = HRESULT (*)();

// A new object of the class registered under `progId`, asked for `iid`.
// CO_E_CLASSSTRING for an unknown program id, REGDB_E_CLASSNOTREG for a class without its
// library, CO_E_DLLNOTFOUND for a library that cannot be loaded or lacks DllGetClassObject,
// or what the library's factory answers.
HRESULT CoCreateInstance(const QString &progId, const GUID &iid, void **object);

// Runs a library's DllRegisterServer (or DllUnregisterServer): loads the library at `path`
// (file-system bytes) and calls the entry point. CO_E_DLLNOTFOUND when the library cannot be
// loaded or lacks it; `message` (may be null) then receives the loader's own words.
HRESULT registerLibrary(const QByteArray &path, bool unregister, QString *message = nullptr);

// The path of the loaded library that holds `address` (a function of it), for a library that
// registers itself.
QByteArray libraryPathOf(const void *address);

// The error of an object creation that failed, whatever the cause, as the program shows it:
// number 429 with its French message.
[[noreturn]] void throwCreationError();

} // namespace com
