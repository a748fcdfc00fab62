/*
 * Gives a Qt top-level widget a size and position in twips, a coordinate scale, a control
 * collection and a guard for event handlers. Qt keeps the geometry in whole pixels; it is
 * converted when read or written, using twipsPerPixel and, for the outer size, the modelled
 * border. The frame's close command does not close the widget: it goes through dispatch to the
 * forms registry, which unloads the window by name. dispatch turns exceptions into a message or
 * the end of the program.
 */
#include "platform/toolkit/window.h"

#include "platform/toolkit/appearance.h"
#include "platform/toolkit/error.h"
#include "platform/toolkit/forms.h"
#include "platform/toolkit/services.h"

#include <QCloseEvent>
#include <cmath>
#include <new>

namespace tk {

Window::Window(Forms &forms, const QString &name) : m_forms(forms), m_name(name)
{
    setObjectName(name);
    setAttribute(Qt::WA_DeleteOnClose, false);
}

Window::~Window() = default;

Services &Window::services() const
{
    return m_forms.services();
}

int Window::twipsPerPixel() const
{
    const ScreenMetrics *screen = services().screen;
    return screen ? std::max(1, screen->twipsPerPixel()) : 15;
}

int Window::borderPixels() const
{
    switch (m_borderStyle) {
    case BorderStyle::None:
        return 0;
    case BorderStyle::Sizable:
        return 4;
    default:
        return 3;
    }
}

void Window::setBorderStyle(BorderStyle style)
{
    m_borderStyle = style;
    Qt::WindowFlags flags = Qt::Window;
    if (style == BorderStyle::None)
        flags |= Qt::FramelessWindowHint;
    else if (style == BorderStyle::FixedDialog)
        flags |= Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    // setWindowFlags hides a window that is showing, so a style changed later needs a new show.
    // The outer size is derived from the border: for the same client area at 15 twips per pixel,
    // going from Sizable to None takes 2 * 4 * 15 = 120 twips off heightTwips.
    setWindowFlags(flags);
}

double Window::heightTwips() const
{
    return double(height() + 2 * borderPixels()) * twipsPerPixel();
}

double Window::widthTwips() const
{
    return double(width() + 2 * borderPixels()) * twipsPerPixel();
}

void Window::setHeightTwips(double twips)
{
    // A height of 8000 twips at 15 per pixel rounds to 533 pixels; less a sizable border of 4 on
    // both sides, the client gets 525. At least 1 pixel is kept.
    const int outer = int(std::lround(twips / twipsPerPixel()));
    resize(width(), std::max(1, outer - 2 * borderPixels()));
}

void Window::setWidthTwips(double twips)
{
    const int outer = int(std::lround(twips / twipsPerPixel()));
    resize(std::max(1, outer - 2 * borderPixels()), height());
}

double Window::leftTwips() const
{
    return double(x()) * twipsPerPixel();
}

double Window::topTwips() const
{
    return double(y()) * twipsPerPixel();
}

void Window::moveTwips(double left, double top)
{
    move(int(std::lround(left / twipsPerPixel())), int(std::lround(top / twipsPerPixel())));
}

void Window::setClientSizeTwips(double width, double height)
{
    resize(std::max(1, int(std::lround(width / twipsPerPixel()))),
           std::max(1, int(std::lround(height / twipsPerPixel()))));
}

void Window::setScale(double scaleWidth, double scaleHeight, double clientWidthTwips, double clientHeightTwips)
{
    // 9000 twips across 600 units make 15 twips per unit.
    m_twipsPerUnitX = clientWidthTwips / scaleWidth;
    m_twipsPerUnitY = clientHeightTwips / scaleHeight;
    // Controls already on the window keep their numbers, now in the new units.
    for (Control *control : m_order) {
        // Controls inside a frame are measured by that frame, not by this window's scale, and are
        // left alone.
        if (&control->container() == this)
            control->replace();
    }
}

void Window::setMousePointer(int pointer)
{
    m_mousePointer = pointer;
    switch (pointer) {
    case 1:
        setCursor(Qt::ArrowCursor);
        break;
    case 11:
        setCursor(Qt::WaitCursor);
        break;
    case 13:
        setCursor(Qt::BusyCursor);
        break;
    default:
        unsetCursor();
        break;
    }
}

void Window::setBackColor(quint32 bgr)
{
    QPalette p = palette();
    p.setColor(QPalette::Window, vbColor(bgr));
    setPalette(p);
    setAutoFillBackground(true);
}

Control *Window::control(const QString &name, int index) const
{
    for (Control *c : m_order) {
        // The index must match too: controls can share one name and differ by index, and -1 is
        // what a caller gets by naming none.
        if (c->index() == index && c->name().compare(name, Qt::CaseInsensitive) == 0)
            return c;
    }
    return nullptr;
}

void Window::dispatch(const std::function<void()> &handler)
{
    // Held until the failure message is closed: the program does not end under it.
    Forms &forms = m_forms;
    const Forms::HandlerRun running(forms);
    // The handler may have unloaded this window and let its deletion run: what the guard
    // needs afterwards is taken now.
    Dialogs *const dialogs = services().dialogs;
    QString message;
    try {
        handler();
        return;
    } catch (const SilentError &) {
        return;
    } catch (const FatalError &error) {
        if (dialogs)
            dialogs->showError(error.description());
        // The message has been shown by now. The local reference is used because this window may
        // be gone.
        forms.endProgram(1);
        return;
    } catch (const Error &error) {
        message = error.description();
    } catch (const std::bad_alloc &) {
        // bad_alloc derives from std::exception, so it is caught before the general case to keep
        // its own message.
        message = QStringLiteral("La mémoire manque pour terminer cette opération.");
    } catch (const std::exception &error) {
        message = QStringLiteral("Une erreur inattendue est survenue : %1").arg(QString::fromUtf8(error.what()));
    }
    if (dialogs)
        dialogs->showError(message);
}

void Window::closeEvent(QCloseEvent *event)
{
    // The frame's close command only unloads this window, guarded like any handler.
    event->ignore();
    dispatch([this] { m_forms.unload(m_name); });
}

} // namespace tk
