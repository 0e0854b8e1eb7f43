// The search edit box in the window on the headless backend: input-method
// text and the clipboard at the caret, the editing keys with what they
// redraw, clicks, the caret's blink on the window's timer, and where the
// input method is told to compose.
#include "analysis_window/edit_box.h"
#include "tests/analysis_window/painter_calls.h"
#include "tests/analysis_window/window_fixture.h"

namespace qelvon::testing {
namespace {

// Tests the search edit box inside the window on the headless backend. A test hands run a list of
// steps, and each step starts once the input of the one before was handled; so one step sends
// input and the next checks the state, the recorded drawing calls or the pixels. Text is committed
// in UTF-8 but kept in the state as CP932, and caret indexes count its bytes. The tests move the
// clock themselves, which lets them place the caret's blinks to the millisecond.
constexpr char kKanji[] = "\x8a\xbf"; // 漢
constexpr char kCat[] = "\x94\x4c";   // 猫
constexpr char kCatUtf8[] = "\xe7\x8c\xab";
// Where the box's text starts. The caret block begins one pixel further left, at 257 plus the
// caret's pixel.
constexpr gfx::Point kTextAt{258, 10};

class EditBoxInWindow : public AnalysisWindowTest {
protected:
    // Runs the window on a small file with the steps, each after the input
    // of the one before was handled, and closes it at the end.
    void run(std::vector<std::function<void()>> steps) { runSteps("a b\nb\n", std::move(steps)); }

    // A key and the text and caret it leaves.
    struct KeyStep {
        unsigned key;
        std::string text;
        int caret;
        // Runs after the text and caret checks and before the next key of the list is sent.
        std::function<void()> alsoCheck = {};
    };
    // Steps that press each key in turn, after `first`, and check what it
    // left.
    std::vector<std::function<void()>> pressing(std::function<void()> first,
                                                const std::vector<KeyStep>& keys) {
        std::vector<std::function<void()>> steps{std::move(first)};
        for (const KeyStep& k : keys) {
            // The key goes at the end of the step before it, so that its check runs a step later,
            // when the key was handled. Two keys give three steps: first and key 1, check 1 and
            // key 2, check 2. The key is captured by copy because the steps run after this method
            // has returned and the list may be gone.
            steps.back() = [&, before = steps.back(), k] {
                before();
                key(k.key);
            };
            steps.push_back([&, k] {
                EXPECT_EQ(state().searchText, k.text) << "after key " << k.key;
                EXPECT_EQ(state().caretIndex, k.caret) << "after key " << k.key;
                if (k.alsoCheck) {
                    k.alsoCheck();
                }
            });
        }
        return steps;
    }

    // Resting the pointer here brings up the search view. Without it a commit still changes the
    // text, but the box is not drawn.
    void toSearchView() { ui::headless::moveMouse(dialog(), 170, 55); }
    void key(unsigned code) {
        // The clock moves on first, so that two keys sent in one step don't fall on the same
        // millisecond.
        ui::headless::advanceClock(100);
        ui::headless::pressKey(dialog(), code);
    }
    void commit(const std::string& utf8) { ui::headless::commitText(dialog(), utf8); }

    int width(const std::string& text) const {
        // One pixel is enough, as the bitmap is only there to measure text in the font of the
        // window's theme.
        gfx::Bitmap scratch(1, 1);
        gfx::DeviceContext dc(scratch);
        dc.selectFont(theme_.mainFont);
        return dc.textExtent(text).cx;
    }

    // The x columns of the caret block drawn (SetPixel calls), in order of
    // first appearance.
    std::vector<int> caretColumns() const {
        std::vector<int> columns;
        for (const gfx::DrawCall& c : only(calls_, Op::SetPixel)) {
            // The block is set pixel by pixel, so a column comes up many times in the calls and is
            // kept once.
            if (std::find(columns.begin(), columns.end(), c.to.x) == columns.end()) {
                columns.push_back(c.to.x);
            }
        }
        return columns;
    }

    // The edit box's text as the last redraw wrote it.
    std::vector<Text> boxTexts() const {
        std::vector<Text> texts;
        for (const Text& t : textsOf(calls_)) {
            // The place alone picks the box's text; what it says is left for the test to check.
            if (t.x == kTextAt.x && t.y == kTextAt.y) {
                texts.push_back(t);
            }
        }
        return texts;
    }

