/*
 * Turns a program id into a live object: the registry gives the class locations, a location's
 * library is opened and kept, its version is compared when one was registered, and its class
 * factory makes the object. CoCreateInstance tries the locations in order and keeps the details of
 * the first failure, which throwCreationError can carry to the program as a CreationError.
 * registerLibrary opens libraries through the same cache to run their registration entry points,
 * and libraryPathOf finds the file a loaded function came from.
 */
#include "platform/com/factory.h"

#include "platform/com/registry.h"
#include "platform/files/filenames.h"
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
    // Held across dlopen too, so that two threads asking for the same path do not both find it
    // absent and open it twice.
    static std::mutex mutex;
    static std::map<QByteArray, void *> loaded;
    std::lock_guard lock(mutex);
    if (const auto found = loaded.find(path); found != loaded.end())
        return found->second;
    // RTLD_NOW makes a library with an unresolved symbol fail here, with a message, instead of in
    // the middle of a later call. RTLD_LOCAL keeps the entry points apart, since libraries export
    // them under the same names.
    void *handle = ::dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        if (message)
            *message = QString::fromLocal8Bit(::dlerror());
        return nullptr;
    }
    // Only successes are kept: a library that failed to load is tried again at the next call.
    loaded.emplace(path, handle);
    return handle;
}

QString versionText(const DLLVERSIONINFO &info)
{
    // Versions 1, 2 and 3 give "1.2.3". The comparison with the registered version is one of text,
    // so a registered "1.2" would not match.
    return QStringLiteral("%1.%2.%3").arg(info.dwMajorVersion).arg(info.dwMinorVersion).arg(info.dwBuildNumber);
}

// Creates the object from one registry file's entry; fills `failure` when it cannot.
HRESULT createFrom(const ClassLocation &location, const GUID &iid, void **object, CreationFailure &failure)
{
    failure.library = location.library;
    failure.registeredVersion = location.version;
    if (location.library.isEmpty())
        return failure.result = REGDB_E_CLASSNOTREG;
    void *handle = loadLibrary(location.library, nullptr);
    const auto getClassObject =
        handle ? reinterpret_cast<DllGetClassObjectFunction>(::dlsym(handle, "DllGetClassObject")) : nullptr;
    if (!getClassObject)
        return failure.result = CO_E_DLLNOTFOUND;
    if (!location.version.isEmpty()) {
        const auto getVersion = reinterpret_cast<DllGetVersionFunction>(::dlsym(handle, "DllGetVersion"));
        DLLVERSIONINFO info{sizeof(DLLVERSIONINFO), 0, 0, 0, 0};
        // Once a version is registered, a library without DllGetVersion counts as the wrong one.
        // Its libraryVersion then stays empty, which reason() shows as « inconnue ».
        if (!getVersion || FAILED(getVersion(&info)) || versionText(info) != location.version) {
            failure.libraryVersion = getVersion ? versionText(info) : QString();
            return failure.result = CO_E_ERRORINDLL;
        }
    }
    ComPtr<IClassFactory> factory;
    const HRESULT got = getClassObject(&location.clsid, &IID_IClassFactory, factory.putVoid());
    if (FAILED(got))
        return failure.result = got;
    if (!factory)
        return failure.result = E_UNEXPECTED;
    return failure.result = factory->CreateInstance(nullptr, iid, object);
}

} // namespace

HRESULT CoCreateInstance(const QString &progId, const GUID &iid, void **object, CreationFailure *failure)
{
    // CO_E_CLASSSTRING stands when no registry file names the program id, as the loop below then
    // has no turn.
    CreationFailure first{progId, CO_E_CLASSSTRING, {}, {}, {}};
    const auto told = [&](HRESULT result) {
        if (failure)
            *failure = first;
        return result;
    };
    if (!object)
        return told(first.result = E_POINTER);
    *object = nullptr;
    const std::vector<ClassLocation> locations = classLocations(progId);
    for (std::size_t i = 0; i < locations.size(); ++i) {
        CreationFailure met{progId, S_OK, {}, {}, {}};
        const HRESULT created = createFrom(locations[i], iid, object, met);
        if (SUCCEEDED(created))
            return created;
        if (i == 0)
            first = met;
        // A library that cannot be loaded, or not the one registered: the next registry may
        // name a sound one. What the library's own factory answers stands.
        if (created != CO_E_DLLNOTFOUND && created != CO_E_ERRORINDLL && created != REGDB_E_CLASSNOTREG)
            return told(created);
    }
    return told(first.result);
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
    // The loader's name for the library may be relative or pass through a link; realpath makes it
    // absolute and allocates the text with malloc, hence the free below. If it fails, the loader's
    // own name is returned.
    char *absolute = ::realpath(info.dli_fname, nullptr);
    if (!absolute)
        return QByteArray(info.dli_fname);
    const QByteArray path(absolute);
    std::free(absolute);
    return path;
}

CreationError::CreationError(CreationFailure failure)
    : tk::Error(429, QStringLiteral("Un composant ActiveX ne peut pas créer un objet")), m_failure(std::move(failure))
{
}

QString CreationError::reason() const
{
    const QString composant = m_failure.progId;
    const QString bibliotheque = tk::displayName(tk::fromFileName(m_failure.library));
    switch (m_failure.result) {
    case CO_E_CLASSSTRING:
        return QStringLiteral("le composant « %1 » n'est pas inscrit dans le registre des classes").arg(composant);
    case REGDB_E_CLASSNOTREG:
        return QStringLiteral("le composant « %1 » est inscrit sans sa bibliothèque").arg(composant);
    case CO_E_DLLNOTFOUND:
        return QStringLiteral("la bibliothèque « %1 » du composant « %2 » est absente ou ne peut pas être chargée")
            .arg(bibliotheque, composant);
    case CO_E_ERRORINDLL:
        return QStringLiteral("la bibliothèque « %1 » du composant « %2 » n'est pas celle qui a été inscrite "
                              "(version %3 attendue, %4 trouvée)")
            .arg(bibliotheque, composant, m_failure.registeredVersion,
                 m_failure.libraryVersion.isEmpty() ? QStringLiteral("inconnue") : m_failure.libraryVersion);
    default:
        // The cast to unsigned keeps a negative HRESULT at eight digits: E_NOINTERFACE shows as
        // 0x80004002.
        return QStringLiteral("le composant « %1 » n'a pas pu être créé (erreur 0x%2)")
            .arg(composant)
            .arg(quint32(m_failure.result), 8, 16, QLatin1Char('0'));
    }
}

void throwCreationError(const CreationFailure &failure)
{
    throw CreationError(failure);
}

} // namespace com
