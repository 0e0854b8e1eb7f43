// The edit box's text and caret as state: whole characters for every move
// and deletion, the click's nearest boundary, and the caret block's pixel
// rule.
#include "analysis_window/edit_box.h"

#include "common/text_buffer.h"
#include "tests/support/case_name.h"

#include <gtest/gtest.h>

namespace qelvon::testing {
namespace {

// These tests keep the search text, caret and scroll in a plain view state and drive it with the
// edit functions, with no window involved. caretIndex counts bytes, so a step over a kanji changes
// it by two, while caretPixel and textOrigin count pixels. measureCaret goes from the index to
// pixels and scrolls where needed; placeCaretAt goes from a click to the index. A fixed width of
// six pixels a character replaces the font, so each expected position can be worked out by hand.
constexpr char kKanjiA[] = "\x8a\xbf"
                           "a"; // 漢a
// The literal is split before the A because A is a hex digit and would otherwise be read as part
// of the \x81 escape.
constexpr char kKatakanaMeA[] = "\x83\x81"
                                "A"; // メA: 0x81 0x41 looks like a pair
constexpr char kThree[] = "xxx";

// The caret is a byte offset and is stored unchecked, so a test has to pass a character boundary.
// Pixel position and scroll stay as initialViewState leaves them until something measures.
AnalysisViewState withText(const std::string& text, int caret) {
    AnalysisViewState state = initialViewState(382);
    state.searchText = text;
    state.caretIndex = caret;
    return state;
}

// Six pixels a character, whatever the character.
int sixPixelsEach(std::string_view text) {
    int characters = 0;
    // Steps by whole characters, not bytes: the three bytes of メA count as two characters, 12
    // pixels.
    for (std::size_t i = 0; i < text.size(); i += characterLength(text, i)) {
        ++characters;
    }
    return 6 * characters;
}

bool samePixels(const gfx::Bitmap& a, const gfx::Bitmap& b) {
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.at(x, y) != b.at(x, y)) {
                return false;
            }
        }
    }
    return a.width() == b.width() && a.height() == b.height();
}

// caret and start are byte offsets: the character that ends at caret is expected to begin at
// start.
struct BackCase {
    const char* name;
    std::string text;
    std::size_t caret;
    std::size_t start;
};

class CharacterBefore : public ::testing::TestWithParam<BackCase> {};

TEST_P(CharacterBefore, IsFoundByWalkingFromTheStart) {
    const BackCase& c = GetParam();
    EXPECT_EQ(characterStartBefore(c.text, c.caret), c.start);
}

// Half-width katakana are single bytes although above 0x7f, so two of them with the caret at 2
// give 1; taken for a pair they would give 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, CharacterBefore,
    ::testing::Values(BackCase{"LetterAfterKanji", kKanjiA, 3, 2}, BackCase{"Kanji", kKanjiA, 2, 0},
                      // The trail byte 0x81 of メ and A would pass for a pair
                      // looked at from the end.
                      BackCase{"LetterAfterTrailThatLooksLikeALead", kKatakanaMeA, 3, 2},
                      BackCase{"Katakana", kKatakanaMeA, 2, 0},
                      BackCase{"LoneLeadByteIsOneCharacter",
                               "\x83"
                               "a",
                               1, 0},
                      BackCase{"HalfWidthKatakana", "\xb6\xb6", 2, 1}),
    CaseName());

TEST(EditText, LeftAndBackspaceGoByWholeCharacters) {
    AnalysisViewState s = withText(kKanjiA, 3);
    ASSERT_TRUE(moveCaretLeft(s));
    EXPECT_EQ(s.caretIndex, 2);
    ASSERT_TRUE(moveCaretLeft(s));
    EXPECT_EQ(s.caretIndex, 0);
    EXPECT_FALSE(moveCaretLeft(s)) << "at the start";
    ASSERT_TRUE(moveCaretRight(s));
    EXPECT_EQ(s.caretIndex, 2);

    // Starts again from the full text, as the moves above left the caret in the middle.
    s = withText(kKanjiA, 3);
    ASSERT_TRUE(deleteBeforeCaret(s));
    EXPECT_EQ(s.searchText, "\x8a\xbf");
    EXPECT_EQ(s.caretIndex, 2);
    ASSERT_TRUE(deleteBeforeCaret(s));
    EXPECT_EQ(s.searchText, "");
    EXPECT_EQ(s.caretIndex, 0);
    EXPECT_FALSE(deleteBeforeCaret(s));
}

