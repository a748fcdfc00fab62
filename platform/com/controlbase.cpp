/*
 * Turns a host's calls into calls on a derived control's handlers and registered members, and
 * turns exceptions back into result codes. The derived class fills one member table, which
 * GetIDsOfNames searches by name and Invoke by id; values from the caller pass through convert
 * before a member runs. SetClientSite must come first, since it stores the site and builds the
 * window that sizes and change notices depend on, and Close undoes it. Events go out separately,
 * through the sinks that Advise collects.
 */
#include "platform/com/controlbase.h"

#include "platform/toolkit/error.h"
#include "platform/win/window.h"

#include <QWidget>

namespace com {

namespace {

// Types not listed fall back to text, so a value for a QString or LongLong member is converted to
// VT_BSTR.
VARTYPE variantTypeOf(QMetaType::Type type)
{
    switch (type) {
    case QMetaType::Int: return VT_I4;
    case QMetaType::Short: return VT_I2;
    case QMetaType::Double: return VT_R8;
    case QMetaType::Bool: return VT_BOOL;
    default: return VT_BSTR;
    }
}

// `value` converted to `type`, or the dispatch error that refuses it.
HRESULT convert(const VARIANT &value, QMetaType::Type type, QVariant &converted)
{
    VARIANT result;
    const HRESULT changed = VariantChangeType(result, value, variantTypeOf(type));
    if (FAILED(changed))
        return changed;
    // Read before VariantClear, which frees the text the result may own.
    converted = toQVariant(result);
    VariantClear(result);
    return S_OK;
}

} // namespace

ControlBase::ControlBase() = default;

ControlBase::~ControlBase()
{
    // Covers a control released without Close; after Close the pointer is null and nothing is
    // deleted.
    delete m_widget;
}

HRESULT ControlBase::QueryInterface(const GUID &iid, void **object)
{
    if (!object)
        return E_POINTER;
    // Both ids give the same pointer, as COM identity requires. The casts matter because each base
    // may sit at its own address within the object.
    if (iid == IID_IUnknown || iid == IID_IDispatch)
        *object = static_cast<IDispatch *>(this);
    else if (iid == IID_IControl)
        *object = static_cast<IControl *>(this);
    else if (iid == IID_IConnectionPoint)
        *object = static_cast<IConnectionPoint *>(this);
    else {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

std::uint32_t ControlBase::AddRef()
{
    return m_refs.add();
}

std::uint32_t ControlBase::Release()
{
    // The count is copied first, since no field may be touched once the object has deleted itself.
    const std::uint32_t left = m_refs.release();
    if (left == 0)
        delete this;
    return left;
}

void ControlBase::addProperty(DISPID id, const QString &name, QMetaType::Type type, Getter get, Setter set)
{
    // Registering an id again reuses its entry, so one id can hold both a property and a method;
    // the later name wins.
    Member &member = m_members[id];
    member.name = name;
    member.type = type;
    member.get = std::move(get);
    member.set = std::move(set);
}

void ControlBase::addMethod(DISPID id, const QString &name, std::vector<QMetaType::Type> argumentTypes,
                            Method method)
{
    Member &member = m_members[id];
    member.name = name;
    member.method = std::move(method);
    member.argumentTypes = std::move(argumentTypes);
}

HRESULT ControlBase::GetIDsOfNames(const char16_t *name, DISPID &id)
{
    if (!name)
        return E_POINTER;
    const QString wanted = QString::fromUtf16(name);
    // The map runs in id order, so of two names that differ only by case the lower id is found.
    for (const auto &[memberId, member] : m_members)
        if (member.name.compare(wanted, Qt::CaseInsensitive) == 0) {
            id = memberId;
            return S_OK;
        }
    id = DISPID_UNKNOWN;
    return DISP_E_UNKNOWNNAME;
}

HRESULT ControlBase::guarded(EXCEPINFO *exception, const std::function<void()> &body)
{
    int number = 0;
    QString description;
    try {
        body();
        return S_OK;
    } catch (const tk::Error &error) {
        number = error.number();
        description = error.description();
    } catch (const std::bad_alloc &) {
        // Caught ahead of std::exception, its base class, which would otherwise report it as
        // ErrInvalidCall.
        number = 7;
        description = QStringLiteral("Mémoire insuffisante");
    } catch (const std::exception &error) {
        number = tk::ErrInvalidCall;
        description = QString::fromLocal8Bit(error.what());
    }
    // Without a record to fill, as in the IControl calls, the caller learns only DISP_E_EXCEPTION.
    if (exception) {
        exception->wCode = number;
        exception->scode = DISP_E_EXCEPTION;
        exception->bstrDescription = SysAllocString(description);
    }
    return DISP_E_EXCEPTION;
}

HRESULT ControlBase::Invoke(DISPID id, std::uint16_t flags, const DISPPARAMS &params, VARIANT *result,
                            EXCEPINFO *exception)
{
    const auto found = m_members.find(id);
    if (found == m_members.end())
        return DISP_E_MEMBERNOTFOUND;
    const Member &member = found->second;
    if (params.cArgs && !params.rgvarg)
        return E_INVALIDARG;

    // A write is tested first, so flags that combine put and get act as a write. A member without
    // a setter is read-only.
    if (flags & DISPATCH_PROPERTYPUT) {
        if (!member.set)
            return DISP_E_MEMBERNOTFOUND;
        if (params.cArgs != 1)
            return DISP_E_BADPARAMCOUNT;
        QVariant value;
        if (const HRESULT converted = convert(params.rgvarg[0], member.type, value); FAILED(converted))
            return converted;
        return guarded(exception, [&] { member.set(value); });
    }
    // When both get and method flags are set, a member with a getter is read and one without falls
    // through to its method.
    if ((flags & DISPATCH_PROPERTYGET) && member.get) {
        if (params.cArgs != 0)
            return DISP_E_BADPARAMCOUNT;
        return guarded(exception, [&] {
            // The getter runs even when the caller passes no result, so its errors are still
            // reported.
            const QVariant value = member.get();
            if (result) {
                VariantClear(*result);
                *result = fromQVariant(value);
            }
        });
    }
    if ((flags & DISPATCH_METHOD) && member.method) {
        if (params.cArgs != member.argumentTypes.size())
            return DISP_E_BADPARAMCOUNT;
        // All arguments are converted before the call, so a refused one leaves the method unrun.
        QVariantList arguments;
        for (std::uint32_t i = 0; i < params.cArgs; ++i) {
            QVariant argument;
            if (const HRESULT converted = convert(params.rgvarg[i], member.argumentTypes[i], argument);
                FAILED(converted))
                return converted;
            arguments << argument;
        }
        return guarded(exception, [&] {
            const QVariant value = member.method(arguments);
            if (result) {
                VariantClear(*result);
                *result = fromQVariant(value);
            }
        });
    }
    return DISP_E_MEMBERNOTFOUND;
}

HRESULT ControlBase::SetClientSite(IControlSite *site)
{
    // A second site is refused while one is set; otherwise the first window's pointer would be
    // overwritten.
    if (!site || m_site)
        return E_UNEXPECTED;
    m_site = site;
    m_widget = new QWidget(site->containerWidget());
    m_widget->setObjectName(QStringLiteral("UserControl"));
    m_widget->setGeometry(site->containerWidget()->rect());
    m_widget->show();
    return guarded(nullptr, [this] { Initialize(); });
}

HRESULT ControlBase::InitNew()
{
    return guarded(nullptr, [this] { InitProperties(); });
}

HRESULT ControlBase::Load(IPropertyBag &bag)
{
    return guarded(nullptr, [&] { ReadProperties(bag); });
}

HRESULT ControlBase::Save(IPropertyBag &bag)
{
    return guarded(nullptr, [&] { WriteProperties(bag); });
}

HRESULT ControlBase::SetExtent(int widthPixels, int heightPixels)
{
    if (!m_widget)
        return E_UNEXPECTED;
    // Negative sizes become 0, so (-5, 20) gives a window 0 by 20. Resize runs afterwards and sees
    // the new size.
    m_widget->setGeometry(0, 0, std::max(0, widthPixels), std::max(0, heightPixels));
    return guarded(nullptr, [this] { Resize(); });
}

HRESULT ControlBase::Close()
{
    if (!m_site)
        return S_OK;
    // Terminate runs while window, site and sinks still exist, so it can raise events. Its failure
    // is returned only after the cleanup, which happens either way.
    const HRESULT ended = guarded(nullptr, [this] { Terminate(); });
    m_sinks.clear();
    delete m_widget;
    m_widget = nullptr;
    m_site = nullptr;
    return ended;
}

std::uintptr_t ControlBase::windowHandle()
{
    return hWnd();
}

HRESULT ControlBase::Advise(IDispatch *sink, std::uint32_t &cookie)
{
    if (!sink)
        return E_POINTER;
    // Cookies count up from 1: after Unadvise(1), a second sink keeps cookie 2 and the next one
    // gets 3.
    cookie = m_nextCookie++;
    m_sinks.emplace(cookie, ComPtr<IDispatch>::share(sink));
    return S_OK;
}

HRESULT ControlBase::Unadvise(std::uint32_t cookie)
{
    return m_sinks.erase(cookie) ? S_OK : CONNECT_E_NOCONNECTION;
}

std::uintptr_t ControlBase::hWnd() const
{
    return win::handleOf(m_widget);
}

int ControlBase::twipsPerPixel() const
{
    // At least 1, so a site that answers 0 cannot reduce every size to 0.
    return m_site ? std::max(1, m_site->twipsPerPixel()) : 15;
}

double ControlBase::Width() const
{
    // A window 200 pixels wide at 15 twips per pixel gives 3000.
    return m_widget ? double(m_widget->width()) * twipsPerPixel() : 0;
}

double ControlBase::Height() const
{
    return m_widget ? double(m_widget->height()) * twipsPerPixel() : 0;
}

double ControlBase::ScaleWidth() const
{
    return m_widget ? double(m_widget->contentsRect().width()) * twipsPerPixel() : 0;
}

double ControlBase::ScaleHeight() const
{
    return m_widget ? double(m_widget->contentsRect().height()) * twipsPerPixel() : 0;
}

void ControlBase::PropertyChanged(const QString &name)
{
    if (m_site)
        m_site->propertyChanged(name);
}

void ControlBase::RaiseEvent(DISPID id)
{
    // A handler may disconnect sinks while the event runs: go over a copy.
    std::vector<ComPtr<IDispatch>> sinks;
    // The copied pointers keep each sink alive until the loop ends, so one disconnected meanwhile
    // still gets this event and one added meanwhile does not.
    for (const auto &[cookie, sink] : m_sinks)
        sinks.push_back(sink);
    for (const ComPtr<IDispatch> &sink : sinks)
        sink->Invoke(id, DISPATCH_METHOD, DISPPARAMS{}, nullptr, nullptr);
}

QVariant ControlBase::ReadProperty(IPropertyBag &bag, const QString &name, const QVariant &defaultValue)
{
    VARIANT stored;
    if (FAILED(bag.Read(name, stored)))
        return defaultValue;
    QVariant value;
    const HRESULT converted = convert(stored, QMetaType::Type(defaultValue.typeId()), value);
    VariantClear(stored);
    // Tested after the stored value is cleared, so the throw leaks nothing. Within ReadProperties
    // the error ends Load through guarded.
    if (FAILED(converted))
        throw tk::Error(13, QStringLiteral("Type incompatible"));
    return value;
}

void ControlBase::WriteProperty(IPropertyBag &bag, const QString &name, const QVariant &value,
                                const QVariant &defaultValue)
{
    // ReadProperty must be given the same default: with 0 here nothing is stored for a value of 0,
    // and the later read returns its own default.
    if (value == defaultValue)
        return;
    VARIANT stored = fromQVariant(value);
    bag.Write(name, stored);
    VariantClear(stored);
}

} // namespace com
