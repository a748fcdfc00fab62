/*
 * Keeps each text in one malloc block, a 4-byte length and then the characters, and hands out a
 * pointer just past the length, from which the other functions step back to it.
 */
#include "platform/com/text.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace com {

namespace {
std::atomic<std::size_t> g_liveTexts{0};

// The length, in bytes, is kept in the 4 bytes before the characters.
std::uint32_t *header(const char16_t *text)
{
    return reinterpret_cast<std::uint32_t *>(const_cast<char16_t *>(text)) - 1;
}
} // namespace

BSTR SysAllocString(const QString &text)
{
    const std::size_t units = std::size_t(text.size());
    // "abc" takes 4 + 4 * 2 = 12 bytes and stores 6 as its length. An empty text still gets a
    // block, so null means only that memory ran out.
    auto *block = static_cast<std::uint32_t *>(std::malloc(sizeof(std::uint32_t) + (units + 1) * sizeof(char16_t)));
    if (!block)
        return nullptr;
    block[0] = std::uint32_t(units * sizeof(char16_t));
    auto *characters = reinterpret_cast<char16_t *>(block + 1);
    std::memcpy(characters, text.utf16(), units * sizeof(char16_t));
    characters[units] = u'\0';
    ++g_liveTexts;
    return characters;
}

void SysFreeString(BSTR text)
{
    if (!text)
        return;
    --g_liveTexts;
    // free needs the start of the block, which is not the pointer the caller holds.
    std::free(header(text));
}

std::uint32_t SysStringLen(const char16_t *text)
{
    return text ? *header(text) / sizeof(char16_t) : 0;
}

QString fromBSTR(const char16_t *text)
{
    return text ? QString::fromUtf16(text, qsizetype(SysStringLen(text))) : QString();
}

std::size_t liveTexts()
{
    return g_liveTexts;
}

} // namespace com
