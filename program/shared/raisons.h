#pragma once

#include <QString>

// Why a file operation failed, as a person reads it: the French phrase for the system's error
// number `erreur` ("le disque est plein"), without capital or full stop, to end a message
// such as « Impossible d'écrire le fichier « lire.txt » : le disque est plein. ». 0 stands
// for a name that holds something else than a file, which cannot be replaced.
QString raisonSysteme(int erreur);
