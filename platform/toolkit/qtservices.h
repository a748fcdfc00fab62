#pragma once

#include "platform/toolkit/services.h"

#include <QObject>

namespace tk {

// The services of the running program, on Qt's own dialogs and the desktop.

class QtDialogs : public Dialogs {
public:
    MessageAnswer messageBox(const QString &text, MessageButtons buttons, MessageIcon icon,
                             const QString &title) override;
    QString inputBox(const QString &prompt, const QString &title, const QString &defaultText) override;
    std::optional<QString> saveFileName(const SaveRequest &request) override;
};

class QtScreenMetrics : public ScreenMetrics {
public:
    QSize sizePixels() const override;
    int twipsPerPixel() const override;
};

// Opens through the desktop's opener (xdg-open), never through a shell, and waits for its
// exit status from the event loop: an opener that finds no application fails with a status.
class QtLauncher : public Launcher {
public:
    // `opener` is the program given the file URL or the address as its one argument.
    explicit QtLauncher(QString opener = QStringLiteral("xdg-open"));

    int open(const QString &documentOrAddress, Finished finished) override;

private:
    QString m_opener;
    int m_lastTask = 0;
    // Parent of the openers still running.
    QObject m_running;
};

class QtEventPump : public EventPump {
public:
    void doEvents() override;
};

// "Fichier Album|*.alb" (the program's filter form) as a Qt name filter: "Fichier Album (*.alb)".
QString qtNameFilters(const QString &filter);

} // namespace tk
