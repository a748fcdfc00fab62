#include "platform/toolkit/forms.h"

#include "platform/toolkit/error.h"
#include "platform/toolkit/window.h"

#include <QGuiApplication>
#include <QTimer>

namespace tk {

Forms::Forms(Services services) : m_services(services)
{
    // The registry alone decides when the program ends: Qt would end it when the last
    // visible window closes, which may be a message box shown after the last unload.
    if (auto *application = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        application->setQuitOnLastWindowClosed(false);
}

Forms::~Forms()
{
    for (auto &[name, window] : m_loaded)
        delete window;
}

void Forms::registerWindow(const QString &name, Factory factory)
{
    m_factories[name] = std::move(factory);
}

Window &Forms::load(const QString &name)
{
    if (Window *loaded = find(name))
        return *loaded;
    const auto factory = m_factories.find(name);
    if (factory == m_factories.end())
        throw Error(ErrUnknownWindow, QStringLiteral("La fenêtre « %1 » n'existe pas.").arg(name));
    std::unique_ptr<Window> window = factory->second(*this);
    Window *raw = window.release();
    // Registered before its load handling runs, which may refer to it by name.
    m_loaded[name] = raw;
    m_lastWindowUnloaded = false;
    m_loading[raw] = m_runningHandlers;
    try {
        raw->load();
    } catch (...) {
        m_loading.erase(raw);
        if (m_loaded.count(name) && m_loaded[name] == raw) {
            m_loaded.erase(name);
            raw->hide();
            raw->deleteLater();
        }
        throw;
    }
    m_loading.erase(raw);
    Window *stillLoaded = find(name);
    // Closed during a pause of its own load (its owner went): the person asked for that.
    if (!stillLoaded)
        throw SilentError(ErrUnknownWindow, QStringLiteral("La fenêtre « %1 » s'est fermée pendant son chargement.").arg(name));
    return *stillLoaded;
}

Window *Forms::find(const QString &name) const
{
    const auto it = m_loaded.find(name);
    return it == m_loaded.end() ? nullptr : it->second;
}

void Forms::show(const QString &name)
{
    Window &window = load(name);
    const auto loading = m_loading.find(&window);
    if (loading != m_loading.end() && m_runningHandlers > loading->second)
        return;
    window.show();
    // A window that was already shown comes to the front.
    window.raise();
    window.activateWindow();
}

void Forms::unload(const QString &name)
{
    Window *window = find(name);
    // A window whose unloading handler unloads it again is already on its way out.
    if (!window || m_unloading.count(window))
        return;
    m_unloading.insert(window);
    try {
        window->unloading();
    } catch (...) {
        m_unloading.erase(window);
        throw;
    }
    m_unloading.erase(window);
    // The handler may have unloaded it already.
    if (find(name) != window)
        return;
    m_loaded.erase(name);
    window->hide();
    // Deleted once the handler that unloads it has returned.
    window->deleteLater();
    if (m_loaded.empty()) {
        m_lastWindowUnloaded = true;
        endWhenIdle();
    }
}

void Forms::endWhenIdle()
{
    QTimer::singleShot(0, QCoreApplication::instance(), [this, alive = std::weak_ptr<char>(m_alive)] {
        if (!alive.expired() && m_lastWindowUnloaded && m_runningHandlers == 0)
            QCoreApplication::quit();
    });
}

Forms::HandlerRun::HandlerRun(Forms &forms) : m_forms(forms)
{
    ++m_forms.m_runningHandlers;
}

Forms::HandlerRun::~HandlerRun()
{
    if (--m_forms.m_runningHandlers == 0 && m_forms.m_lastWindowUnloaded)
        m_forms.endWhenIdle();
}

void Forms::endProgram(int exitStatus)
{
    auto loaded = std::move(m_loaded);
    m_loaded.clear();
    for (auto &[name, window] : loaded) {
        window->hide();
        window->deleteLater();
    }
    QCoreApplication::exit(exitStatus);
}

} // namespace tk
