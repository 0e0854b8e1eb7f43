#include "common/text_buffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace qelvon {
namespace {

TEST(TextBuffer, FormattingClearsWhatALongerTextLeft) {
    TextBuffer buffer;
    buffer.format("%s", std::string(100, 'x').c_str());
    buffer.format(" %d      ", 42);
    EXPECT_STREQ(buffer.c_str(), " 42      ");
    for (std::size_t i = std::strlen(buffer.c_str()); i < TextBuffer::kSize; ++i) {
        ASSERT_EQ(buffer.c_str()[i], 0) << i;
    }
}

TEST(TextBuffer, ALongTextIsCutAndStaysTerminated) {
    TextBuffer buffer;
    buffer.format("%s", std::string(5000, 'y').c_str());
    EXPECT_EQ(std::strlen(buffer.c_str()), TextBuffer::kSize - 1);
    buffer.copy(std::string(5000, 'z'));
    EXPECT_EQ(buffer.view(), std::string(1023, 'z'));
}

// 漢 is 0x8A 0xBF; after an odd number of ASCII bytes its two bytes straddle
// the 1023-byte limit.
TEST(TextBuffer, ALongTextIsCutAtACharacterBoundaryNeverInsideOne) {
    const std::string kanji = "\x8a\xbf";
    struct CutCase {
        std::string text;
        std::size_t kept;
    };
    std::string kanjiRun;
    for (int i = 0; i < 600; ++i) {
        kanjiRun += kanji;
    }
    const CutCase cases[] = {
        {kanjiRun, 1022},                                // 511 kanji; the 512th would end at 1024
        {"a" + kanjiRun, 1023},                          // a and 511 kanji end exactly at 1023
        {std::string(1022, 'a') + kanji + "b", 1022},    // the kanji would straddle the limit
        {std::string(1021, 'a') + kanji + "b", 1023},    // the kanji ends at the limit
        {std::string(1022, 'a') + "\x8a ", 1023},        // a lead byte before a space stands alone
        {std::string(1021, 'a') + "\x82\x8a\xbf", 1023}, // a trail byte that looks like a lead
    };
    for (const CutCase& c : cases) {
        TextBuffer buffer;
        buffer.format("%s", c.text.c_str());
        EXPECT_EQ(buffer.view(), c.text.substr(0, c.kept)) << c.text.size() << " bytes";
        buffer.copy(c.text);
        EXPECT_EQ(buffer.view(), c.text.substr(0, c.kept)) << c.text.size() << " bytes";
    }
}

TEST(CutAtCharacter, WalksCharactersFromTheStart) {
    // 0x82 0x8A 0xBF: the pair 82 8A is one character, so the BF after it
    // is a character of its own, not the trail of 8A.
    EXPECT_EQ(cutAtCharacter("\x82\x8a\xbf", 2), 2u);
    EXPECT_EQ(cutAtCharacter("\x82\x8a\xbf", 1), 0u);
    EXPECT_EQ(cutAtCharacter("abc", 5), 3u);
    EXPECT_EQ(cutAtCharacter("", 0), 0u);
    EXPECT_EQ(cutAtCharacter("\x8a", 0), 0u);
}

TEST(TextBuffer, CopyStopsAtANulByte) {
    TextBuffer buffer;
    buffer.copy(std::string_view("ab\0cd", 5));
    EXPECT_EQ(buffer.view(), "ab");
}

} // namespace
} // namespace qelvon
