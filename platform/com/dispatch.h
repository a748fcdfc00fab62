#pragma once

#include "platform/com/variant.h"

#include <cstdint>

// Calls by member identifier. A client looks a member up by name once (GetIDsOfNames) or uses
// its fixed identifier, then invokes it as a method, a property read or a property write.
namespace com {

using DISPID = std::int32_t;
constexpr DISPID DISPID_UNKNOWN = -1;

// Invoke's kinds of call.
constexpr std::uint16_t DISPATCH_METHOD = 0x1;
constexpr std::uint16_t DISPATCH_PROPERTYGET = 0x2;
constexpr std::uint16_t DISPATCH_PROPERTYPUT = 0x4;

constexpr HRESULT DISP_E_UNKNOWNNAME = static_cast<HRESULT>(0x80020006);
constexpr HRESULT DISP_E_MEMBERNOTFOUND = static_cast<HRESULT>(0x80020003);
constexpr HRESULT DISP_E_BADPARAMCOUNT = static_cast<HRESULT>(0x8002000E);
constexpr HRESULT DISP_E_EXCEPTION = static_cast<HRESULT>(0x80020009);

// The arguments of a call, in the order the member declares them (first argument first). A
// property write passes the new value as its only argument. Arguments stay the caller's.
struct DISPPARAMS {
    const VARIANT *rgvarg = nullptr;
    std::uint32_t cArgs = 0;
};

// What a member that failed tells (with DISP_E_EXCEPTION): its error number and a French
// description. The description is a new text, the caller's to free.
struct EXCEPINFO {
    std::int32_t wCode = 0;
    BSTR bstrDescription = nullptr;
    HRESULT scode = 0;
};

extern const GUID IID_IDispatch;

class IDispatch : public virtual IUnknown {
public:
    // The identifier of the member `name` (NUL-ended; compared without regard to case);
    // DISP_E_UNKNOWNNAME when the object has no such member.
    virtual HRESULT GetIDsOfNames(const char16_t *name, DISPID &id) = 0;

    // Runs member `id`. `result` (may be null) receives a property's value or a method's
    // result; a text in it is the caller's. An unknown member gives DISP_E_MEMBERNOTFOUND; a
    // member that cannot take the call's kind also; a wrong argument count
    // DISP_E_BADPARAMCOUNT; an argument of a type that cannot be converted
    // DISP_E_TYPEMISMATCH; a member that failed DISP_E_EXCEPTION with `exception` (may be
    // null) filled.
    virtual HRESULT Invoke(DISPID id, std::uint16_t flags, const DISPPARAMS &params, VARIANT *result,
                           EXCEPINFO *exception) = 0;
};

} // namespace com
