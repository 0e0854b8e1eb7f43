/*
 * Checks CP932 decoding one character at a time, then whole strings converted to UTF-8 and back.
 * The first test hands raw bytes to decodeCp932 and compares code point, length and validity. The
 * others go through cp932ToUtf8 and utf8ToCp932, with and without Invalid::PassThrough, and end
 * with a round trip that must give back its input byte for byte, invalid bytes included.
 */
#include "platform/text/cp932.h"

#include <gtest/gtest.h>

namespace text {
namespace {

struct DecodeCase {
    std::string bytes;
    char32_t codePoint;
    unsigned length;
    bool valid;
};

TEST(DecodeCp932, ReadsSinglesPairsAndInvalidBytes) {
    const DecodeCase cases[] = {
        {"a", U'a', 1, true},           {"\x5C", U'\\', 1, true},
        {"\xB1", U'ｱ', 1, true},        {"\x82\xA0", U'あ', 2, true},
        {"\x81\x42", U'。', 2, true},   {"\x87\x40", U'①', 2, true},
        {"\x80", 0xFFFD, 1, false},     {"\xFF", 0xFFFD, 1, false},
        {"\x82", 0xFFFD, 1, false},     // lead byte at the end of the text
        {"\x82\x0A", 0xFFFD, 1, false}, // lead byte before a non-trail byte
        {"\x85\x40", 0xFFFD, 1, false}, // an unassigned pair
    };
    // A bad lead byte has length 1, not 2, so a caller that steps by length reads the byte after
    // it afresh.
    for (const DecodeCase& c : cases) {
        Cp932Char got =
            decodeCp932(reinterpret_cast<const unsigned char*>(c.bytes.data()), c.bytes.size());
        EXPECT_EQ(got.codePoint, c.codePoint) << c.bytes;
        EXPECT_EQ(got.length, c.length) << c.bytes;
        EXPECT_EQ(got.valid, c.valid) << c.bytes;
    }
}

// By default 0x80 and the cut lead byte 0x82 each become one U+FFFD; with PassThrough they are
// copied unchanged.
TEST(Cp932ToUtf8, ReplacesOrPassesInvalidBytes) {
    EXPECT_EQ(cp932ToUtf8("\x82\xA0\x80z\x82"), "あ\uFFFDz\uFFFD");
    EXPECT_EQ(cp932ToUtf8("\x82\xA0\x80z\x82", Invalid::PassThrough), "あ\x80z\x82");
}

TEST(Utf8ToCp932, RoundTripsValidTextAndPassesWhatItCannotWrite) {
    const std::string cp932 = "\x93\x8C\x8B\x9E\x81\x42\xB1\x87\x40\xFA\x40 abc\\~";
    EXPECT_EQ(utf8ToCp932(cp932ToUtf8(cp932)), cp932);
    EXPECT_EQ(utf8ToCp932("한", Invalid::PassThrough), "한");
    EXPECT_EQ(utf8ToCp932("한"), "?");
    EXPECT_EQ(utf8ToCp932("\x80x", Invalid::PassThrough), "\x80x");
}

TEST(Cp932RoundTrip, InvalidBytesSurviveBothWays) {
    const std::string cp932 = "\x82\xA0\x80\xFD\x82\x0A\x85\x40\x93\x8C";
    std::string utf8 = cp932ToUtf8(cp932, Invalid::PassThrough);
    EXPECT_EQ(utf8ToCp932(utf8, Invalid::PassThrough), cp932);
}

} // namespace
} // namespace text
