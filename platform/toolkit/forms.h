#pragma once

#include "platform/toolkit/error.h"
#include "platform/toolkit/services.h"

#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <set>

namespace tk {

class Window;

// Ends the running event handler without a message box: there is nothing to tell (a window
// closed during its own load) or the person has been told already.
class SilentError : public Error {
public:
    using Error::Error;
};

// A failure after which the program cannot go on (a part of it is missing): the handler's
// guard shows its description, then ends the program with a non-zero exit status.
class FatalError : public Error {
public:
    using Error::Error;
};

// The registry of the program's windows: each is known by name with a factory that builds it
// from its design state. Loading builds the window and runs its load handling; unloading
// destroys it (its timers stop), so nothing of a window survives its unloading.
class Forms {
public:
    explicit Forms(Services services);
    ~Forms();
    Forms(const Forms &) = delete;
    Forms &operator=(const Forms &) = delete;

    Services &services() { return m_services; }

    using Factory = std::function<std::unique_ptr<Window>(Forms &)>;
    void registerWindow(const QString &name, Factory factory);
    template <class W>
    void registerWindow(const QString &name)
    {
        registerWindow(name, [](Forms &forms) { return std::make_unique<W>(forms); });
    }

    // The loaded window of that name, loading it first when it is not; an unknown name
    // raises error 711. A window unloaded during its own load raises SilentError (711): the
    // handler that asked for it ends without a message.
    Window &load(const QString &name);
    template <class W>
    W &load(const QString &name)
    {
        return dynamic_cast<W &>(load(name));
    }

    Window *find(const QString &name) const;
    template <class W>
    W *find(const QString &name) const
    {
        return dynamic_cast<W *>(find(name));
    }

    // Loads when needed, then shows, always modeless, in front of the other windows. A window
    // whose load has not returned is shown only by its own load handling: a handler that runs
    // during a pause of that load leaves it to come when it is built.
    void show(const QString &name);
    // Runs the window's unloading handling and destroys it once the running handler has
    // returned. The program ends when no window is left and no handler runs any more: the
    // handler that unloaded the last window may still show a message box.
    void unload(const QString &name);
    // Every window closes at once; no handler runs. The event loop returns `exitStatus`.
    void endProgram(int exitStatus = 0);

    // Marks an event handler as running for as long as it lives (Window::dispatch holds one).
    class HandlerRun {
    public:
        explicit HandlerRun(Forms &forms);
        ~HandlerRun();
        HandlerRun(const HandlerRun &) = delete;
        HandlerRun &operator=(const HandlerRun &) = delete;

    private:
        Forms &m_forms;
    };

private:
    // Ends the program from the event loop if, by then, no window is left and no handler runs.
    void endWhenIdle();

    Services m_services;
    std::map<QString, Factory> m_factories;
    std::map<QString, Window *> m_loaded;
    std::set<Window *> m_unloading;
    // Windows whose load handling has not returned, each with the number of handlers that were
    // running when it started: a deeper handler runs during one of its pauses.
    std::map<Window *, int> m_loading;
    int m_runningHandlers = 0;
    // Set when unloading left no window; loading one clears it.
    bool m_lastWindowUnloaded = false;
    // Lets a deferred check know whether the registry still exists.
    std::shared_ptr<char> m_alive = std::make_shared<char>();
};

} // namespace tk
