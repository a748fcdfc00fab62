/*
 * Checks the conversion of file name bytes to QString and back, along with the form meant for
 * display. A table covers valid UTF-8, stray bytes and malformed sequences, then random byte
 * strings check that the round trip loses nothing.
 */
#include "platform/toolkit/filenames.h"
#include "tests/support/qstringprint.h"

#include <gtest/gtest.h>

#include <random>

using tk::displayName;
using tk::fromFileName;
using tk::toFileName;

namespace {

struct Row {
    const char *reason;
    QByteArray bytes;
    QString shown;
};

// Bytes that are not UTF-8 are shown as Windows-1252, so 80 gives "€", while 81 has no character
// there and gives U+FFFD. EF 9F A9 is well-formed UTF-8 for U+F7E9, yet it is shown byte by byte:
// decoded as it stands, it could be confused with an escaped byte.
const Row rows[] = {
    {"plain ASCII", "photo.jpg", "photo.jpg"},
    {"UTF-8 accents", "caf\xC3\xA9.jpg", u"café.jpg"_qs},
    {"UTF-8 outside the basic plane", "\xF0\x9F\x93\xB7.jpg", u"\U0001F4F7.jpg"_qs},
    {"Latin-1 byte", "caf\xE9.jpg", u"café.jpg"_qs},
    {"Windows-1252 byte", "\x80uro", u"€uro"_qs},
    {"byte without a Windows-1252 character", "a\x81z", u"a\uFFFDz"_qs},
    {"cut sequence at the end", "ab\xC3", u"abÃ"_qs},
    {"overlong slash", "a\xC0\xAF", u"aÀ¯"_qs},
    {"encoded surrogate", "\xED\xA0\x80", u"í\u00A0\u20AC"_qs},
    {"UTF-8 of an escape character", "\xEF\x9F\xA9", u"ï\u0178©"_qs},
    {"empty", "", ""},
};

TEST(FileNames, RoundTripAndDisplay)
{
    for (const Row &row : rows) {
        SCOPED_TRACE(row.reason);
        const QString text = fromFileName(row.bytes);
        EXPECT_EQ(toFileName(text), row.bytes);
        EXPECT_EQ(displayName(text), row.shown);
        // displayName() must change a text exactly when it holds escaped bytes.
        EXPECT_EQ(tk::hasEscapedBytes(text), displayName(text) != text);
    }
}

TEST(FileNames, NamesDifferingInOneByteStayDistinct)
{
    const QString e9 = fromFileName("caf\xE9.jpg");
    const QString e8 = fromFileName("caf\xE8.jpg");
    EXPECT_NE(e9, e8);
    // Both names display as "café.jpg", yet their texts must differ to lead back to different
    // files.
    EXPECT_NE(e9, fromFileName("caf\xC3\xA9.jpg"));
}

TEST(FileNames, EveryByteStringRoundTrips)
{
    // A fixed seed makes a failure repeatable.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> length(0, 24);
    for (int i = 0; i < 20000; ++i) {
        QByteArray bytes(length(random), '\0');
        for (char &b : bytes)
            b = char(byte(random));
        ASSERT_EQ(toFileName(fromFileName(bytes)), bytes) << bytes.toHex().constData();
    }
}

TEST(FileNames, TypedTextIsUtf8)
{
    EXPECT_EQ(toFileName(u"Été/à Noël"_qs), QByteArray("\xC3\x89t\xC3\xA9/\xC3\xA0 No\xC3\xABl"));
}

} // namespace
