/*
 * Turns shell display-name records into QString by the form named in uType, bounding each search
 * for the terminator by the block or buffer that holds the text. The 8-bit forms and the wide one
 * all end in tk::fromFileName, so names from either compare alike.
 */
#include "foldertree/module_utils.h"

#include "foldertree/module_folder.h"
#include "platform/files/filenames.h"

#include <cstring>

namespace Module_Utils {

namespace {
QString wideToString(shell::STRRET &record)
{
    char16_t *wide = record.pOleStr;
    record.pOleStr = nullptr;
    const std::size_t length = Module_Folder::GetMalloc()->available(wide) / sizeof(char16_t);
    qsizetype end = 0;
    while (static_cast<std::size_t>(end) < length && wide[end] != 0)
        ++end;
    QString text;
    // Reaching `length` means no NUL was found: in an 8-byte block, "abc" plus NUL stops at 3 of 4
    // units and is kept, while four letters give empty text.
    if (static_cast<std::size_t>(end) < length) {
        // Through the file-name bytes, as every name the tree shows: a character no file name
        // can hold (a lone surrogate) is replaced, the escaped bytes of a name are kept.
        text = tk::fromFileName(tk::toFileName(QString::fromUtf16(wide, end)));
    }
    shell::CoTaskMemFree(wide);
    return text;
}

QString offsetToString(const shell::STRRET &record, shell::ItemList item)
{
    if (!item)
        return QString();
    // uOffset counts bytes from the start of the item, its size field included.
    const auto address = reinterpret_cast<const char *>(reinterpret_cast<std::uintptr_t>(item) + record.uOffset);
    const std::size_t readable = Module_Folder::GetMalloc()->available(address);
    const void *end = std::memchr(address, 0, readable);
    if (!end)
        return QString();
    return tk::fromFileName(QByteArray(address, static_cast<const char *>(end) - address));
}
} // namespace

QString StrRetToString(shell::STRRET &record, shell::ItemList item)
{
    switch (record.uType) {
    case shell::STRRET_WSTR:
        return wideToString(record);
    case shell::STRRET_OFFSET:
        return offsetToString(record, item);
    case shell::STRRET_CSTR:
        // Unlike the other forms, a buffer filled without a NUL is taken whole.
        return tk::fromFileName(QByteArray(record.cStr, qsizetype(strnlen(record.cStr, sizeof record.cStr))));
    default:
        return QString();
    }
}

QString TrimNull(const QString &text)
{
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    return nul < 0 ? text : text.left(nul);
}

} // namespace Module_Utils
