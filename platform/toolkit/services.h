#pragma once

#include <QSize>
#include <QString>
#include <functional>
#include <optional>

namespace printer {
class Printer;
class PrintDialog;
}

namespace tk {

// Everything a window does that waits for a person or touches the outside goes through these
// interfaces: the program gets the Qt implementations (qtservices.h), tests scripted ones
// (scriptedservices.h).

enum class MessageIcon { None, Warning, Critical, Question, Information };
enum class MessageButtons { Ok, YesNo };
enum class MessageAnswer { Ok, Yes, No };

// What the save dialog is asked: its title, its filter in the "Text|pattern" form of the
// program ("Fichier Album|*.alb"), and a proposed file name.
struct SaveRequest {
    QString title;
    QString filter;
    QString fileName;
};

class Dialogs {
public:
    virtual ~Dialogs() = default;

    virtual MessageAnswer messageBox(const QString &text, MessageButtons buttons, MessageIcon icon,
                                     const QString &title) = 0;
    // The text typed; the empty text when the person cancels.
    virtual QString inputBox(const QString &prompt, const QString &title,
                             const QString &defaultText = QString()) = 0;
    // The chosen file name, used as typed (no extension added); nothing when cancelled.
    virtual std::optional<QString> saveFileName(const SaveRequest &request) = 0;

    // The program's one error message: a critical box titled "Album" with an OK button.
    void showError(const QString &text)
    {
        messageBox(text, MessageButtons::Ok, MessageIcon::Critical, QStringLiteral("Album"));
    }
};

// The screen the windows are scaled to.
class ScreenMetrics {
public:
    virtual ~ScreenMetrics() = default;

    virtual QSize sizePixels() const = 0;
    // 1440 / logical DPI, a whole number (15 at 96 DPI).
    virtual int twipsPerPixel() const = 0;

    int widthTwips() const { return sizePixels().width() * twipsPerPixel(); }
    int heightTwips() const { return sizePixels().height() * twipsPerPixel(); }
};

// Starting something outside the program without waiting for it: a document opened with the
// desktop's default viewer, or a web address in the default browser.
class Launcher {
public:
    virtual ~Launcher() = default;

    // Called from the event loop once the opener has ended: whether it opened the document.
    using Finished = std::function<void(bool opened)>;

    // Returns a task number above 0 when the opening is under way, 0 when it cannot even
    // start (a text that is neither an existing file nor an address). The window goes on
    // at once; `finished` says later how it went.
    virtual int open(const QString &documentOrAddress, Finished finished) = 0;
};

// Letting queued window events run before going on.
class EventPump {
public:
    virtual ~EventPump() = default;
    virtual void doEvents() = 0;
};

// The services handed to every window through the forms registry.
struct Services {
    Dialogs *dialogs = nullptr;
    ScreenMetrics *screen = nullptr;
    Launcher *launcher = nullptr;
    EventPump *events = nullptr;
    printer::Printer *printer = nullptr;
    printer::PrintDialog *printDialog = nullptr;
};

} // namespace tk
