#pragma once

#include <QString>
#include <QStringList>
#include <ostream>

// GoogleTest prints a QString in failure messages as its text (UTF-8) rather than its bytes.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QStringList &list, std::ostream *out)
{
    *out << '{';
    for (qsizetype i = 0; i < list.size(); ++i) {
        *out << (i ? ", " : "");
        PrintTo(list.at(i), out);
    }
    *out << '}';
}
