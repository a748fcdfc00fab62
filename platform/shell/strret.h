#pragma once

#include "platform/shell/shelltypes.h"

#include <QByteArray>
#include <QString>

namespace shell {

// Puts `name` into `record` as a wide string of the shell allocator (STRRET_WSTR), to be
// released with CoTaskMemFree. E_OUTOFMEMORY when no block can be had.
HRESULT wideName(const QString &name, STRRET &record);

// Puts `name` (bytes as the file system spells them) into `record` in a form that holds it
// whole: inline (STRRET_CSTR) when it fits with its NUL, otherwise as a wide string, so a long
// name is never cut, let alone in the middle of a character.
HRESULT holdName(const QByteArray &name, STRRET &record);

} // namespace shell
