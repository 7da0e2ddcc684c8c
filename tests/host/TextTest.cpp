/*
 * Tests the host's text helpers: UTF-8 to UTF-16 conversion in both directions, with malformed
 * input turned into replacement characters. It also covers conversion of fixed-size and possibly
 * unterminated fields, hex printing of class IDs and names for result codes.
 */
#include "host/Text.h"

#include <gtest/gtest.h>

namespace keltor::host {
namespace {

TEST(Text, Utf8AndUtf16RoundTripIncludingJapaneseAndAstralCharacters)
{
    const std::string texts[] = {"", "Keltor (SSE)", "無効なサンプリングレートです。", "Gain \xF0\x9F\x8E\xB8 dB"};
    for (const std::string& text : texts)
        EXPECT_EQ(toUtf8(toUtf16(text)), text);
    EXPECT_EQ(toUtf16("\xF0\x9F\x8E\xB8").size(), 2u); // one surrogate pair
}

TEST(Text, InvalidInputBecomesReplacementCharacters)
{
    // A high surrogate with no low surrogate after it is replaced on its own, and the letters on
    // both sides survive.
    const std::u16string lone = {u'a', char16_t(0xD800), u'b'};
    EXPECT_EQ(toUtf8(lone), "a\xEF\xBF\xBD" "b");
    EXPECT_EQ(toUtf16("a\xC0\x80" "b"), u"a\uFFFD\uFFFDb"); // overlong lead, then its stray continuation byte
    EXPECT_EQ(toUtf16("\xE3\x81"), u"\uFFFD\uFFFD");                 // truncated sequence
}

TEST(Text, Utf16ConversionStopsAtTerminatorOrLimit)
{
    const Steinberg::char16 text[] = {u'a', u'b', u'c', 0, u'd'};
    // The limit is 5, but the terminator at index 3 ends the conversion first, so 'd' is dropped.
    EXPECT_EQ(toUtf8(text, 5), "abc");
    EXPECT_EQ(toUtf8(text, 2), "ab");
    EXPECT_EQ(toUtf8(nullptr, 5), "");
}

TEST(Text, FixedFieldWithoutTerminatorIsCutAtItsSize)
{
    const Steinberg::char8 field[4] = {'a', 'b', 'c', 'd'};
    EXPECT_EQ(fieldText(field, 4), "abcd");
    EXPECT_EQ(fieldText(field, 2), "ab");
}

TEST(Text, ClassIdIsPrintedInMemoryOrder)
{
    const Steinberg::TUID cid = {0x01, 0x23, 0x45, 0x67, static_cast<char>(0x89), static_cast<char>(0xAB),
                                 static_cast<char>(0xCD), static_cast<char>(0xEF), 0, 0, 0, 0, 0, 0, 0x10,
                                 static_cast<char>(0xFF)};
    // Each of the 16 bytes becomes two uppercase hex digits in array order, giving 32 characters.
    EXPECT_EQ(classIdToHex(cid), "0123456789ABCDEF00000000000010FF");
}

TEST(Text, ResultCodesByName)
{
    EXPECT_EQ(resultName(Steinberg::kResultOk), "kResultOk");
    EXPECT_EQ(resultName(Steinberg::kNoInterface), "kNoInterface");
    // A code with no known name falls back to its number.
    EXPECT_EQ(resultName(12345), "result 12345");
}

} // namespace
} // namespace keltor::host
