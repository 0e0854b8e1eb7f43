// Text a user enters (an input method's commit, the clipboard) as CP932.
#include "platform/text/entered_text.h"

#include "tests/support/case_name.h"

#include <gtest/gtest.h>

namespace text {
namespace {

struct EnteredCase {
    const char* name;
    std::string utf8;
    std::string cp932;
    std::vector<char32_t> leftOut;
};

class EnteredTextTest : public ::testing::TestWithParam<EnteredCase> {};

TEST_P(EnteredTextTest, ConvertsToCp932) {
    const EnteredCase& c = GetParam();
    const EnteredText entered = enteredTextToCp932(c.utf8);
    EXPECT_EQ(entered.cp932, c.cp932);
    EXPECT_EQ(entered.leftOut, c.leftOut);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EnteredTextTest,
    ::testing::Values(
        EnteredCase{"Kanji", "\xe7\x8c\xab", "\x94\x4c", {}},
        EnteredCase{"AsciiAndHalfWidthKatakana", "a\xef\xbd\xb6", "a\xb6", {}},
        // The JIS spellings an input method or a text converted from EUC-JP
        // gives: each is the CP932 character it stands for, as the file
        // holds it.
        EnteredCase{"WaveDashAsJisSpells", "\xe3\x80\x9c", "\x81\x60", {}},    // U+301C
        EnteredCase{"WaveDashAsCp932Decodes", "\xef\xbd\x9e", "\x81\x60", {}}, // U+FF5E
        EnteredCase{"MinusSign", "\xe2\x88\x92", "\x81\x7c", {}},              // U+2212
        EnteredCase{"DoubleVerticalLine", "\xe2\x80\x96", "\x81\x61", {}},     // U+2016
        EnteredCase{"EmDash", "\xe2\x80\x94", "\x81\x5c", {}},                 // U+2014
        EnteredCase{"Cent", "\xc2\xa2", "\x81\x91", {}},
        EnteredCase{"Pound", "\xc2\xa3", "\x81\x92", {}},
        EnteredCase{"Not", "\xc2\xac", "\x81\xca", {}},
        // Nothing CP932 cannot write goes in, not even as '?'.
        EnteredCase{"EmojiLeftOut",
                    "a\xf0\x9f\x98\x80"
                    "b",
                    "ab",
                    {U'\U0001F600'}},
        EnteredCase{
            "Jis2004KanjiLeftOut", "\xf0\xa0\x80\x8b\xe7\x8c\xab", "\x94\x4c", {U'\U0002000B'}},
        EnteredCase{"BrokenUtf8LeftOut",
                    "a\xff"
                    "b",
                    "ab",
                    {U'\uFFFD'}},
        EnteredCase{"LineEndsComeAsOneLineFeedEach", "a\r\nb\nc\r\rd", "a\nb\nc\n\nd", {}},
        EnteredCase{"Empty", "", "", {}}),
    CaseName());

} // namespace
} // namespace text