TEST(EditText, ALetterAfterKatakanaMeIsTakenAlone) {
    AnalysisViewState s = withText(kKatakanaMeA, 3);
    ASSERT_TRUE(moveCaretLeft(s));
    EXPECT_EQ(s.caretIndex, 2);
    // Puts the caret back behind the A, so that the deletion meets the same misleading byte pair
    // as the move did.
    s.caretIndex = 3;
    ASSERT_TRUE(deleteBeforeCaret(s));
    EXPECT_EQ(s.searchText, "\x83\x81") << "メ stays whole";
    EXPECT_EQ(s.caretIndex, 2);
}

TEST(EditText, DeleteTakesTheCharacterAtTheCaret) {
    AnalysisViewState s = withText(kKanjiA, 0);
    ASSERT_TRUE(deleteAtCaret(s));
    EXPECT_EQ(s.searchText, "a");
    EXPECT_EQ(s.caretIndex, 0);
    // The text is now the one byte "a", so 1 is its end and neither deletion nor a move right has
    // a character to take.
    s.caretIndex = 1;
    EXPECT_FALSE(deleteAtCaret(s)) << "at the end";
    EXPECT_FALSE(moveCaretRight(s));
    EXPECT_EQ(s.searchText, "a");
}

TEST(EditText, TextInsertedMidTextLeavesTheCaretAfterIt) {
    AnalysisViewState s = withText("ab", 1);
    ASSERT_TRUE(insertAtCaret(s, "\x94\x4c")); // 猫
    EXPECT_EQ(s.searchText, "a\x94\x4c"
                            "b");
    // The caret was at 1 and the inserted character has two bytes: 1 + 2 = 3.
    EXPECT_EQ(s.caretIndex, 3);
    EXPECT_FALSE(insertAtCaret(s, ""));
    EXPECT_EQ(s.caretIndex, 3);
}

// Both ends of the dx range are included, and caret is the index expected for each dx in it.
struct ClickCase {
    int fromDx;
    int toDx;
    int caret;
};

TEST(EditText, AClickGoesToTheNearestBoundaryOfThreeSixPixelCharacters) {
    // The boundaries lie at 0, 6, 12 and 18, and a click halfway between two goes to the left one:
    // dx 3 gives 0 and 4 gives 1, dx 9 gives 1 and 10 gives 2. Beyond the text, as at 40, the
    // caret stops at its end.
    for (const ClickCase& c :
         {ClickCase{1, 3, 0}, ClickCase{4, 9, 1}, ClickCase{10, 15, 2}, ClickCase{16, 40, 3}}) {
        for (int dx = c.fromDx; dx <= c.toDx; ++dx) {
            AnalysisViewState s = withText(kThree, 2);
            placeCaretAt(s, dx, sixPixelsEach);
            EXPECT_EQ(s.caretIndex, c.caret) << "dx " << dx;
            EXPECT_EQ(s.caretPixel, 6 * c.caret) << "dx " << dx;
        }
    }
}

TEST(EditText, AClickInAnEmptyBoxPutsTheCaretAtZero) {
    AnalysisViewState s = withText("", 0);
    // A leftover pixel position, so that the zero expected below must come from the click.
    s.caretPixel = 9;
    placeCaretAt(s, 50, sixPixelsEach);
    EXPECT_EQ(s.caretIndex, 0);
    EXPECT_EQ(s.caretPixel, 0);
}

TEST(EditText, AClickStopsOnlyAtWholeCharacters) {
    AnalysisViewState s = withText(kKatakanaMeA, 0);
    placeCaretAt(s, 8, sixPixelsEach); // past half of メ
    // Index and pixel part here: メ is two bytes but one character six pixels wide.
    EXPECT_EQ(s.caretIndex, 2);
    EXPECT_EQ(s.caretPixel, 6);
}

TEST(EditText, TheCaretBlockSwapsAndInvertsRedAndBlueAndTwiceRestores) {
    gfx::Bitmap canvas(600, 40, gfx::rgb(10, 20, 200));
    // One white pixel inside the block; the background has unequal red and blue, so an inversion
    // without the swap would show.
    canvas.row(15)[260] = 0x00FFFFFF;
    gfx::DeviceContext dc(canvas);
    AnalysisViewState s = withText("ab", 1);
    s.caretPixel = 3; // the block covers x 260 and 261, y 10 to 21
    const gfx::Bitmap before = canvas;
    invertCaret(dc, s);
    EXPECT_EQ(canvas.at(260, 15), 0x00000000u) << "white shows black";
    // The new red is 255 less the old blue and the new blue 255 less the old red: (10, 20, 200)
    // becomes (55, 235, 245). The same rule applied to that gives (10, 20, 200) again.
    EXPECT_EQ(canvas.at(261, 10), gfx::rgb(255 - 200, 255 - 20, 255 - 10));
    EXPECT_EQ(canvas.at(261, 21), gfx::rgb(55, 235, 245));
    for (const auto& [x, y] :
         {std::pair{259, 15}, std::pair{262, 15}, std::pair{260, 9}, std::pair{260, 22}}) {
        EXPECT_EQ(canvas.at(x, y), before.at(x, y)) << "outside the block at " << x << ", " << y;
    }
    invertCaret(dc, s);
    EXPECT_TRUE(samePixels(canvas, before));
}

