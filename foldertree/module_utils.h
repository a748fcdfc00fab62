#pragma once

#include "platform/shell/shelltypes.h"

#include <QString>

// Conversions of the shell's texts into the program's strings. The shell's 8-bit texts are in
// the locale's encoding (UTF-8).
namespace Module_Utils {

// The text a display-name record holds, in any of its three forms. A wide name is released
// with CoTaskMemFree and the record's address cleared; an offset name is read from `item`.
// Nothing is read outside the record, the item's block or the wide name's block; an unknown
// form, or a name that is not NUL-ended within its block, gives empty text.
QString StrRetToString(shell::STRRET &record, shell::ItemList item);

// The part of `text` before its first NUL character (all of it when there is none).
QString TrimNull(const QString &text);

} // namespace Module_Utils
