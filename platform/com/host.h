#pragma once

#include "platform/com/control.h"
#include "platform/com/events.h"
#include "platform/toolkit/control.h"

#include <QVariant>
#include <QVariantList>

#include <functional>
#include <map>
#include <memory>

// A control of a class library placed on a window like any toolkit control: the host side of
// the component model.
//
// A window adds the host in its control table, then creates the object by program id:
//
//     Ramivue1 = add<com::ControlHost>(QStringLiteral("Ramivue1"));
//     Ramivue1->setGeometry(120, 480, 3975, 4215);             // container units, as any control
//     com::PropertyBag design;
//     design.set(QStringLiteral("Root"), 17);                   // the stored properties, if any
//     Ramivue1->create(QStringLiteral("KessaRamivue.Ramivue"), design);
//     Ramivue1->onEvent(1, [this] { Ramivue1_Click(); });       // Click
//     const QString path = Ramivue1->get(0x68030001).toString(); // Chemin, read
//     Ramivue1->put(0x68030001, path);                          // Chemin, assigned
//
// Failures raise tk::Error: 429 when the object cannot be created (an unregistered program
// id), 438 for a member the object does not have, 13 for a value of the wrong type, or the
// number and French description the object's member gave. Event handlers run through the
// window's guard, like every other control's handlers. The object is closed and released when
// the host goes (with its window), or by destroy().
namespace com {

class ControlHost : public tk::Control, private IControlSite {
public:
    ControlHost(tk::Container &container, const QString &name, int index = -1);
    ~ControlHost() override;

    // Creates the object of `progId`, places it (its start runs) and loads `properties`, or
    // gives it its defaults when `properties` is empty. A host holds one object: creating
    // again destroys the previous one first.
    void create(const QString &progId, const PropertyBag &properties = {});
    bool isCreated() const { return static_cast<bool>(m_dispatch); }
    // Saves the object's properties into `properties` (the control writes only those that
    // differ from their defaults).
    void save(PropertyBag &properties);
    // Closes and releases the object (its end runs); the host stays, empty.
    void destroy();

    // The identifier of a member by name; 438 when there is none.
    DISPID memberId(const QString &name);
    QVariant get(DISPID id);
    void put(DISPID id, const QVariant &value);
    QVariant call(DISPID id, const QVariantList &arguments = {});
    // By name, for members without a fixed identifier.
    QVariant get(const QString &name) { return get(memberId(name)); }
    void put(const QString &name, const QVariant &value) { put(memberId(name), value); }

    // The handler of the event whose identifier is `id` (replaces an earlier one).
    void onEvent(DISPID id, std::function<void()> handler);
    // Properties the object marked as changed since the host last saved, in order.
    const QStringList &changedProperties() const { return m_changed; }

    // The object's dispatch interface and its window handle, for callers that need them.
    IDispatch *object() const { return m_dispatch.get(); }
    std::uintptr_t objectWindow() const;

protected:
    void placeWidget() override;

private:
    class Sink;

    QVariant invoke(DISPID id, std::uint16_t flags, const QVariantList &arguments);
    void eventRaised(DISPID id);

    // IControlSite
    QWidget *containerWidget() override;
    int twipsPerPixel() override;
    void propertyChanged(const QString &name) override;

    ComPtr<IDispatch> m_dispatch;
    ComPtr<IControl> m_control;
    ComPtr<IConnectionPoint> m_events;
    ComPtr<Sink> m_sink;
    std::uint32_t m_cookie = 0;
    std::map<DISPID, std::function<void()>> m_handlers;
    QStringList m_changed;
};

// Turns a failed dispatch call into the error the program sees (frees the description).
[[noreturn]] void throwDispatchError(HRESULT result, EXCEPINFO &exception);

} // namespace com
