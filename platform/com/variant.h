#pragma once

#include "platform/com/text.h"
#include "platform/com/unknown.h"

#include <QVariant>

#include <cstdint>

// A value of a dispatch call: empty, a 16- or 32-bit integer, a double, a boolean or a text.
// A VARIANT holding a text owns it: VariantClear frees it.
namespace com {

enum VARTYPE : std::uint16_t {
    VT_EMPTY = 0,
    VT_I2 = 2,
    VT_I4 = 3,
    VT_R8 = 5,
    VT_BSTR = 8,
    VT_BOOL = 11,
};

constexpr std::int16_t VARIANT_TRUE = -1;
constexpr std::int16_t VARIANT_FALSE = 0;

constexpr HRESULT DISP_E_TYPEMISMATCH = static_cast<HRESULT>(0x80020005);
constexpr HRESULT DISP_E_OVERFLOW = static_cast<HRESULT>(0x8002000A);

struct VARIANT {
    VARTYPE vt = VT_EMPTY;
    union {
        std::int16_t iVal;
        std::int32_t lVal;
        double dblVal;
        std::int16_t boolVal;
        BSTR bstrVal;
    };
    VARIANT() : lVal(0) {}
};

void VariantInit(VARIANT &value);
// Frees a held text and leaves the value empty.
void VariantClear(VARIANT &value);
// `target` = a copy of `source` (a text is copied); `target` is cleared first.
HRESULT VariantCopy(VARIANT &target, const VARIANT &source);
// `target` = `source` converted to `type`: numbers between one another (a fraction rounds to
// even; out of range gives DISP_E_OVERFLOW), a text that reads as a number to a number, any
// value to a text, empty to 0, "" or false. Anything else gives DISP_E_TYPEMISMATCH.
HRESULT VariantChangeType(VARIANT &target, const VARIANT &source, VARTYPE type);

// Conversions with the program's values: int, double, bool and QString; an invalid QVariant
// is the empty value. fromQVariant gives a new VARIANT (its text is the receiver's).
QVariant toQVariant(const VARIANT &value);
VARIANT fromQVariant(const QVariant &value);

} // namespace com
