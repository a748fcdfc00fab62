#pragma once

#include <QString>

// The page model of an album: page p (from 0) shows the list entries 36 × p to 36 × p + 35.
namespace Pages {

constexpr int CasesParPage = 36;

// The number of 36-picture pages needed: 1 for 1 to 36 pictures, 2 for 37 to 72.
int nombrePages(int nombreImages);

// The list index of the first picture of page `page`.
int premiereImage(int page);

// The page label: " Page =====>>  " and the page number written with a blank for its sign,
// so the first page reads " Page =====>>   1".
QString etiquettePage(int pageAffichee);

// A number as the program writes it in texts: a blank for the sign of a positive number.
QString nombreSigne(long long nombre);

} // namespace Pages
