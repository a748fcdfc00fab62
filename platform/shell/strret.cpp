/*
 * Fills a STRRET with a name, either as bytes inside the record or as a separately allocated
 * UTF-16 block; holdName turns to wideName when the bytes do not fit.
 */
#include "platform/shell/strret.h"

#include "platform/shell/malloc.h"
#include "platform/files/filenames.h"

#include <cstring>

namespace shell {

HRESULT wideName(const QString &name, STRRET &record)
{
    IMalloc *malloc = nullptr;
    SHGetMalloc(&malloc);
    const std::size_t bytes = (static_cast<std::size_t>(name.size()) + 1) * sizeof(char16_t);
    auto *text = static_cast<char16_t *>(malloc->Alloc(bytes));
    if (!text)
        return E_OUTOFMEMORY;
    std::memcpy(text, name.utf16(), bytes - sizeof(char16_t));
    // Set only once the allocation has succeeded: a failure leaves the record untouched.
    record.uType = STRRET_WSTR;
    record.pOleStr = text;
    return S_OK;
}

HRESULT holdName(const QByteArray &name, STRRET &record)
{
    // The NUL takes one of the 260 bytes: a 259-byte name is held, a 260-byte one goes wide.
    if (static_cast<std::size_t>(name.size()) >= sizeof(record.cStr))
        return wideName(tk::fromFileName(name), record);
    record.uType = STRRET_CSTR;
    std::memcpy(record.cStr, name.constData(), static_cast<std::size_t>(name.size()));
    record.cStr[name.size()] = '\0';
    return S_OK;
}

} // namespace shell
