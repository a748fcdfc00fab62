#pragma once

#include <QString>

// The program's few settings, kept in one place.
namespace Reglages {

// The web page the album window's "Talvik" button opens.
inline const QString AdresseTalvikAlbum = QStringLiteral("https://www.talvik.fr/album/");
// The web page the directory selection window's "Talvik" button opens.
inline const QString AdresseTalvikRepertoire = QStringLiteral("https://www.talvik.fr/");

// The French help: share/doc/album/Album.html in the folder above the program's.
QString documentAide();

} // namespace Reglages
