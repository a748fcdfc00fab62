#pragma once

class QApplication;
class QString;

namespace tk {
class Forms;
}

// What the program does before its first window: the French interface, the look, the
// windows it knows by name, and the first window shown.
namespace Demarrage {

// The interface is French whatever the session's locale: Qt's own French texts are loaded.
void preparerApplication(QApplication &application);

// The folder named on the command line (`Album [DOSSIER]`, as a file manager's "Open with"
// gives it), made absolute from the current folder, its bytes kept; empty when none is named.
// Qt's own options are already taken out of `argv`.
QString dossierDemande(int argc, const char *const *argv);

// Makes every window of the program loadable by name.
void enregistrerFenetres(tk::Forms &forms);

// Makes the drive-C: folder, then loads the splash, which starts everything else; false, once
// the person has been told, when either fails.
bool demarrer(tk::Forms &forms);

} // namespace Demarrage
