/*
 * Replaces dialogs and the launcher in tests. A dialog call records its request, then takes the
 * next scripted answer from the front of its queue; with none left it throws, so an unexpected
 * question fails the test instead of waiting for a person.
 */
#include "platform/toolkit/scriptedservices.h"

#include <QTimer>

#include <stdexcept>

namespace tk {

MessageAnswer ScriptedDialogs::messageBox(const QString &text, MessageButtons buttons, MessageIcon icon,
                                          const QString &title)
{
    messages.push_back({text, title, buttons, icon});
    // A plain OK box uses up no answer, so the script lists answers for Yes/No questions only.
    if (buttons == MessageButtons::Ok)
        return MessageAnswer::Ok;
    if (answers.empty())
        throw std::logic_error("question asked with no scripted answer: " + text.toStdString());
    const MessageAnswer answer = answers.front();
    answers.pop_front();
    return answer;
}

QString ScriptedDialogs::inputBox(const QString &prompt, const QString &title, const QString &)
{
    inputRequests.push_back({prompt, title});
    if (inputs.empty())
        throw std::logic_error("input box with no scripted answer: " + prompt.toStdString());
    // The proposed default text is ignored: the script gives the whole text.
    const QString typed = inputs.front();
    inputs.pop_front();
    return typed;
}

std::optional<QString> ScriptedDialogs::saveFileName(const SaveRequest &request)
{
    saveRequests.push_back(request);
    if (saveNames.empty())
        throw std::logic_error("save dialog with no scripted answer");
    const std::optional<QString> name = saveNames.front();
    saveNames.pop_front();
    return name;
}

int RecordingLauncher::open(const QString &documentOrAddress, Finished finished)
{
    opened.push_back(documentOrAddress);
    // A result of 0 sends no report. The lambda copies opens, so changing it afterwards affects
    // later launches only.
    if (result > 0 && finished)
        QTimer::singleShot(0, &m_pending, [finished, opens = opens] { finished(opens); });
    return result;
}

} // namespace tk
