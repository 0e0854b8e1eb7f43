// The manuscript figures' rules, each on a small text, and the streaming
// counter against the rules written out plainly (manuscript_reference.h).
#include "counting/manuscript_counter.h"
#include "tests/counting/manuscript_reference.h"

#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>

namespace qelvon {

void PrintTo(const ManuscriptFigures& f, std::ostream* out) {
    *out << "body " << f.bodyCount << ", without spaces " << f.bodyNoSpaceCount << ", rows "
         << f.rows;
}

namespace testing {
namespace {

// Feeds a text to a counter as a scanner would: line feeds as line ends,
// other control characters as nothing, and, where a random source is given,
// runs of plain characters as counts at random, with figures() checked
// against the rules on the text so far wherever a block could end.
ManuscriptFigures countStreaming(const std::u32string& text, std::mt19937* random = nullptr) {
    ManuscriptCounter m;
    std::int64_t run = 0, runSpaces = 0;
    auto flush = [&] {
        m.plain(run, runSpaces);
        run = runSpaces = 0;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i];
        if (c == U'\n') {
            flush();
            m.lineEnd();
        } else if (!isControl(c)) {
            const ManuscriptClass k = manuscriptClassOfCodePoint(c);
            // As a vector scan does: a line's first character that starts
            // nothing only begins the line, and goes with the plain ones.
            if (random != nullptr && m.atLineStart() && k != ManuscriptClass::Dash &&
                k != ManuscriptClass::Tei && (*random)() % 2 == 0) {
                m.lineBegins();
            }
            if (random != nullptr && !seenWherever(k) && !m.wantsCharacters() &&
                (*random)() % 4 != 0) {
                ++run;
                runSpaces += k == ManuscriptClass::Space;
            } else if (random != nullptr && k == ManuscriptClass::Hanging && !m.wantsCharacters() &&
                       (*random)() % 2 == 0) {
                flush();
                m.hanging();
            } else {
                flush();
                m.character(k);
            }
        }
        if (random != nullptr && (*random)() % 16 == 0) {
            flush();
            m.bytesEnded(c == U'\n');
            const std::u32string sofar = text.substr(0, i + 1);
            EXPECT_EQ(m.figures(), referenceFigures(sofar)) << "after " << i + 1 << " characters";
        }
    }
    flush();
    if (!text.empty()) {
        m.bytesEnded(text.back() == U'\n');
    }
    return m.figures();
}

struct Case {
    const char* what;
    std::u32string text;
    ManuscriptFigures expected; // body, without spaces, rows
};

// Each rule on a text small enough to count by eye.
const std::vector<Case>& cases() {
    static const std::vector<Case> table = {
        {"an empty file", U"", {0, 0, 0}},
        {"control bytes: two lines without characters", U"\r\n\t\x7f\r\n", {0, 0, 2}},
        {"control bytes after the last line feed make a line", U"あ\n\t", {1, 1, 2}},
        {"empty lines take a row each", U"あ\n\n\nい\n", {2, 2, 4}},
        {"CR LF: CR is no character", U"あい\r\nう\r\n", {3, 3, 2}},
        {"spaces are in the body, not in the count without them", U"あ い　う", {5, 3, 1}},
        {"a note goes whole", U"あ［＃改ページ］い", {2, 2, 1}},
        {"a line of a note alone still takes a row", U"［＃改ページ］\nあ", {1, 1, 2}},
        {"nested brackets in a note go with it",
         U"「※［＃「米＋鹿」、U+7C8F］」は縦中横",
         {7, 7, 1}},
        {"a note in a note", U"あ［＃「い［＃う］」は太字］え", {2, 2, 1}},
        {"a note not closed on its line stays", U"あ［＃未完\nい］", {7, 7, 2}},
        {"inside an unclosed note a closed one goes", U"［＃あ［＃い］う", {4, 4, 1}},
        {"［ without ＃ is a character", U"［あ］", {3, 3, 1}},
        {"a ruby reading goes", U"漢字《かんじ》", {2, 2, 1}},
        {"an unclosed ruby stays", U"漢字《かん\nじ》", {7, 7, 2}},
        {"a ruby goes to the first 》", U"あ《い》う》", {3, 3, 1}},
        {"｜ before a ruby goes", U"｜青空《あおぞら》", {2, 2, 1}},
        {"| before a ruby goes", U"|青空《あおぞら》", {2, 2, 1}},
        {"｜ without a ruby stays", U"a｜b", {3, 3, 1}},
        {"| without a ruby stays", U"a|b", {3, 3, 1}},
        {"| whose ruby comes after another | stays", U"|a|b《c》", {3, 3, 1}},
        {"｜ before a ruby that does not close stays", U"｜青空《あおぞら", {8, 8, 1}},
        {"only the last ｜ before the ruby goes", U"｜あ｜い《う》", {3, 3, 1}},
        {"a ruby inside a note goes with the note", U"あ［＃《い》］う", {2, 2, 1}},
        {"twenty characters fill one row", std::u32string(20, U'あ'), {20, 20, 1}},
        {"the twenty-first starts the next", std::u32string(21, U'あ'), {21, 21, 2}},
        {"。」 after a full row hang off it", std::u32string(20, U'あ') + U"。」", {22, 22, 1}},
        {"several hanging characters hang, then a row starts",
         std::u32string(20, U'あ') + U"、。」』）" + U"い",
         {26, 26, 2}},
        {"a hanging character inside a row takes a cell",
         std::u32string(19, U'あ') + U"。い",
         {21, 21, 2}},
        {"hanging after the second full row", std::u32string(40, U'あ') + U"。", {41, 41, 2}},
        {"a legend goes, separators and all",
         U"題\n----------\n【記号】\n《》：ルビ\n----------\n本文",
         {3, 3, 2}},
        {"a separator of nine dashes is text", U"---------\nあ", {10, 10, 2}},
        {"a lone separator opens no legend", U"題\n----------\nあ", {12, 12, 3}},
        {"the colophon goes from the last 底本：",
         U"本文\n底本：一\n入力：二\n底本：三\n校正：四",
         {10, 10, 3}},
        {"底本 without the colon starts no colophon", U"あ\n底本「x」", {6, 6, 2}},
        {"a separator on line 50 opens a legend",
         std::u32string(49, U'\n') + U"----------\n記号\n----------\nあ",
         {1, 1, 50}},
        {"one on line 51 does not",
         std::u32string(50, U'\n') + U"----------\n記号\n----------\nあ",
         {23, 23, 54}},
        {"a 底本： line in the legend is in the legend",
         U"題\n----------\n底本：x\n----------\n本文",
         {3, 3, 2}},
    };
    return table;
}

TEST(ManuscriptFigures, EachRuleOnASmallText) {
    for (const Case& c : cases()) {
        EXPECT_EQ(referenceFigures(c.text), c.expected) << "the rules: " << c.what;
        EXPECT_EQ(countStreaming(c.text), c.expected) << "the counter: " << c.what;
        std::mt19937 random(7);
        EXPECT_EQ(countStreaming(c.text, &random), c.expected) << "in runs: " << c.what;
    }
}

TEST(ManuscriptFigures, SheetsAndReadingTimeRoundUp) {
    EXPECT_EQ((ManuscriptFigures{0, 0, 0}).sheets(), 0);
    EXPECT_EQ((ManuscriptFigures{0, 0, 0}).readingMinutes(), 0);
    EXPECT_EQ((ManuscriptFigures{1, 1, 1}).sheets(), 1);
    EXPECT_EQ((ManuscriptFigures{1, 1, 20}).sheets(), 1);
    EXPECT_EQ((ManuscriptFigures{1, 1, 21}).sheets(), 2);
    EXPECT_EQ((ManuscriptFigures{600, 500, 1}).readingMinutes(), 1);
    EXPECT_EQ((ManuscriptFigures{600, 501, 1}).readingMinutes(), 2);
}

// Random texts of the characters the rules name, with lines that are
// separators or begin with 底本： now and then and lines long enough to
// fill rows; the streaming counter, fed one by one or in runs, against the
// rules.
TEST(ManuscriptFigures, TheStreamingCounterAgreesWithTheRulesOnRandomTexts) {
    const std::u32string alphabet = U"［＃］《》｜|- 　底本：、。」あ漢\r\t";
    std::mt19937 random(20261221);
    for (int round = 0; round < 4000; ++round) {
        std::u32string text;
        const int lines = static_cast<int>(random() % (round % 5 == 0 ? 70 : 6));
        for (int l = 0; l < lines; ++l) {
            const unsigned kind = random() % 10;
            if (kind == 0) {
                text.append(9 + random() % 3, U'-');
            } else if (kind == 1) {
                text += U"底本：";
            }
            const std::size_t length = random() % (round % 3 == 0 ? 70 : 14);
            for (std::size_t i = 0; i < length; ++i) {
                // Long lines are mostly plain and hanging, so rows fill.
                const bool plainish = round % 3 == 0 && random() % 3 != 0;
                text.push_back(plainish ? U"あ、。」"[random() % 4]
                                        : alphabet[random() % alphabet.size()]);
            }
            if (l + 1 < lines || random() % 2 == 0) {
                text.push_back(U'\n');
            }
        }
        const ManuscriptFigures expected = referenceFigures(text);
        ASSERT_EQ(countStreaming(text), expected) << "round " << round;
        ASSERT_EQ(countStreaming(text, &random), expected) << "round " << round;
    }
}

// Short lines of the notation's characters alone, ［＃ as one token so that
// notes open often: the interleavings of notes, ruby and markers that only
// these make (a marker whose 《 sits in a note that closes, a ruby that
// closes while a note inside it is open...).
TEST(ManuscriptFigures, TheStreamingCounterAgreesWithTheRulesOnDenseNotation) {
    const std::u32string tokens[] = {U"［＃", U"［", U"］", U"《", U"》", U"｜", U"|", U"a", U"。"};
    std::mt19937 random(1221);
    for (int round = 0; round < 60000; ++round) {
        std::u32string text;
        const int lines = 1 + static_cast<int>(random() % 3);
        for (int l = 0; l < lines; ++l) {
            const std::size_t length = random() % 16;
            for (std::size_t i = 0; i < length; ++i) {
                text += tokens[random() % std::size(tokens)];
            }
            text.push_back(U'\n');
        }
        const ManuscriptFigures expected = referenceFigures(text);
        ASSERT_EQ(countStreaming(text), expected) << "round " << round;
        if (round % 8 == 0) {
            ASSERT_EQ(countStreaming(text, &random), expected) << "round " << round;
        }
    }
}

} // namespace
} // namespace testing
} // namespace qelvon