TEST(EditText, TheInputMethodComposesWhereTheNextCharacterGoes) {
    AnalysisViewState s = withText("ab", 2);
    s.caretPixel = 14;
    EXPECT_EQ(caretPoint(s), (gfx::Point{255 + 3 + 14, 7 + 3}));
}

// The box (255, 7, 511, 25): the caret's x stays within 258 ... 509, so the
// text before the caret shows 251 pixels of it.
TEST(EditText, TheTextScrollsSoThatTheCaretStaysInTheBox) {
    const std::string text(100, 'x'); // 600 pixels
    struct Step {
        const char* what;
        int caret;
        int origin; // textOrigin.x after the step
    };
    // One state serves all steps, since the scroll after a step depends on the one before: caret
    // 70 moves nothing only because 349 pixels are already scrolled off, which puts it at 420 -
    // 349 = 71.
    AnalysisViewState s = withText(text, 0);
    // At 41 the caret stands at 246 pixels, within the 251 shown; at 42 it stands at 252, so the
    // text moves left by one.
    for (const Step& step :
         {Step{"at the start nothing scrolls", 0, 3}, Step{"within the box nothing scrolls", 41, 3},
          Step{"past the box's edge the caret stands at it", 42, 3 - 1},
          Step{"at the end", 100, 3 - (600 - 251)},
          Step{"back within the shown part nothing moves", 70, 3 - 349},
          Step{"left of the shown part it shows at the left", 20, 3 - 120},
          Step{"and at the start again", 0, 3}}) {
        s.caretIndex = step.caret;
        measureCaret(s, sixPixelsEach);
        // caretPixel is measured from the text's start and does not change with scrolling; only
        // textOrigin does.
        EXPECT_EQ(s.caretPixel, 6 * step.caret) << step.what;
        EXPECT_EQ(s.textOrigin.x, step.origin) << step.what;
        const int x = caretPoint(s).x;
        EXPECT_TRUE(x >= 258 && x <= 509) << step.what << ": the caret at x " << x;
    }
}

TEST(EditText, AShortenedTextScrollsBackAsFarAsItsEnd) {
    AnalysisViewState s = withText(std::string(100, 'x'), 100);
    measureCaret(s, sixPixelsEach);
    ASSERT_EQ(s.textOrigin.x, 3 - 349);
    s.searchText.resize(60); // 360 pixels, the caret at the end
    s.caretIndex = 60;
    measureCaret(s, sixPixelsEach);
    // The old scroll of 349 would still show the caret, at 360 - 349 = 11, but would leave the
    // rest of the box blank. So the scroll drops to 109.
    EXPECT_EQ(s.textOrigin.x, 3 - (360 - 251)) << "the text's end at the box's right";
    s.searchText.resize(10);
    s.caretIndex = 5;
    measureCaret(s, sixPixelsEach);
    EXPECT_EQ(s.textOrigin.x, 3) << "a text that fits is not scrolled";
}

TEST(EditText, AClickInAScrolledTextGoesToTheCharacterUnderThePointer) {
    AnalysisViewState s = withText(std::string(100, 'x'), 100);
    // Has to come before the click, as it sets the scroll that the click is reckoned from.
    measureCaret(s, sixPixelsEach); // 349 pixels scrolled off
    placeCaretAt(s, 3 + 20, sixPixelsEach);
    // The click is where one at dx 23 + 349 = 372 is in the text unscrolled:
    // after the 62nd character.
    EXPECT_EQ(s.caretIndex, 62);
    EXPECT_EQ(s.textOrigin.x, 3 - 349) << "the caret is in sight: nothing scrolls";
    // The caret shows at x 281, 23 pixels right of the unscrolled text's start at 258.
    EXPECT_EQ(caretPoint(s).x, 255 + 3 - 349 + 372);
}

} // namespace
} // namespace qelvon::testing
