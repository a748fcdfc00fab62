#pragma once

#include <QString>

// The program's few settings, kept in one place.
namespace Reglages {

// The web page the album window's "Talvik" button opens.
inline const QString AdresseTalvikAlbum = QStringLiteral("https://www.talvik.fr/album/");
// The web page the directory selection window's "Talvik" button opens.
inline const QString AdresseTalvikRepertoire = QStringLiteral("https://www.talvik.fr/");

// The French help: share/album/Album.html in the folder above the program's (the program's
// own data, not its documentation: it must be there when /usr/share/doc is left out).
QString documentAide();

} // namespace Reglages
