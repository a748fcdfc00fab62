#pragma once

#include "platform/toolkit/services.h"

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

class QtLauncher : public Launcher {
public:
    int open(const QString &documentOrAddress) override;

private:
    int m_lastTask = 0;
};

class QtEventPump : public EventPump {
public:
    void doEvents() override;
};

// "Fichier Album|*.alb" (the program's filter form) as a Qt name filter: "Fichier Album (*.alb)".
QString qtNameFilters(const QString &filter);

} // namespace tk
