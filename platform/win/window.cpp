/*
 * Keeps a per-thread table that gives Qt widgets numeric handles, with a record per handle for its
 * window procedure, named properties and a guarded pointer to the widget. Calls taking a handle
 * look the record up through find, so a handle whose widget is gone gets a neutral answer such as
 * 0 or false. Records are made by registerWidget and dropped by forget, which runs from
 * DestroyWindow, from a repeated createWindow, or when the widget is destroyed. The two maps must
 * change together.
 */
#include "platform/win/window.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <map>
#include <string>
#include <unordered_map>

namespace win {

namespace {

LRESULT answerNothing(HWND, UINT, WPARAM, LPARAM)
{
    return 0;
}

struct WindowRecord {
    QPointer<QWidget> widget;
    WNDPROC procedure = answerNothing;
    std::map<std::string, LONG_PTR> properties;
    QMetaObject::Connection destroyed;
};

struct Table {
    HWND next = 1;
    std::unordered_map<HWND, WindowRecord> windows;
    std::unordered_map<const QWidget *, HWND> handles;
};

// Windows belong to the window thread; the table is that thread's.
Table &table()
{
    static thread_local Table windows;
    return windows;
}

// A record whose QPointer has already cleared counts as gone, even if the destroyed signal has not
// yet removed it. Callers may therefore use the widget without a null check.
WindowRecord *find(HWND window)
{
    auto &windows = table().windows;
    const auto found = windows.find(window);
    return found == windows.end() || !found->second.widget ? nullptr : &found->second;
}

void forget(HWND window)
{
    Table &t = table();
    const auto found = t.windows.find(window);
    if (found == t.windows.end())
        return;
    QObject::disconnect(found->second.destroyed);
    // The search goes by handle because the record's QPointer may already be null here and cannot
    // supply the key. A leftover entry would give the old handle to a new widget allocated at the
    // same address.
    for (auto it = t.handles.begin(); it != t.handles.end(); ++it)
        if (it->second == window) {
            t.handles.erase(it);
            break;
        }
    t.windows.erase(found);
}

HWND registerWidget(QWidget *widget, WNDPROC procedure)
{
    Table &t = table();
    // Counting starts at 1, which leaves 0 free to mean no window.
    const HWND handle = t.next++;
    WindowRecord &record = t.windows[handle];
    record.widget = widget;
    record.procedure = procedure ? procedure : answerNothing;
    record.destroyed = QObject::connect(widget, &QObject::destroyed, [handle] { forget(handle); });
    t.handles[widget] = handle;
    return handle;
}

} // namespace

HWND handleOf(QWidget *widget)
{
    if (!widget)
        return 0;
    const auto &handles = table().handles;
    const auto found = handles.find(widget);
    return found != handles.end() ? found->second : registerWidget(widget, nullptr);
}

QWidget *widgetOf(HWND window)
{
    const WindowRecord *record = find(window);
    return record ? record->widget.data() : nullptr;
}

bool IsWindow(HWND window)
{
    return find(window) != nullptr;
}

HWND createWindow(QWidget *widget, WNDPROC procedure)
{
    if (!widget)
        return 0;
    // A widget that already has a handle, say 5, loses it along with its properties, without a
    // WM_DESTROY, and gets a fresh number; 5 then names no window.
    if (const auto found = table().handles.find(widget); found != table().handles.end())
        forget(found->second);
    return registerWidget(widget, procedure);
}

void DestroyWindow(HWND window)
{
    if (!find(window))
        return;
    // The message goes out while the record still exists, so the procedure can read its
    // properties. If the procedure itself removes the window, forget finds nothing and returns.
    SendMessageA(window, WM_DESTROY, 0, 0);
    forget(window);
}

HWND GetParent(HWND window)
{
    const WindowRecord *record = find(window);
    if (!record || record->widget->isWindow())
        return 0;
    // Asking for the parent may register it, since handleOf makes a handle on first request.
    return handleOf(record->widget->parentWidget());
}

LONG_PTR SetWindowLongA(HWND window, int index, LONG_PTR value)
{
    WindowRecord *record = find(window);
    if (!record || index != GWL_WNDPROC || value == 0)
        return 0;
    const WNDPROC previous = record->procedure;
    record->procedure = reinterpret_cast<WNDPROC>(value);
    return reinterpret_cast<LONG_PTR>(previous);
}

LONG_PTR GetWindowLongA(HWND window, int index)
{
    const WindowRecord *record = find(window);
    if (!record || index != GWL_WNDPROC)
        return 0;
    return reinterpret_cast<LONG_PTR>(record->procedure);
}

LRESULT CallWindowProcA(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return procedure ? procedure(window, message, wParam, lParam) : 0;
}

LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    const WindowRecord *record = find(window);
    if (!record)
        return 0;
    try {
        // The record is not touched after this call, so the procedure may destroy its own window.
        return record->procedure(window, message, wParam, lParam);
    } catch (...) {
        // A failing procedure ends this message only; the window goes on with the next one.
        return 0;
    }
}

bool SetPropA(HWND window, const char *name, LONG_PTR value)
{
    WindowRecord *record = find(window);
    if (!record || !name)
        return false;
    // The name is copied into a std::string key, so lookups compare text and the caller's buffer
    // need not outlive the call.
    record->properties[name] = value;
    return true;
}

LONG_PTR GetPropA(HWND window, const char *name)
{
    const WindowRecord *record = find(window);
    if (!record || !name)
        return 0;
    const auto found = record->properties.find(name);
    return found == record->properties.end() ? 0 : found->second;
}

LONG_PTR RemovePropA(HWND window, const char *name)
{
    WindowRecord *record = find(window);
    if (!record || !name)
        return 0;
    const auto found = record->properties.find(name);
    if (found == record->properties.end())
        return 0;
    const LONG_PTR value = found->second;
    record->properties.erase(found);
    return value;
}

std::size_t liveWindows()
{
    return table().windows.size();
}

} // namespace win
