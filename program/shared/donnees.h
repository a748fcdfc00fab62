#pragma once

#include <QString>
#include <QtGlobal>

// The values the windows hand to one another. They live for the whole run, start at 0 or
// the empty text, and are never saved: what must survive a restart goes through the files
// of fichiers.h.
namespace Donnees {

// The album, carried from one window to the next.
inline int NombreImages = 0;
inline int NombrePages = 0;
inline int PageCourante = 0;
inline int PageAffichee = 0;
inline int PremiereImage = 0;
inline QString NomRepertoire;
inline QString RepertoireAlbum;
inline QString DernierRepertoire;

// Hand-over to the zoom window.
inline QString NomImage;
inline QString CheminImage;

// Working values: they carry nothing from one operation to the next.
inline int Compteur = 0;
inline double Position = 0;
inline QString NomFichier;
inline QString NouveauNom;
inline int DerniereCase = 0;
inline int Debut = 0;
inline int Fin = 0;
// Zoom sizes are 64-bit: a 30 000-pixel-wide picture overflows 32 bits in twips products.
inline qint64 LargeurImage = 0;
inline qint64 HauteurImage = 0;
inline qint64 LargeurMax = 0;
inline qint64 HauteurMax = 0;
inline qint64 NouvelleLargeur = 0;
inline qint64 NouvelleHauteur = 0;
inline double TailleMoyenne = 0;
inline qint64 DecalageX = 0;
inline qint64 DecalageY = 0;
inline int CopieImprimee = 0;
inline int NombreCopies = 0;
inline double PositionImpressionX = 0;
inline double PositionImpressionY = 0;
inline float MoitieTitre = 0;

// Back to the start of a run (every value 0 or empty); tests use it between cases.
void reinitialiser();

} // namespace Donnees