    std::vector<gfx::ColorRef> caretBlock() const {
        std::vector<gfx::ColorRef> block;
        const gfx::Bitmap& pixels = ui::headless::pixels(dialog());
        // The colours are copied column by column from the top: entries 0 to 11 are the left
        // column and 12 to 23 the right one. Being a copy, a block taken earlier can be compared
        // with the pixels after a blink.
        const int left = 257 + state().caretPixel;
        for (int x = left; x < left + 2; ++x) {
            for (int y = 10; y < 22; ++y) {
                block.push_back(pixels.at(x, y));
            }
        }
        return block;
    }

    // The window's own state and not a copy, so a check reads what the steps so far have left.
    AnalysisViewState& state() const { return window_->viewState(); }
};

TEST_F(EditBoxInWindow, BackspaceAtTheStartAndDeleteAtTheEndDrawNothing) {
    run({[&] { toSearchView(); },
         [&] {
             // Recording begins after the step that brought up the search view, so that the view's
             // own drawing is not counted.
             record();
             key(ui::VK_BACK);
         },
         [&] {
             EXPECT_TRUE(calls_.empty());
             commit("ab");
         },
         [&] {
             ASSERT_EQ(state().caretIndex, 2);
             record();
             // Both keys fit in one step, since neither may change or draw anything with the caret
             // at the end.
             key(ui::VK_DELETE);
             key(ui::VK_RIGHT);
         },
         [&] {
             EXPECT_TRUE(calls_.empty());
             EXPECT_EQ(state().searchText, "ab");
         }});
}

TEST_F(EditBoxInWindow, KanjiAndALetterAreSteppedAndDeletedByWholeCharacters) {
    const std::string text = std::string(kKanji) + "a";
    std::vector<std::function<void()>> steps{
        [&] { toSearchView(); },
        [&] {
            // The literal is split because a hex escape takes in every hex digit that follows, and
            // the letter a is one.
            commit("\xe6\xbc\xa2"
                   "a");
        }, // 漢a
        [&] {
            EXPECT_EQ(state().searchText, text);
            EXPECT_EQ(state().caretIndex, 3);
            // A new recording keeps the drawing of the commit out of the caret columns checked for
            // this key.
            record();
            key(ui::VK_LEFT);
        },
        [&] {
            EXPECT_EQ(state().caretIndex, 2);
            // The box drawn afresh with its text,
            // then the caret after 漢.
            EXPECT_EQ(boxTexts(),
                      (std::vector<Text>{{258, 10, text, gfx::HorizontalAlign::Left, -12}}));
            // The caret stands after 漢, so its block is moved right by the measured width of that
            // character and is two pixels wide.
            const int x = 257 + width(kKanji);
            EXPECT_EQ(caretColumns(), (std::vector<int>{x, x + 1}));
            record();
        }};
    const auto caretAtTheStart = [&] { EXPECT_EQ(caretColumns(), (std::vector<int>{257, 258})); };
    // Only the first key checks the caret's columns: the recording is not begun anew between these
    // keys, so the columns of later ones would be added to it. The first step is empty and just
    // carries the first key.
    for (auto& step : pressing([] {}, {{ui::VK_LEFT, text, 0, caretAtTheStart},
                                       {ui::VK_RIGHT, text, 2},
                                       {ui::VK_RIGHT, text, 3},
                                       {ui::VK_BACK, kKanji, 2},
                                       {ui::VK_BACK, "", 0}})) {
        steps.push_back(std::move(step));
    }
    // With the text deleted, the pixel position must have gone back to 0 together with the index.
    steps.push_back([&] { EXPECT_EQ(state().caretPixel, 0); });
    run(std::move(steps));
}

TEST_F(EditBoxInWindow, ALetterAfterKatakanaMeIsOneCharacterToLeftAndBackspace) {
    const std::string meA = "\x83\x81"
                            "A"; // メA: 0x81 0x41 would pass for a pair
    run(pressing(
        [&] {
            toSearchView();
            commit("\xe3\x83\xa1"
                   "A");
        },
        {{ui::VK_LEFT, meA, 2}, {ui::VK_RIGHT, meA, 3}, {ui::VK_BACK, "\x83\x81", 2}}));
}

TEST_F(EditBoxInWindow, AClickPutsTheCaretAtTheNearestBoundary) {
    // Three characters of 6 pixels each in the window's own font.
    ASSERT_EQ(width("x"), 6);
    ASSERT_EQ(width("xxx"), 18);
    struct Click {
        int dx;
        int caret;
    };
    std::vector<std::function<void()>> steps{[&] { toSearchView(); }, [&] { commit("xxx"); }};
    // The pairs sit on both sides of the middles 3, 9 and 15: dx 3 still goes to 0 and dx 4 to 1.
    // The last, 60, is far past the text and gives its end.
    for (const Click c : {Click{1, 0}, Click{3, 0}, Click{4, 1}, Click{9, 1}, Click{10, 2},
                          Click{15, 2}, Click{16, 3}, Click{60, 3}}) {
        // The click is captured by copy, as the loop is over when the step runs.
        steps.push_back([&, c] { ui::headless::click(dialog(), 255 + c.dx, 16); });
        steps.push_back([&, c] {
            EXPECT_EQ(state().caretIndex, c.caret) << "dx " << c.dx;
            EXPECT_EQ(state().caretPixel, 6 * c.caret) << "dx " << c.dx;
        });
    }
    run(std::move(steps));
}

TEST_F(EditBoxInWindow, ACommitMidTextLeavesTheCaretAfterIt) {
    run({[&] { toSearchView(); },
         [&] {
             commit("ab");
             // The commit leaves the caret at 2 and the key takes it to 1, between the two
             // letters.
             key(ui::VK_LEFT);
         },
         [&] { commit(kCatUtf8); },
         [&] {
             EXPECT_EQ(state().searchText, std::string("a") + kCat + "b");
             EXPECT_EQ(state().caretIndex, 3);
             // The pixel is the width of the text before the caret, measured as one string.
             EXPECT_EQ(state().caretPixel, width(std::string("a") + kCat));
             // The input method composes the next character just there.
             EXPECT_EQ(ui::compositionPoint(dialog()), (gfx::Point{258 + state().caretPixel, 10}));
             // The area given to the input method is one pixel wide and has the height of the
             // caret block, y 10 to 21.
             EXPECT_EQ(ui::headless::textInputArea(),
                       (gfx::Rect{258 + state().caretPixel, 10, 259 + state().caretPixel, 22}));
         }});
}

// The standard view has no edit box: text input is off there, so that S,
// N and 5 are commands, not the start of a composition.
TEST_F(EditBoxInWindow, TextInputIsOnExactlyWhileTheSearchViewShowsTheBox) {
    run({[&] {
             EXPECT_FALSE(ui::headless::textInputArea()) << "off as the window opens";
             commit(kCatUtf8); // what an input method might still commit
         },
         [&] {
             EXPECT_EQ(state().searchText, "") << "nothing goes into the hidden box";
             toSearchView();
         },
         [&] {
             EXPECT_EQ(ui::headless::textInputArea(), (gfx::Rect{258, 10, 259, 22}))
                 << "on, composing at the caret";
             commit(kCatUtf8);
         },
         [&] {
             EXPECT_EQ(state().searchText, kCat);
             key(ui::VK_TAB);
         },
         [&] {
             EXPECT_EQ(state().viewMode, kStandardView);
             EXPECT_FALSE(ui::headless::textInputArea()) << "off again in the standard view";
             key(ui::VK_TAB);
         },
         [&] {
             EXPECT_EQ(ui::headless::textInputArea(),
                       (gfx::Rect{258 + state().caretPixel, 10, 259 + state().caretPixel, 22}))
                 << "on again, at the caret after the text";
         }});
}

// The caret block as the blink leaves it from `before`.
std::vector<gfx::ColorRef> blinked(const std::vector<gfx::ColorRef>& before) {
    std::vector<gfx::ColorRef> after;
    for (const gfx::ColorRef c : before) {
        // Red and blue change places and all three are taken from 255: (10, 20, 200) becomes (55,
        // 235, 245), and white becomes black. Applied twice it gives the first colour again.
        after.push_back(gfx::rgb(255 - gfx::blueOf(c), 255 - gfx::greenOf(c), 255 - gfx::redOf(c)));
    }
    return after;
}

TEST_F(EditBoxInWindow, TheCaretBlinksEvery777MillisecondsOfQuietAndStopsWhileThePointerMoves) {
    run({[&] { toSearchView(); }, [&] { commit(kCatUtf8); },
         [&] {
             ui::headless::runFor(1000); // the caret's first redraw and blinks settle
             // A message restarts the window's timer: a tick is due 777 ms on.
             ui::headless::moveMouse(dialog(), 400, 300);
             ui::headless::runUntilIdle();
             const std::vector<gfx::ColorRef> first = caretBlock();
             // The window has ticked before this point, so the checks count from here and not from
             // zero.
             const std::uint32_t ticks = window_->timerTicks();
             // One millisecond short of the tick, so that this and the single millisecond after it
             // pin the interval to exactly 777.
             ui::headless::runFor(776);
             EXPECT_EQ(window_->timerTicks(), ticks) << "not before 777 ms";
             EXPECT_EQ(caretBlock(), first);
             ui::headless::runFor(1);
             EXPECT_EQ(window_->timerTicks(), ticks + 1);
             const std::vector<gfx::ColorRef> second = caretBlock();
             EXPECT_EQ(second, blinked(first));
             // Right of 猫 the box is white: the caret shows black there.
             const std::vector<gfx::ColorRef>& on = first[12] == 0 ? first : second;
             EXPECT_EQ(std::vector<gfx::ColorRef>(on.begin() + 12, on.end()),
                       std::vector<gfx::ColorRef>(12, 0));
             ui::headless::runFor(777);
             EXPECT_EQ(caretBlock(), first) << "and back";
             ui::headless::runFor(777);
             EXPECT_EQ(caretBlock(), second);
             // The pointer moving over the window, a move every 100 ms for 3 s.
             for (int i = 0; i < 30; ++i) {
                 // The x goes back and forth between 400 and 401 so that each call really moves
                 // the pointer. With 100 ms between moves, the 777 ms of quiet never come about.
                 ui::headless::moveMouse(dialog(), 400 + i % 2, 300);
                 ui::headless::runFor(100);
             }
             // The three are the tick at 777 ms and the two after it; the 3 seconds of moving
             // added none.
             EXPECT_EQ(window_->timerTicks(), ticks + 3) << "no tick while the pointer moves";
             EXPECT_EQ(caretBlock(), second) << "the caret stays as it was";
             // The last move is 100 ms back, so this reaches 877 ms of quiet: past one tick and
             // short of a second at 1554.
             ui::headless::runFor(777);
             EXPECT_EQ(window_->timerTicks(), ticks + 4) << "once the pointer rests";
             EXPECT_EQ(caretBlock(), first);
         }});
}

TEST_F(EditBoxInWindow, TheCaretsPixelRuleAppliedTwiceGivesThePixelsBack) {
    std::vector<gfx::ColorRef> before;
    run({[&] { toSearchView(); }, [&] { commit("ab"); },
         [&] {
             // Lets the redraws after the commit finish, so that none paints over the colours laid
             // next.
             ui::headless::runFor(2000);
             // A coloured background under the caret, as a test can lay it.
             ui::WindowDC dc = ui::getDC(dialog());
             const int left = 257 + state().caretPixel;
             for (int x = left; x < left + 2; ++x) {
                 for (int y = 10; y < 22; ++y) {
                     // Red runs from 100 to 210 down the rows and green is 100 or 101 by column,
                     // so all 24 pixels differ and a mix-up of places or channels would show.
                     dc->setPixel(x, y, gfx::rgb(10 * y, 100 + x - left, 200));
                 }
             }
             before = caretBlock();
             ui::headless::runFor(777);
             EXPECT_EQ(caretBlock(), blinked(before));
             ui::headless::runFor(777);
             EXPECT_EQ(caretBlock(), before);
         }});
}

TEST_F(EditBoxInWindow, CharactersWithoutACp932CodeAreLeftOutAndTheTitleSaysSo) {
    const std::string title = "\xe8\x8c\xb6\xe7\xad\x8c"
                              "v2.3 - MorphologicalAnalysis - ";                   // 茶筌
    run({[&] { toSearchView(); }, [&] { commit("\xe7\x8c\xab\xf0\x9f\x98\xba"); }, // 猫😺
         [&] {
             // The cat face U+1F63A has no CP932 code. It is dropped by itself, and 猫 from the
             // same commit is kept.
             EXPECT_EQ(state().searchText, kCat) << "no broken bytes, no '?'";
             EXPECT_EQ(state().caretIndex, 2);
             EXPECT_EQ(ui::windowTitleUtf8(dialog()),
                       title + "Shift_JIS\xe3\x81\xab\xe3\x81\xaa\xe3\x81\x84\xe6\x96\x87\xe5\xad"
                               "\x97\xe3\x81\xaf\xe5\x85\xa5\xe5\x8a\x9b\xe3\x81\xa7\xe3\x81\x8d"
                               "\xe3\x81\xbe\xe3\x81\x9b\xe3\x82\x93: U+1F63A");
             key(ui::VK_BACK);
         },
         [&] {
             // Searching backwards from position 0 can only match there, so this checks that the
             // title begins as usual.
             EXPECT_EQ(ui::windowTitleUtf8(dialog()).rfind(title, 0), 0u);
             EXPECT_EQ(ui::windowTitleUtf8(dialog()).find("U+"), std::string::npos)
                 << "the next change of the text ends the notice";
         }});
}

TEST_F(EditBoxInWindow, AResultLongerThan1023BytesIsCutAtACharacterBoundary) {
    std::string kanji;
    // 600 characters make 1200 bytes, more than one commit can bring in.
    for (int i = 0; i < 600; ++i) {
        kanji += "\xe6\xbc\xa2"; // 漢, two bytes in CP932
    }
    run({[&] { toSearchView(); }, [&] { commit(kanji); },
         [&] {
             // The limit of 1023 is odd and each 漢 takes two bytes, so a cut right at it would
             // leave half a character; 511 of them make 1022.
             ASSERT_EQ(state().searchText.size(), 1022u) << "511 whole characters";
             for (std::size_t i = 0; i < state().searchText.size(); i += 2) {
                 ASSERT_EQ(state().searchText.substr(i, 2), kKanji) << "at " << i;
             }
             EXPECT_EQ(state().caretIndex, 1022);
             // The letter shifts the pairs by one byte, and now 1 + 2 * 511 fills the 1023
             // exactly.
             commit("a" + kanji);
         },
         [&] {
             // The limit holds for each commit and not for the text as a whole, which grows to
             // 2045 bytes.
             EXPECT_EQ(state().searchText.size(), 1022u + 1023u) << "a and 511 kanji";
             EXPECT_EQ(state().searchText.substr(1022, 1), "a");
             EXPECT_EQ(state().searchText.substr(2043), kKanji);
         }});
}

TEST_F(EditBoxInWindow, CtrlVPastesTheClipboardAtTheCaretAndVAloneDoesNothing) {
    run({[&] { toSearchView(); },
         [&] {
             commit("ab");
             // Puts the caret between the two letters, so that the paste has text on both sides.
             key(ui::VK_LEFT);
         },
         [&] {
             ui::headless::setClipboardText("\xe7\x8c\xab\r\n"); // 猫 and a line end
             // Typed in one go: the V comes a few milliseconds after Ctrl.
             ui::headless::advanceClock(200);
             // Ctrl is let go only after the V, so it is still down when the V arrives.
             ui::headless::pressKey(dialog(), ui::VK_CONTROL);
             ui::headless::advanceClock(5);
             ui::headless::pressKey(dialog(), 'V');
             ui::headless::releaseKey(dialog(), 'V');
             ui::headless::releaseKey(dialog(), ui::VK_CONTROL);
         },
         [&] {
             // The line end from the clipboard is not in the text: only 猫 went in between the
             // letters.
             EXPECT_EQ(state().searchText, std::string("a") + kCat + "b");
             EXPECT_EQ(state().caretIndex, 3);
             // Ctrl is up by now, so the same key pastes nothing although the clipboard still
             // holds 猫.
             key('V');
         },
         [&] { EXPECT_EQ(state().searchText, std::string("a") + kCat + "b"); }});
}

// Anthy writes 、 for a typed comma; a list copied from a file has a term
// per line. Both separate terms as ',' does, and the box shows the lines'
// breaks as commas.
TEST_F(EditBoxInWindow, TheInputMethodsCommaAndALineBreakSeparateTerms) {
    auto hits = [&] {
        std::vector<std::int32_t> numbers;
        for (const SearchHit& hit : window_->search().hitList) {
            numbers.push_back(hit.sentenceNumber);
        }
        return numbers;
    };
    runSteps("a b\nb\nc\n", {[&] { toSearchView(); },
                             [&] {
                                 commit("a\xe3\x80\x81"
                                        "c");
                             }, // a、c
                             [&] {
                                 ASSERT_EQ(state().searchText, "a\x81\x41"
                                                               "c");
                                 key(ui::VK_RETURN);
                             },
                             [&] {
                                 EXPECT_EQ(hits(), (std::vector<std::int32_t>{1, 3}));
                                 state().searchText.clear();
                                 state().caretIndex = 0;
                                 ui::headless::setClipboardText("\r\na\r\n\r\nc\r\n");
                                 ui::headless::advanceClock(200);
                                 ui::headless::pressKey(dialog(), ui::VK_CONTROL);
                                 ui::headless::pressKey(dialog(), 'V');
                                 ui::headless::releaseKey(dialog(), 'V');
                                 ui::headless::releaseKey(dialog(), ui::VK_CONTROL);
                             },
                             [&] {
                                 EXPECT_EQ(state().searchText, "a,c")
                                     << "a comma for the blank line too, none at the ends";
                                 key(ui::VK_RETURN);
                             },
                             [&] {
                                 EXPECT_EQ(hits(), (std::vector<std::int32_t>{1, 3}));
                             }});
}

TEST_F(EditBoxInWindow, EnterListsTheHitsOfTheTypedText) {
    constexpr char kFooter[] = "\x8c\x9f\x8d\xf5\x8c\x8b\x89\xca:    2 "; // 検索結果:    2
    run({[&] { toSearchView(); }, [&] { commit("b"); },
         [&] {
             record();
             key(ui::VK_RETURN);
         },
         [&] {
             // The file has b in both of its lines, once in each.
             EXPECT_EQ(window_->search().hitCount, 2);
             bool footer = false;
             for (const Text& t : textsOf(calls_)) {
                 // Once found, the footer stays found, whatever texts were drawn after it.
                 footer = footer || (t.text == kFooter && t.x == 169 && t.y == 134);
             }
             EXPECT_TRUE(footer) << "two rows, the count 28 pixels below the last";
         }});
}

// A sentence far wider than the box pasted, a click at the box's start,
// Delete: nothing of the text is drawn outside the box (it was drawn again,
// shifted, over the button and on to the window's edge), the caret stays
// in the box, and the input method composes at the caret.
TEST_F(EditBoxInWindow, ALongPastedTextStaysInTheBoxWithTheCaretAndTheInputMethod) {
    // 吾輩は猫である。名前はまだ無い。どこで生れたかとんと見当がつかぬ。, twice
    const std::string sentence =
        "\xe5\x90\xbe\xe8\xbc\xa9\xe3\x81\xaf\xe7\x8c\xab\xe3\x81\xa7\xe3\x81\x82\xe3\x82\x8b"
        "\xe3\x80\x82\xe5\x90\x8d\xe5\x89\x8d\xe3\x81\xaf\xe3\x81\xbe\xe3\x81\xa0\xe7\x84\xa1"
        "\xe3\x81\x84\xe3\x80\x82\xe3\x81\xa9\xe3\x81\x93\xe3\x81\xa7\xe7\x94\x9f\xe3\x82\x8c"
        "\xe3\x81\x9f\xe3\x81\x8b\xe3\x81\xa8\xe3\x82\x93\xe3\x81\xa8\xe8\xa6\x8b\xe5\xbd\x93"
        "\xe3\x81\x8c\xe3\x81\xa4\xe3\x81\x8b\xe3\x81\xac\xe3\x80\x82";
    gfx::Bitmap empty;
    // Everything right of the box's outlines and above the toggles.
    auto expectNothingRightOfTheBox = [&](const char* when) {
        const gfx::Bitmap& now = ui::headless::pixels(dialog());
        for (int y = 0; y < 31; ++y) {
            for (int x = 514; x < now.width(); ++x) {
                ASSERT_EQ(now.at(x, y), empty.at(x, y)) << when << " at " << x << "," << y;
            }
        }
    };
    auto expectCaretInTheBox = [&](const char* when) {
        const gfx::Point caret = caretPoint(state());
        EXPECT_TRUE(caret.x >= 258 && caret.x <= 509) << when << ": the caret at x " << caret.x;
        EXPECT_EQ(ui::compositionPoint(dialog()), caret) << when;
    };
    run({[&] { toSearchView(); },
         [&] {
             ui::headless::runFor(1000);
             empty = ui::headless::pixels(dialog());
             commit(sentence + sentence);
         },
         [&] {
             ASSERT_GT(width(state().searchText), 600);
             expectNothingRightOfTheBox("after the paste");
             expectCaretInTheBox("after the paste");
             EXPECT_LT(state().textOrigin.x, 0) << "scrolled to the caret at the end";
             ui::headless::click(dialog(), 259, 16);
         },
         [&] {
             expectCaretInTheBox("after the click");
             key(ui::VK_DELETE);
         },
         [&] {
             ui::headless::runFor(1000); // blinks too
             expectNothingRightOfTheBox("after Delete");
             expectCaretInTheBox("after Delete");
             for (int i = 0; i < 60; ++i) {
                 key(ui::VK_LEFT);
             }
         },
         [&] {
             expectCaretInTheBox("after 60 steps left");
             key(ui::VK_BACK);
         },
         [&] { expectNothingRightOfTheBox("after Backspace"); }});
}

} // namespace
} // namespace qelvon::testing
