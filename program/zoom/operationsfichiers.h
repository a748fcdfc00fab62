#pragma once

#include <QString>

// Deleting and copying a picture file. Paths are lossless file-name text (tk::fromFileName);
// the file system gets their bytes. A failure raises tk::Error whose description is a French
// sentence naming the file and the reason; nothing is changed then.
namespace OperationsFichiers {

// Deletes the file. A file already gone raises error 53 (tk::ErrFileNotFound), any other
// failure error 75.
void effacer(const QString &chemin);

// Writes the bytes of `source` to `destination`, streamed through a fixed buffer, replacing
// a file of that name safely (tk::replaceFile: a failure such as a full disk leaves any old
// file whole, and a link planted under that name is replaced, never written through). A copy
// onto the source itself (the same file, whatever the names) leaves it untouched.
void copier(const QString &source, const QString &destination);

} // namespace OperationsFichiers
