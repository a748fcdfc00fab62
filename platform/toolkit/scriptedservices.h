#pragma once

#include "platform/toolkit/services.h"

#include <QObject>

#include <deque>
#include <vector>

namespace tk {

// Services for tests: dialogs answer from scripts and remember what they were asked; the
// screen has a given size; the launcher records what it was asked to open.

class ScriptedDialogs : public Dialogs {
public:
    struct Message {
        QString text;
        QString title;
        MessageButtons buttons;
        MessageIcon icon;
    };
    struct Input {
        QString prompt;
        QString title;
    };

    // Answers to Yes/No questions, in order; a question with none left raises an error.
    std::deque<MessageAnswer> answers;
    // Texts typed in input boxes, in order (the empty text for a cancel).
    std::deque<QString> inputs;
    // Save dialog results, in order (nothing for a cancel).
    std::deque<std::optional<QString>> saveNames;

    std::vector<Message> messages;
    std::vector<Input> inputRequests;
    std::vector<SaveRequest> saveRequests;

    MessageAnswer messageBox(const QString &text, MessageButtons buttons, MessageIcon icon,
                             const QString &title) override;
    QString inputBox(const QString &prompt, const QString &title, const QString &defaultText) override;
    std::optional<QString> saveFileName(const SaveRequest &request) override;
};

class FixedScreen : public ScreenMetrics {
public:
    explicit FixedScreen(QSize pixels = QSize(800, 600), int twipsPerPixel = 15)
        : m_pixels(pixels), m_twipsPerPixel(twipsPerPixel)
    {
    }
    void setSizePixels(QSize pixels) { m_pixels = pixels; }

    QSize sizePixels() const override { return m_pixels; }
    int twipsPerPixel() const override { return m_twipsPerPixel; }

private:
    QSize m_pixels;
    int m_twipsPerPixel;
};

// Records what it was asked to open. Like the desktop's opener, it reports how the opening
// went later, from the event loop.
class RecordingLauncher : public Launcher {
public:
    std::vector<QString> opened;
    // What open() returns; 0 stands for a launch that could not start.
    int result = 1;
    // What the opener reports once it has ended.
    bool opens = true;

    int open(const QString &documentOrAddress, Finished finished) override;

private:
    // Ends the reports still waiting when the launcher goes.
    QObject m_pending;
};

} // namespace tk
