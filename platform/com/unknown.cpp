/*
 * Defines interface identifiers and converts identifiers to and from their braced text. guidText
 * pads each field with zeros to a fixed width, which is what lets guidFromText look for each field
 * at a fixed position. Reading checks the length, braces and dashes first, then the digits field
 * by field, and stops at the first bad one.
 */
#include "platform/com/unknown.h"

#include "platform/com/control.h"
#include "platform/com/dispatch.h"
#include "platform/com/events.h"
#include "platform/com/factory.h"

namespace com {

const GUID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const GUID IID_IDispatch = {0x00020400, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const GUID IID_IClassFactory = {0x00000001, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const GUID IID_IConnectionPoint = {0xB196B286, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};
const GUID IID_IControl = {0x6E1C3A52, 0x9B4D, 0x4F0A, {0x8C, 0x21, 0x5A, 0x7D, 0x3E, 0x9B, 0x1F, 0x40}};

QString guidText(const GUID &guid)
{
    QString text = QStringLiteral("{%1-%2-%3-")
                       .arg(guid.Data1, 8, 16, QLatin1Char('0'))
                       .arg(guid.Data2, 4, 16, QLatin1Char('0'))
                       .arg(guid.Data3, 4, 16, QLatin1Char('0'));
    for (int i = 0; i < 8; ++i) {
        // The first two bytes form a group of their own: IID_IDispatch gives
        // {00020400-0000-0000-C000-000000000046}.
        if (i == 2)
            text += QLatin1Char('-');
        text += QStringLiteral("%1").arg(guid.Data4[i], 2, 16, QLatin1Char('0'));
    }
    text += QLatin1Char('}');
    return text.toUpper();
}

bool guidFromText(const QString &text, GUID &guid)
{
    // {8-4-4-4-12}: 38 characters, dashes at fixed places, hexadecimal digits elsewhere.
    if (text.size() != 38 || text.front() != QLatin1Char('{') || text.back() != QLatin1Char('}'))
        return false;
    for (int i : {9, 14, 19, 24})
        if (text[i] != QLatin1Char('-'))
            return false;
    auto hex = [&](int from, int digits, bool &ok) {
        ok = true;
        std::uint32_t value = 0;
        for (int i = from; i < from + digits; ++i) {
            // One character at a time, because toInt on a whole field would also accept a sign or
            // a 0x prefix.
            const int digit = QStringView(text).mid(i, 1).toString().toInt(&ok, 16);
            if (!ok)
                return 0u;
            value = value * 16 + std::uint32_t(digit);
        }
        return value;
    };
    GUID read;
    bool ok = true;
    read.Data1 = hex(1, 8, ok);
    if (!ok)
        return false;
    read.Data2 = std::uint16_t(hex(10, 4, ok));
    if (!ok)
        return false;
    read.Data3 = std::uint16_t(hex(15, 4, ok));
    if (!ok)
        return false;
    // Where the two digits of each byte start; the step from 22 to 25 jumps the dash at 24.
    const int starts[8] = {20, 22, 25, 27, 29, 31, 33, 35};
    for (int i = 0; i < 8; ++i) {
        read.Data4[i] = std::uint8_t(hex(starts[i], 2, ok));
        if (!ok)
            return false;
    }
    // Assigned only once every field was read, so a refused text leaves the caller's value as it
    // was.
    guid = read;
    return true;
}

} // namespace com
