/*
 * Manages the text a VARIANT may own and converts values between types and to and from QVariant.
 * VARIANT has no destructor and its plain assignment copies the text pointer, so ownership rests
 * on calling these functions in the right order. VariantChangeType goes through one of two middle
 * forms, a QString for a text target and a double for the others, which keeps the rules for each
 * source type in one place.
 */
#include "platform/com/variant.h"

#include <cmath>
#include <limits>

namespace com {

void VariantInit(VARIANT &value)
{
    // A held text is forgotten here, not freed; a value that may own one goes through
    // VariantClear.
    value.vt = VT_EMPTY;
    value.lVal = 0;
}

void VariantClear(VARIANT &value)
{
    if (value.vt == VT_BSTR)
        SysFreeString(value.bstrVal);
    VariantInit(value);
}

HRESULT VariantCopy(VARIANT &target, const VARIANT &source)
{
    // Clearing the target would otherwise free the very text about to be copied.
    if (&target == &source)
        return S_OK;
    VariantClear(target);
    if (source.vt == VT_BSTR) {
        const BSTR copy = SysAllocString(fromBSTR(source.bstrVal));
        // The target was already cleared, so on this failure it stays empty and its former value
        // is lost.
        if (!copy)
            return E_OUTOFMEMORY;
        target.vt = VT_BSTR;
        target.bstrVal = copy;
        return S_OK;
    }
    target = source;
    return S_OK;
}

namespace {

// The value as a number; false when it is not one.
bool numberOf(const VARIANT &value, double &number)
{
    switch (value.vt) {
    case VT_EMPTY: number = 0; return true;
    case VT_I2: number = value.iVal; return true;
    case VT_I4: number = value.lVal; return true;
    case VT_R8: number = value.dblVal; return std::isfinite(number);
    // True counts as -1 whatever nonzero value boolVal holds, so it converts to the integer -1.
    case VT_BOOL: number = value.boolVal ? -1 : 0; return true;
    case VT_BSTR: {
        bool ok = false;
        number = fromBSTR(value.bstrVal).trimmed().toDouble(&ok);
        return ok && std::isfinite(number);
    }
    }
    return false;
}

QString textOf(const VARIANT &value)
{
    switch (value.vt) {
    case VT_I2: return QString::number(value.iVal);
    case VT_I4: return QString::number(value.lVal);
    // Fifteen significant digits hide binary rounding: 0.1 + 0.2 gives "0.3".
    case VT_R8: return QString::number(value.dblVal, 'g', 15);
    case VT_BOOL: return value.boolVal ? QStringLiteral("Vrai") : QStringLiteral("Faux");
    case VT_BSTR: return fromBSTR(value.bstrVal);
    default: return QString();
    }
}

} // namespace

HRESULT VariantChangeType(VARIANT &target, const VARIANT &source, VARTYPE type)
{
    // Built apart from the target, so that target and source may be the same value and a failed
    // conversion leaves the target untouched.
    VARIANT result;
    if (type == VT_BSTR) {
        if (source.vt != VT_EMPTY && source.vt != VT_I2 && source.vt != VT_I4 && source.vt != VT_R8 &&
            source.vt != VT_BOOL && source.vt != VT_BSTR)
            return DISP_E_TYPEMISMATCH;
        result.bstrVal = SysAllocString(textOf(source));
        if (!result.bstrVal)
            return E_OUTOFMEMORY;
        result.vt = VT_BSTR;
    } else {
        double number = 0;
        if (!numberOf(source, number))
            return DISP_E_TYPEMISMATCH;
        switch (type) {
        case VT_I2:
        case VT_I4: {
            const double rounded = std::nearbyint(number); // halves to even
            const double low = type == VT_I2 ? std::numeric_limits<std::int16_t>::min()
                                             : std::numeric_limits<std::int32_t>::min();
            const double high = type == VT_I2 ? std::numeric_limits<std::int16_t>::max()
                                              : std::numeric_limits<std::int32_t>::max();
            // Tested after rounding and before the cast, which is undefined out of range. For
            // VT_I2, 32767.4 rounds to 32767 and fits; 32767.5 rounds to 32768 and overflows.
            if (rounded < low || rounded > high)
                return DISP_E_OVERFLOW;
            result.vt = type;
            if (type == VT_I2)
                result.iVal = std::int16_t(rounded);
            else
                result.lVal = std::int32_t(rounded);
            break;
        }
        case VT_R8: result.vt = VT_R8; result.dblVal = number; break;
        // The number is not rounded first, so 0.4 is true.
        case VT_BOOL: result.vt = VT_BOOL; result.boolVal = number != 0 ? VARIANT_TRUE : VARIANT_FALSE; break;
        default: return DISP_E_TYPEMISMATCH;
        }
    }
    VariantClear(target);
    // Hands the new text over to the target; result must not be cleared as well.
    target = result;
    return S_OK;
}

QVariant toQVariant(const VARIANT &value)
{
    switch (value.vt) {
    case VT_I2: return int(value.iVal);
    case VT_I4: return int(value.lVal);
    case VT_R8: return value.dblVal;
    case VT_BOOL: return value.boolVal != 0;
    // The QString is a copy, so the VARIANT still owns its text.
    case VT_BSTR: return fromBSTR(value.bstrVal);
    default: return QVariant();
    }
}

VARIANT fromQVariant(const QVariant &value)
{
    VARIANT result;
    switch (value.typeId()) {
    case QMetaType::UnknownType: break;
    case QMetaType::Bool: result.vt = VT_BOOL; result.boolVal = value.toBool() ? VARIANT_TRUE : VARIANT_FALSE; break;
    case QMetaType::Short:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: {
        bool ok = false;
        const qlonglong number = value.toLongLong(&ok);
        // An unsigned 3000000000 is above 2147483647 and so travels as a double.
        if (ok && number >= std::numeric_limits<std::int32_t>::min() && number <= std::numeric_limits<std::int32_t>::max()) {
            result.vt = VT_I4;
            result.lVal = std::int32_t(number);
        } else {
            result.vt = VT_R8;
            result.dblVal = value.toDouble();
        }
        break;
    }
    case QMetaType::Double:
    case QMetaType::Float: result.vt = VT_R8; result.dblVal = value.toDouble(); break;
    default:
        // A value with no text form becomes an empty text; VT_EMPTY here means the allocation
        // failed.
        result.bstrVal = SysAllocString(value.toString());
        result.vt = result.bstrVal ? VT_BSTR : VT_EMPTY;
    }
    return result;
}

} // namespace com
