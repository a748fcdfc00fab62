#pragma once

#include "platform/com/dispatch.h"

#include <QVariant>

#include <cstdint>
#include <map>

class QWidget;

// A control placed in a host window: the interfaces between the control and its container.
//
// The host's order of calls: create the object (factory.h), SetClientSite (the control makes
// its window inside the site's widget and runs its start), then Load with the host's stored
// properties or InitNew when there are none, SetExtent whenever the host resizes it, Save when
// the host keeps its properties, and Close before the last Release (the control runs its end
// and destroys its window).
namespace com {

// The host's property storage. Read gives S_OK and the stored value, or E_INVALIDARG when the
// name is not stored; `value` (a text in it) is then the caller's.
class IPropertyBag {
public:
    virtual HRESULT Read(const QString &name, VARIANT &value) = 0;
    virtual HRESULT Write(const QString &name, const VARIANT &value) = 0;

protected:
    ~IPropertyBag() = default;
};

// A property storage kept in memory: the host's saved properties of one control.
class PropertyBag final : public IPropertyBag {
public:
    HRESULT Read(const QString &name, VARIANT &value) override;
    HRESULT Write(const QString &name, const VARIANT &value) override;

    // The stored values by name (no entry for a property never written).
    const std::map<QString, QVariant> &values() const { return m_values; }
    void set(const QString &name, const QVariant &value) { m_values[name] = value; }
    bool isEmpty() const { return m_values.empty(); }

private:
    std::map<QString, QVariant> m_values;
};

// The container services a control uses. The host keeps the site alive as long as the control
// is placed (from SetClientSite to Close).
class IControlSite {
public:
    // The widget the control places its window in.
    virtual QWidget *containerWidget() = 0;
    virtual int twipsPerPixel() = 0;
    // The control tells that a persisted property changed (the host then saves it).
    virtual void propertyChanged(const QString &name) = 0;

protected:
    ~IControlSite() = default;
};

extern const GUID IID_IControl;

class IControl : public virtual IUnknown {
public:
    // Places the control in `site` (which must not be null) and runs its start.
    virtual HRESULT SetClientSite(IControlSite *site) = 0;
    // A control without stored properties takes its defaults.
    virtual HRESULT InitNew() = 0;
    virtual HRESULT Load(IPropertyBag &bag) = 0;
    virtual HRESULT Save(IPropertyBag &bag) = 0;
    // The control's size in pixels of its container widget (its window fills it).
    virtual HRESULT SetExtent(int widthPixels, int heightPixels) = 0;
    // Runs the control's end and destroys its window; nothing else may be called afterwards
    // but Release.
    virtual HRESULT Close() = 0;
    // The control's own window handle (see platform/win).
    virtual std::uintptr_t windowHandle() = 0;
};

} // namespace com
