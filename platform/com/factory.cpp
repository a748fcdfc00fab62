#include "platform/com/factory.h"

#include "platform/com/registry.h"
#include "platform/toolkit/error.h"

#include <cstdlib>
#include <dlfcn.h>
#include <map>
#include <mutex>

namespace com {

namespace {

// Libraries stay loaded: objects and the code of their classes may outlive any one caller.
void *loadLibrary(const QByteArray &path, QString *message)
{
    static std::mutex mutex;
    static std::map<QByteArray, void *> loaded;
    std::lock_guard lock(mutex);
    if (const auto found = loaded.find(path); found != loaded.end())
        return found->second;
    void *handle = ::dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        if (message)
            *message = QString::fromLocal8Bit(::dlerror());
        return nullptr;
    }
    loaded.emplace(path, handle);
    return handle;
}

} // namespace

HRESULT CoCreateInstance(const QString &progId, const GUID &iid, void **object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    const auto clsid = CLSIDFromProgID(progId);
    if (!clsid)
        return CO_E_CLASSSTRING;
    const auto library = libraryOfClass(*clsid);
    if (!library)
        return REGDB_E_CLASSNOTREG;
    void *handle = loadLibrary(*library, nullptr);
    if (!handle)
        return CO_E_DLLNOTFOUND;
    const auto getClassObject = reinterpret_cast<DllGetClassObjectFunction>(::dlsym(handle, "DllGetClassObject"));
    if (!getClassObject)
        return CO_E_DLLNOTFOUND;
    ComPtr<IClassFactory> factory;
    const HRESULT got = getClassObject(&*clsid, &IID_IClassFactory, factory.putVoid());
    if (FAILED(got))
        return got;
    if (!factory)
        return E_UNEXPECTED;
    return factory->CreateInstance(nullptr, iid, object);
}

HRESULT registerLibrary(const QByteArray &path, bool unregister, QString *message)
{
    void *handle = loadLibrary(path, message);
    if (!handle)
        return CO_E_DLLNOTFOUND;
    const char *name = unregister ? "DllUnregisterServer" : "DllRegisterServer";
    const auto entry = reinterpret_cast<DllEntryFunction>(::dlsym(handle, name));
    if (!entry) {
        if (message)
            *message = QStringLiteral("%1 absent de la bibliothèque").arg(QLatin1String(name));
        return CO_E_DLLNOTFOUND;
    }
    return entry();
}

QByteArray libraryPathOf(const void *address)
{
    Dl_info info{};
    if (!::dladdr(address, &info) || !info.dli_fname)
        return {};
    char *absolute = ::realpath(info.dli_fname, nullptr);
    if (!absolute)
        return QByteArray(info.dli_fname);
    const QByteArray path(absolute);
    std::free(absolute);
    return path;
}

void throwCreationError()
{
    throw tk::Error(429, QStringLiteral("Un composant ActiveX ne peut pas créer un objet"));
}

} // namespace com
