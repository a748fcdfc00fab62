// The library's exported entry points: its class factory and its self-registration.
#include "foldertree/kessaramivue.h"
#include "foldertree/ramivue.h"
#include "platform/com/factory.h"
#include "platform/com/registry.h"

#include <atomic>

using namespace com;

namespace {

// The balance of LockServer calls. While it is not zero, DllCanUnloadNow keeps the library loaded
// even with no control alive; it is atomic because callers may be on different threads.
std::atomic<int> g_locks{0};

class RamivueFactory final : public SingleInterface<IClassFactory, IID_IClassFactory> {
public:
    HRESULT CreateInstance(IUnknown *outer, const GUID &iid, void **object) override
    {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        Ramivue *control = new (std::nothrow) Ramivue;
        if (!control)
            return E_OUTOFMEMORY;
        // A successful query takes a reference of its own for the caller, so the creation
        // reference is dropped either way. After a failed query that Release is what ends the
        // control.
        const HRESULT found = control->QueryInterface(iid, object);
        control->Release();
        return found;
    }
    HRESULT LockServer(bool lock) override
    {
        g_locks += lock ? 1 : -1;
        return S_OK;
    }

private:
    // Private, so that outside code can neither delete a factory nor put one on the stack; its
    // life ends through Release.
    ~RamivueFactory() override = default;
};

} // namespace

extern "C" {

__attribute__((visibility("default"))) HRESULT DllGetClassObject(const GUID *clsid, const GUID *iid, void **object)
{
    if (!clsid || !iid || !object)
        return E_POINTER;
    *object = nullptr;
    if (!(*clsid == KessaRamivue::CLSID_Ramivue))
        return CLASS_E_CLASSNOTAVAILABLE;
    RamivueFactory *factory = new (std::nothrow) RamivueFactory;
    if (!factory)
        return E_OUTOFMEMORY;
    const HRESULT found = factory->QueryInterface(*iid, object);
    factory->Release();
    return found;
}

__attribute__((visibility("default"))) HRESULT DllCanUnloadNow()
{
    // S_FALSE is a success code too, so a caller has to compare with S_OK and not test for
    // failure.
    return Ramivue::liveObjects() == 0 && g_locks == 0 ? S_OK : S_FALSE;
}

__attribute__((visibility("default"))) HRESULT DllGetVersion(DLLVERSIONINFO *info)
{
    // The caller must fill in cbSize first. A larger record is accepted, but only the fields of
    // DLLVERSIONINFO are written and cbSize comes back as that structure's size.
    if (!info || info->cbSize < sizeof(DLLVERSIONINFO))
        return E_INVALIDARG;
    *info = {sizeof(DLLVERSIONINFO), RAMIVUE_VERSION_MAJOR, RAMIVUE_VERSION_MINOR, RAMIVUE_VERSION_BUILD, 0};
    return S_OK;
}

__attribute__((visibility("default"))) HRESULT DllRegisterServer()
{
    // The address of a function inside this library is what identifies the file to register,
    // wherever it was loaded from.
    const QByteArray library = libraryPathOf(reinterpret_cast<const void *>(&DllRegisterServer));
    if (library.isEmpty())
        return SELFREG_E_CLASS;
    const HRESULT registered = registerClass(
        {KessaRamivue::ProgId, KessaRamivue::CLSID_Ramivue, library,
         QStringLiteral("%1.%2.%3").arg(RAMIVUE_VERSION_MAJOR).arg(RAMIVUE_VERSION_MINOR).arg(RAMIVUE_VERSION_BUILD)});
    if (FAILED(registered))
        return registered;
    return registerTypeLibrary(KessaRamivue::LIBID, KessaRamivue::LibraryName, library);
}

__attribute__((visibility("default"))) HRESULT DllUnregisterServer()
{
    // The class goes first; if that fails, the type library's registration is left alone and the
    // error is returned.
    const HRESULT removed = unregisterClass(KessaRamivue::CLSID_Ramivue);
    if (FAILED(removed))
        return removed;
    return unregisterTypeLibrary(KessaRamivue::LIBID);
}

} // extern "C"
