#pragma once

#include "platform/toolkit/services.h"

#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <set>

namespace tk {

class Window;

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
    // raises error 711.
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

    // Loads when needed, then shows, always modeless, in front of the other windows.
    void show(const QString &name);
    void unload(const QString &name);
    // Every window closes at once; no handler runs.
    void endProgram();

private:
    Services m_services;
    std::map<QString, Factory> m_factories;
    std::map<QString, Window *> m_loaded;
    std::set<Window *> m_unloading;
    // Lets a deferred check know whether the registry still exists.
    std::shared_ptr<char> m_alive = std::make_shared<char>();
};

} // namespace tk
