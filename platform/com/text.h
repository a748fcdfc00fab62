#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>

// Texts that cross between the program and a control. A text is allocated by one side and
// freed by the other, always through these functions, which both sides share:
// - a text passed as an argument stays the caller's; the callee copies what it keeps;
// - a text given back (a property's value, an out parameter) is new and becomes the
//   receiver's, who frees it with SysFreeString (or VariantClear on the value holding it).
// A text is UTF-16, NUL-ended, with its length kept in front of it; null is the empty text.
namespace com {

using BSTR = char16_t *;

BSTR SysAllocString(const QString &text);
// Null is accepted and does nothing.
void SysFreeString(BSTR text);
// The length in UTF-16 units; 0 for null.
std::uint32_t SysStringLen(const char16_t *text);
QString fromBSTR(const char16_t *text);

// How many texts are allocated and not yet freed, in the whole process (tests use it to show
// that every text given back was freed).
std::size_t liveTexts();

} // namespace com
