#pragma once

#include "platform/com/control.h"
#include "platform/com/events.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class QWidget;

// The control side of the component model: what a control class of a library derives from.
// It answers IUnknown, IDispatch (from a table of members the class declares), IControl and
// IConnectionPoint, owns the control's own window (a widget filling its place in the host)
// and gives the class the container services: its window handle, its size in twips, the
// host's property storage, marking a property as changed and raising events.
//
// A member raises tk::Error to fail: the caller sees its number and description. A member
// given a value it cannot convert fails with error 13 before it runs.
namespace com {

class ControlBase : public IDispatch, public IControl, public IConnectionPoint {
public:
    ControlBase();
    ControlBase(const ControlBase &) = delete;
    ControlBase &operator=(const ControlBase &) = delete;

    // IUnknown
    HRESULT QueryInterface(const GUID &iid, void **object) override;
    std::uint32_t AddRef() override;
    std::uint32_t Release() override;
    // IDispatch
    HRESULT GetIDsOfNames(const char16_t *name, DISPID &id) override;
    HRESULT Invoke(DISPID id, std::uint16_t flags, const DISPPARAMS &params, VARIANT *result,
                   EXCEPINFO *exception) override;
    // IControl
    HRESULT SetClientSite(IControlSite *site) override;
    HRESULT InitNew() override;
    HRESULT Load(IPropertyBag &bag) override;
    HRESULT Save(IPropertyBag &bag) override;
    HRESULT SetExtent(int widthPixels, int heightPixels) override;
    HRESULT Close() override;
    std::uintptr_t windowHandle() override;
    // IConnectionPoint
    HRESULT Advise(IDispatch *sink, std::uint32_t &cookie) override;
    HRESULT Unadvise(std::uint32_t cookie) override;

protected:
    ~ControlBase() override;

    // The class's members. A property's value type is the type its getter gives; a write is
    // converted to that type first (error 13 when it cannot be).
    using Getter = std::function<QVariant()>;
    using Setter = std::function<void(const QVariant &)>;
    using Method = std::function<QVariant(const QVariantList &)>;
    void addProperty(DISPID id, const QString &name, QMetaType::Type type, Getter get, Setter set);
    // A method's arguments are converted to `argumentTypes` before it runs.
    void addMethod(DISPID id, const QString &name, std::vector<QMetaType::Type> argumentTypes, Method method);

    // The class's handlers.
    virtual void Initialize() {}                    // start: the window exists
    virtual void InitProperties() {}                // a new control takes its defaults
    virtual void ReadProperties(IPropertyBag &) {}  // the host loads the stored properties
    virtual void WriteProperties(IPropertyBag &) {} // the host saves them
    virtual void Resize() {}                        // the window's size changed
    virtual void Terminate() {}                     // end: the window still exists

    // Container services.
    QWidget *widget() const { return m_widget; }
    std::uintptr_t hWnd() const;
    double Width() const;      // twips
    double Height() const;     // twips
    double ScaleWidth() const; // inner width, twips
    double ScaleHeight() const;
    int twipsPerPixel() const;
    void PropertyChanged(const QString &name);
    // Invokes the event on every connected sink, synchronously.
    void RaiseEvent(DISPID id);
    // The stored value, or `defaultValue` when the storage has none (converted to the type of
    // the default; error 13 when it cannot be).
    static QVariant ReadProperty(IPropertyBag &bag, const QString &name, const QVariant &defaultValue);
    // Writes the value unless it equals the default.
    static void WriteProperty(IPropertyBag &bag, const QString &name, const QVariant &value,
                              const QVariant &defaultValue);

private:
    struct Member {
        QString name;
        QMetaType::Type type = QMetaType::UnknownType;
        Getter get;
        Setter set;
        Method method;
        std::vector<QMetaType::Type> argumentTypes;
    };
    HRESULT guarded(EXCEPINFO *exception, const std::function<void()> &body);

    RefCount m_refs;
    std::map<DISPID, Member> m_members;
    std::map<std::uint32_t, ComPtr<IDispatch>> m_sinks;
    std::uint32_t m_nextCookie = 1;
    IControlSite *m_site = nullptr;
    QWidget *m_widget = nullptr;
};

} // namespace com
