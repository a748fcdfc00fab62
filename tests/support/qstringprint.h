#pragma once

#include <QString>
#include <ostream>

// GoogleTest prints a QString in failure messages as its text (UTF-8) rather than its bytes.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}
