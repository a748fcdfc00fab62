#pragma once

#include <QString>
#include <QStringList>

namespace tk {

// A file pattern as a file list box takes it: several patterns joined by ";" ("*.bmp;*.jpg"),
// each with the wildcards "*" (any run of characters) and "?" (one character), matched without
// regard to case. Blanks around each pattern are ignored, and so are empty patterns: an empty
// pattern matches no name. "*.*" matches every name, with or without a dot in it, as it
// always did for file lists.
class FilePattern {
public:
    explicit FilePattern(const QString &pattern);

    bool matches(const QString &name) const;

private:
    bool m_everything = false;
    QStringList m_folded;
};

// The names (with extension, without folder) of the regular files of `folder` that match
// `pattern` (a symbolic link to a regular file counts; directories, FIFOs and devices never
// do), hidden files (a leading dot) left out, in natural order. A folder that does not exist
// or cannot be read gives an empty list. `folder` and the names are in the lossless form of
// filenames.h: a name that is not valid UTF-8 is listed as its own name and opens again.
QStringList listFiles(const QString &folder, const QString &pattern);

} // namespace tk
