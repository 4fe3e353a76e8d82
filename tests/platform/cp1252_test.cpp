/*
 * Checks the Windows-1252 conversion both ways: whole strings through decode and encode, single
 * characters through toUnicode and fromUnicode, and what is reported for text that has no byte, a
 * position or an empty optional.
 */
#include "platform/cp1252.h"

#include <gtest/gtest.h>

using namespace plat;

TEST(Cp1252, EveryByteRoundTrips)
{
    QByteArray all(256, Qt::Uninitialized);
    for (int i = 0; i < 256; ++i)
        all[i] = char(i);
    const QString text = cp1252::decode(all);
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(cp1252::firstUnencodable(text), -1);
    EXPECT_EQ(cp1252::encode(text), all);
}

TEST(Cp1252, KnownCharacters)
{
    struct Case { uint8_t byte; char16_t ch; };
    // 0x81, 0x8D, 0x8F, 0x90 and 0x9D have no character in Windows-1252; giving them the C1 code
    // of the same value lets all 256 bytes round-trip.
    const Case cases[] = {
        {0x41, u'A'}, {0x80, u'\u20AC'}, {0x81, u'\u0081'}, {0x8D, u'\u008D'}, {0x8F, u'\u008F'},
        {0x90, u'\u0090'}, {0x9D, u'\u009D'}, {0x9F, u'\u0178'}, {0xA4, u'\u00A4'}, {0xE9, u'\u00E9'},
        {0x96, u'\u2013'}, {0xFF, u'\u00FF'},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(cp1252::toUnicode(c.byte), c.ch) << int(c.byte);
        EXPECT_EQ(cp1252::fromUnicode(c.ch), c.byte) << int(c.byte);
    }
}

TEST(Cp1252, CharactersOutsideTheCodePageAreFound)
{
    EXPECT_EQ(cp1252::firstUnencodable(u"abc\u0100"), 3);
    EXPECT_EQ(cp1252::firstUnencodable(u"\u4E2D"), 0);
    EXPECT_EQ(cp1252::firstUnencodable(u"\U0001F600"), 0); // surrogate pair
    EXPECT_FALSE(cp1252::tryEncode(u"x\u0080").has_value()); // C1 0x80 has no byte: 0x80 is the euro
    // The literal is split because the hex escape would otherwise swallow the digits after it.
    EXPECT_EQ(*cp1252::tryEncode(u"\u20AC10"), QByteArray("\x80" "10"));
}
