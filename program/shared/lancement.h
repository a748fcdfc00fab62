#pragma once

#include <QString>

namespace tk {
struct Services;
}

// The help and the web pages, opened by the desktop.
namespace Lancement {

// Opens a document or a web address without waiting. When it cannot be opened, now or once
// the desktop's opener has ended, `messageEchec` is shown as the program's error message.
// Returns the task number, 0 when the opening could not even start.
int ouvrir(tk::Services &services, const QString &cible, const QString &messageEchec);

// The two messages of the help and web buttons.
QString echecAide(const QString &document);
QString echecPage(const QString &adresse);

} // namespace Lancement
