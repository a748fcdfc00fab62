#pragma once

#include <QByteArray>

#include <cstdint>

class QWidget;

// Window handles, window procedures and window properties over Qt widgets.
//
// Any widget can be given a handle (handleOf); a handle is a number never used twice, so a
// stale handle names no window rather than another one. Each window has a procedure that
// SendMessageA calls; a widget without one of its own answers every message with 0. A
// procedure can be replaced (SetWindowLongA with GWL_WNDPROC), the replacing procedure then
// passing messages on to the previous one with CallWindowProcA. A window goes when its widget
// is destroyed; a window that owns its widget (the tree view) first receives WM_DESTROY from
// DestroyWindow. Everything runs on the window thread.
namespace win {

using HWND = std::uintptr_t;
using UINT = std::uint32_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using LONG_PTR = std::intptr_t;
using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);

constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_NOTIFY = 0x004E;
// wParam 0: many changes follow, the window stops fitting itself to them; nonzero: it fits
// itself once to all of them and again after each change.
constexpr UINT WM_SETREDRAW = 0x000B;
constexpr UINT OCM_NOTIFY = 0x204E; // WM_NOTIFY reflected to the control that sent it
constexpr int GWL_WNDPROC = -4;

// The widget's window handle, made on first request; 0 for null.
HWND handleOf(QWidget *widget);
// The widget of a live window; null for 0 or a window that is gone.
QWidget *widgetOf(HWND window);
bool IsWindow(HWND window);

// Gives `widget` a window whose procedure is `procedure` (the window's own, which
// CallWindowProcA reaches at the end of any chain).
HWND createWindow(QWidget *widget, WNDPROC procedure);
// Sends WM_DESTROY to the window's current procedure, then forgets the window (its
// properties go with it). The widget itself is left to its owner.
void DestroyWindow(HWND window);

// The handle of the parent widget's window; 0 for a top-level window or a window that is gone.
HWND GetParent(HWND window);

// With GWL_WNDPROC: sets the window's procedure to `value` (a WNDPROC) and gives the previous
// one. 0 for a window that is gone, another index or a null procedure (nothing changes).
LONG_PTR SetWindowLongA(HWND window, int index, LONG_PTR value);
LONG_PTR GetWindowLongA(HWND window, int index);

// Calls `procedure` with the message; 0 when `procedure` is null.
LRESULT CallWindowProcA(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Calls the window's current procedure. A failure inside it (an exception) ends that message
// only: the result is then 0. 0 for a window that is gone.
LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Named values kept on a window. SetPropA gives false for a window that is gone; GetPropA
// gives 0 when the property is not there; RemovePropA gives the value it removed (or 0).
bool SetPropA(HWND window, const char *name, LONG_PTR value);
LONG_PTR GetPropA(HWND window, const char *name);
LONG_PTR RemovePropA(HWND window, const char *name);

// How many windows are alive (tests use it to show that none is left behind).
std::size_t liveWindows();

} // namespace win
