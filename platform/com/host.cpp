/*
 * Puts an object of a class library on a window as a toolkit control. create() obtains the object
 * and its control interface, connects a Sink for its events, then gives it a site, a size and its
 * properties; destroy() undoes this. get, put and call all pass through invoke(), which converts
 * values to variants and back and turns a failed result into a tk::Error. Events travel the other
 * way: the object invokes the Sink, which hands the identifier to the host, which runs the handler
 * set with onEvent.
 */
#include "platform/com/host.h"

#include "platform/com/factory.h"
#include "platform/toolkit/container.h"
#include "platform/toolkit/error.h"

#include <QWidget>

namespace com {

// The host's end of the event connection: forwards each event to the host while it is there.
class ControlHost::Sink final : public SingleInterface<IDispatch, IID_IDispatch> {
public:
    explicit Sink(ControlHost *host) : m_host(host) {}
    // The object may hold its reference to the sink longer than the host lives; after this call
    // its events are answered with S_OK and dropped.
    void detach() { m_host = nullptr; }

    HRESULT GetIDsOfNames(const char16_t *, DISPID &id) override
    {
        id = DISPID_UNKNOWN;
        return DISP_E_UNKNOWNNAME;
    }
    HRESULT Invoke(DISPID id, std::uint16_t, const DISPPARAMS &, VARIANT *, EXCEPINFO *) override
    {
        if (m_host)
            m_host->eventRaised(id);
        return S_OK;
    }

private:
    // Private, so that outside code cannot delete a sink the object still refers to.
    ~Sink() override = default;
    ControlHost *m_host;
};

void throwDispatchError(HRESULT result, EXCEPINFO &exception)
{
    // The text is copied and freed before the switch, since each branch throws. The pointer is
    // cleared so that the caller's structure does not keep a freed text.
    const QString description = fromBSTR(exception.bstrDescription);
    SysFreeString(exception.bstrDescription);
    exception.bstrDescription = nullptr;
    switch (result) {
    case DISP_E_EXCEPTION: throw tk::Error(exception.wCode, description);
    case DISP_E_MEMBERNOTFOUND:
    case DISP_E_UNKNOWNNAME:
        throw tk::Error(tk::ErrPropertyMissing, QStringLiteral("Propriété ou méthode non gérée par cet objet"));
    case DISP_E_TYPEMISMATCH: throw tk::Error(13, QStringLiteral("Type incompatible"));
    case DISP_E_OVERFLOW: throw tk::Error(tk::ErrOverflow, QStringLiteral("Dépassement de capacité"));
    case DISP_E_BADPARAMCOUNT:
        throw tk::Error(450, QStringLiteral("Nombre d'arguments incorrect ou affectation de propriété incorrecte"));
    case E_OUTOFMEMORY: throw tk::Error(7, QStringLiteral("Mémoire insuffisante"));
    default: throw tk::Error(tk::ErrInvalidCall, QStringLiteral("Argument ou appel de procédure incorrect"));
    }
}

ControlHost::ControlHost(tk::Container &container, const QString &name, int index)
    : Control(container, name, index, new QWidget, Shape::Box, Text::None)
{
}

ControlHost::~ControlHost()
{
    destroy();
}

void ControlHost::create(const QString &progId, const PropertyBag &properties)
{
    // The old object goes before the new one is tried, so a failed creation leaves the host empty.
    destroy();
    ComPtr<IDispatch> object;
    CreationFailure failure;
    if (FAILED(CoCreateInstance(progId, IID_IDispatch, object.putVoid(), &failure)) || !object)
        throwCreationError(failure);
    // From here the library served the class, but not as a control.
    failure.result = E_NOINTERFACE;
    ComPtr<IControl> control;
    if (FAILED(object->QueryInterface(IID_IControl, control.putVoid())) || !control)
        throwCreationError(failure);
    m_dispatch = object;
    m_control = control;
    ComPtr<IConnectionPoint> events;
    // Events are optional: an object without them, or one that refuses the sink, is still hosted.
    // m_events is set only after a successful Advise, so destroy() never calls Unadvise with a
    // cookie that names no connection. Connecting before the object starts lets the events of its
    // start reach the handlers.
    if (SUCCEEDED(object->QueryInterface(IID_IConnectionPoint, events.putVoid())) && events) {
        m_sink = ComPtr<Sink>::adopt(new Sink(this));
        if (SUCCEEDED(events->Advise(m_sink.get(), m_cookie)))
            m_events = events;
    }
    PropertyBag stored = properties;
    // The order matters: site first, then size, then properties, and a step that fails skips the
    // rest.
    const bool placed = SUCCEEDED(m_control->SetClientSite(this)) &&
                        SUCCEEDED(m_control->SetExtent(widget()->width(), widget()->height())) &&
                        SUCCEEDED(stored.isEmpty() ? m_control->InitNew() : m_control->Load(stored));
    if (!placed) {
        destroy();
        failure.result = E_FAIL;
        throwCreationError(failure);
    }
    // The object's first widget that takes Tab stands for the host: a window that puts the
    // host in its tab order puts the object's widgets there.
    for (QWidget *child : widget()->findChildren<QWidget *>()) {
        // A test of bits: StrongFocus and WheelFocus include TabFocus and match, ClickFocus does
        // not.
        if (child->focusPolicy() & Qt::TabFocus) {
            widget()->setFocusProxy(child);
            widget()->setFocusPolicy(child->focusPolicy());
            break;
        }
    }
    // Changes reported while the object was loading are not changes since the last save.
    m_changed.clear();
}

void ControlHost::save(PropertyBag &properties)
{
    // When saving fails the throw comes before the list is cleared, so the properties stay marked
    // as changed.
    if (m_control && FAILED(m_control->Save(properties)))
        throw tk::Error(tk::ErrInvalidCall, QStringLiteral("Les propriétés du contrôle n'ont pas pu être enregistrées"));
    m_changed.clear();
}

void ControlHost::destroy()
{
    // Events are cut before Close, so that closing runs no handler of the host, and the references
    // go last because Close needs the object. Each step tests its pointer, so a second call, such
    // as the destructor's after an explicit one, is harmless. The handlers in m_handlers stay and
    // serve the next object created.
    if (m_events)
        m_events->Unadvise(m_cookie);
    if (m_sink)
        m_sink->detach();
    if (m_control)
        m_control->Close();
    m_events.reset();
    m_sink.reset();
    m_control.reset();
    m_dispatch.reset();
    m_cookie = 0;
    widget()->setFocusProxy(nullptr);
    widget()->setFocusPolicy(Qt::NoFocus);
}

DISPID ControlHost::memberId(const QString &name)
{
    DISPID id = DISPID_UNKNOWN;
    if (!m_dispatch || FAILED(m_dispatch->GetIDsOfNames(reinterpret_cast<const char16_t *>(name.utf16()), id)))
        throw tk::Error(tk::ErrPropertyMissing, QStringLiteral("Propriété ou méthode non gérée par cet objet"));
    return id;
}

QVariant ControlHost::invoke(DISPID id, std::uint16_t flags, const QVariantList &arguments)
{
    if (!m_dispatch)
        throw tk::Error(91, QStringLiteral("Variable objet ou variable de bloc With non définie"));
    std::vector<VARIANT> values;
    for (const QVariant &argument : arguments)
        values.push_back(fromQVariant(argument));
    // Points into `values`, which must not grow until the call has returned.
    DISPPARAMS params{values.data(), std::uint32_t(values.size())};
    VARIANT result;
    EXCEPINFO exception;
    // The object may be released by an event handler during the call: keep it alive.
    const ComPtr<IDispatch> object = m_dispatch;
    const HRESULT invoked = object->Invoke(id, flags, params, &result, &exception);
    // Cleared before the result is looked at, so that the arguments are freed on failure too.
    for (VARIANT &value : values)
        VariantClear(value);
    if (FAILED(invoked)) {
        VariantClear(result);
        throwDispatchError(invoked, exception);
    }
    const QVariant value = toQVariant(result);
    VariantClear(result);
    return value;
}

QVariant ControlHost::get(DISPID id)
{
    return invoke(id, DISPATCH_PROPERTYGET, {});
}

void ControlHost::put(DISPID id, const QVariant &value)
{
    invoke(id, DISPATCH_PROPERTYPUT, {value});
}

QVariant ControlHost::call(DISPID id, const QVariantList &arguments)
{
    return invoke(id, DISPATCH_METHOD, arguments);
}

void ControlHost::onEvent(DISPID id, std::function<void()> handler)
{
    m_handlers[id] = std::move(handler);
}

void ControlHost::eventRaised(DISPID id)
{
    const auto found = m_handlers.find(id);
    // An empty function counts as no handler, so onEvent with one silences an event.
    if (found != m_handlers.end() && found->second)
        raise(found->second);
}

std::uintptr_t ControlHost::objectWindow() const
{
    return m_control ? m_control->windowHandle() : 0;
}

void ControlHost::placeWidget()
{
    // The base places the widget first, so that the object is told the new size and not the old
    // one.
    Control::placeWidget();
    if (m_control)
        m_control->SetExtent(widget()->width(), widget()->height());
}

QWidget *ControlHost::containerWidget()
{
    return widget();
}

int ControlHost::twipsPerPixel()
{
    return container().twipsPerPixel();
}

void ControlHost::propertyChanged(const QString &name)
{
    // A name keeps the place of its first change: Root, Chemin, Root gives Root, Chemin.
    if (!m_changed.contains(name))
        m_changed << name;
}

} // namespace com
