// The analysis window's input on the headless backend: hovering over the
// tabs, the sort bar and the search view's controls, the wheel in each
// pane, and the keys with their guard.
#include "analysis/corpus/term_sort.h"
#include "tests/analysis_window/painter_calls.h"
#include "tests/analysis_window/window_fixture.h"

namespace qelvon::testing {
namespace {

// Drives the dialog through queued steps. Input given in a step is delivered once the step has
// returned, so the next one checks what came of it in the view state, the recorded draw calls, the
// corpus or the clipboard. Assignments to state() act at once, and tests use them to plant a value
// the handler must replace or leave alone. The run helper puts one small file behind the steps and
// ends with Esc, so a test body returns only after its window has closed.
constexpr char kSortingText[] = "\x8d\x80\x96\xda\x82\xf0\x83\x5c\x81\x5b\x83\x67\x82\xb5\x82\xc4"
                                "\x82\xa2\x82\xdc\x82\xb7..."; // 項目をソートしています...

// Five sentences; 形態 holds b 3, a 2, c 1, d 1, e 1 after the build.
const char kFile[] = "b a\nb c\nd\nb a\ne\n";

class Input : public AnalysisWindowTest {
protected:
    // Runs the window on kFile with the given steps, each after the input
    // of the one before was handled, and closes it at the end.
    void run(std::vector<std::function<void()>> steps) { runSteps(kFile, std::move(steps)); }

    // Terms in list order without their counts, because the tests compare the order: b, a, e, d, c
    // after the build.
    std::vector<std::string> formTerms() const {
        std::vector<std::string> terms;
        for (const TermEntry& e : window_->corpus().formList.entries) {
            terms.push_back(e.term);
        }
        return terms;
    }

    // The sort bar hangs on the bottom edge, from 18 to 4 pixels above it, so height() - 10 hits
    // it at whatever size the dialog has.
    int height() const { return ui::getClientRect(dialog()).height(); }
    void move(int x, int y) { ui::headless::moveMouse(dialog(), x, y); }
    void wheel(int delta) { ui::headless::turnWheel(dialog(), delta); }
    // A gap of 100 ticks is the least the key guard lets through, so a key given this way is not
    // swallowed by the one before it.
    void key(unsigned code) {
        ui::headless::advanceClock(100);
        ui::headless::pressKey(dialog(), code);
    }
};

TEST_F(Input, HoveringOverATabSelectsItAndRepaints) {
    run({[&] { move(40, 55); },
         [&] {
             EXPECT_EQ(state().listTab, kPosListTab);
             EXPECT_EQ(state().paintScope, kPaintLeftPane);
             EXPECT_EQ(state().drawnListTab, kPosListTab) << "the repaint drew the strip";
             record();
             move(45, 56); // on within the same tab
         },
         [&] {
             EXPECT_TRUE(calls_.empty()) << "no repaint";
             move(170, 55); // the view tab 検索
         },
         [&] {
             EXPECT_EQ(state().viewMode, kSearchView);
             EXPECT_TRUE(state().caretBlink);
             EXPECT_EQ(state().paintScope, kPaintRightPane);
             move(140, 55);
         },
         [&] {
             EXPECT_EQ(state().viewMode, kStandardView);
             EXPECT_FALSE(state().caretBlink);
         }});
}

// x 32 parts the two list tabs and belongs to neither. It is tried with 形態 chosen and again with
// 品詞 chosen, because a hit on the tab already chosen would go unnoticed.
TEST_F(Input, APointOnATabsEdgeSelectsNeitherTab) {
    run({[&] { move(32, 55); },
         [&] {
             EXPECT_EQ(state().listTab, kFormListTab);
             move(40, 55);
         },
         [&] {
             EXPECT_EQ(state().listTab, kPosListTab);
             move(32, 56); // between 形態 and 品詞
         },
         [&] {
             EXPECT_EQ(state().listTab, kPosListTab);
             move(10, 48); // on the tabs' top edge
         },
         [&] {
             EXPECT_EQ(state().listTab, kPosListTab);
             move(10, 64); // on their bottom edge
         },
         [&] { EXPECT_EQ(state().listTab, kPosListTab); }});
}

TEST_F(Input, TheSamePointTwiceIsHandledOnce) {
    run({[&] { move(300, 200); },
         [&] {
             EXPECT_EQ(state().pointerPane, kPaintRightPane);
             // A wrong pane is planted: were the second move to the same point handled, the pane
             // would go back to the right one, as it does one pixel further on.
             state().pointerPane = kPaintLeftPane;
             move(300, 200);
         },
         [&] {
             EXPECT_EQ(state().pointerPane, kPaintLeftPane) << "the same lParam does nothing";
             move(301, 200);
         },
         [&] { EXPECT_EQ(state().pointerPane, kPaintRightPane); }});
}

// The pointer's x is its low word taken unsigned: dragged out to the left
// of the window, it is far to the right, over the right pane and no tab.
TEST_F(Input, APointerLeftOfTheWindowIsFarToItsRight) {
    run({[&] { move(40, 55); },
         [&] {
             EXPECT_EQ(state().pointerPane, kPaintLeftPane);
             // The low word of -2 is 65534. y stays level with the tabs, so x alone decides that
             // none of them is chosen.
             move(-2, 55);
         },
         [&] {
             EXPECT_EQ(state().pointerPane, kPaintRightPane);
             EXPECT_EQ(state().listTab, kPosListTab);
             EXPECT_EQ(state().viewMode, kStandardView);
         }});
}

TEST_F(Input, TheSortBarsHalvesSortByTermAndByCount) {
    run({[&] {
             // The build leaves terms of equal count in descending order, e, d, c. The sort by
             // count further down gives c, d, e, so the two can be told apart.
             EXPECT_EQ(formTerms(), (std::vector<std::string>{"b", "a", "e", "d", "c"}));
             // Positions other than 0 in all three lists show that a sort scrolls each of them to
             // the top, not just the one on view.
             state().listScroll = {2, 1, 1};
             record();
             move(30, height() - 10); // the left half
         },
         [&] {
             // The overlay is drawn before the full repaint, so its clearing fill comes first; its
             // text is looked for in the whole recording because the repaint adds texts of its
             // own.
             ASSERT_FALSE(calls_.empty());
             EXPECT_EQ(calls_[0].op, Op::FillRect) << "the overlay clears first";
             bool overlay = false;
             for (const Text& t : textsOf(calls_)) {
                 overlay = overlay || t.text == kSortingText;
             }
             EXPECT_TRUE(overlay);
             EXPECT_EQ(formTerms(), (std::vector<std::string>{"a", "b", "c", "d", "e"}));
             EXPECT_EQ(state().listScroll, (std::array<std::int32_t, 3>{0, 0, 0}));
             EXPECT_EQ(state().appliedSort, kByTerm);
             EXPECT_EQ(state().paintScope, kPaintRightPane) << "the full repaint ran";
             record();
             move(31, height() - 10); // within the same half
         },
         [&] {
             EXPECT_TRUE(calls_.empty()) << "nothing more";
             move(100, height() - 10); // the right half
         },
         [&] {
             // Starting from a, b, c, d, e, only b with 3 passes a with 2; the terms found once
             // stay as they were.
             EXPECT_EQ(formTerms(), (std::vector<std::string>{"b", "a", "c", "d", "e"}))
                 << "by count again; equal counts keep the term order";
             EXPECT_EQ(state().appliedSort, kByCount);
         }});
}

// The bar's right edge is x 122, and 122 / 2 = 61 is still the term half. The window opens sorted
// by count, so the first move has to change something.
TEST_F(Input, TheSortBarsHalvesMeetAtHalfItsRightEdge) {
    run({[&] { move(61, height() - 10); },
         [&] {
             EXPECT_EQ(state().sortByTerm, kByTerm) << "x 61 is the left half";
             move(62, height() - 10);
         },
         [&] { EXPECT_EQ(state().sortByTerm, kByCount); }});
}

TEST_F(Input, TheWheelOverTheLeftPaneScrollsTheListByThreeWithinItsTotal) {
    run({[&] {
             move(50, 200);
             wheel(-120);
         },
         [&] {
             EXPECT_EQ(state().listScroll[0], 3);
             wheel(120);
             wheel(120);
         },
         [&] {
             EXPECT_EQ(state().listScroll[0], 0) << "never below 0";
             for (int i = 0; i < 10; ++i) {
                 // Ten turns of -1 reach the end of the list although together they are far from
                 // one notch of 120: the sign gives the direction, and the size is not measured in
                 // notches.
                 wheel(-1);
             }
         },
         [&] {
             // The wheel stops at the total of 8 occurrences; the paint
             // brings it back to the 5 entries.
             EXPECT_EQ(state().listScroll[0], 5);
             // The move is delivered before the wheel, so the wheel already acts on 品詞: it asks
             // for 3, and the list is held at its 2 entries.
             move(40, 55);
             wheel(-120);
         },
         [&] {
             EXPECT_EQ(state().listScroll[1], 2) << "品詞 holds two entries (pos/sub and t)";
             EXPECT_EQ(state().listScroll[0], 5) << "each tab keeps its position";
         }});
}

TEST_F(Input, TheWheelOverTheStandardViewStepsTheSentenceWithinTheCorpus) {
    run({[&] {
             move(400, 200);
             // From sentence 1, where the window opens, one notch gives 2, and the eight after it
             // would give 10 but are held at 5, the last line of kFile.
             wheel(-120);
         },
         [&] {
             EXPECT_EQ(state().currentSentence, 2);
             for (int i = 0; i < 8; ++i) {
                 wheel(-120);
             }
         },
         [&] {
             EXPECT_EQ(state().currentSentence, 5) << "up to sentenceCount";
             for (int i = 0; i < 8; ++i) {
                 wheel(120);
             }
         },
         [&] {
             EXPECT_EQ(state().currentSentence, 1) << "0, raised to 1 by the paint";
             // A delta of 0 goes the way of a negative one, a sentence forward; the turns above 0
             // went back.
             wheel(0);
         },
         [&] { EXPECT_EQ(state().currentSentence, 2) << "no turn goes on"; }});
}

// The logo's repaint after F1 is no pane: the wheel stays with the pane
// under the pointer.
TEST_F(Input, AfterTheHelpPictureTheWheelStillActsOnThePaneUnderThePointer) {
    // F1 opens a modal box, so the step after it runs in the box's loop and sends Return to the
    // active window, which is the box and not the dialog.
    run({[&] { move(400, 200); }, [&] { ui::headless::pressKey(dialog(), ui::VK_F1); },
         [&] { ui::headless::pressKey(ui::activeWindow(), ui::VK_RETURN); }, // the box
         [&] {
             ASSERT_TRUE(eggShown_);
             wheel(-120);
         },
         [&] {
             EXPECT_EQ(state().listScroll[0], 0) << "the list stayed";
             EXPECT_EQ(state().currentSentence, 2);
         }});
}

TEST_F(Input, TheWheelOverTheSearchViewScrollsHitsOnlyWithASearchText) {
    run({[&] { move(170, 55); },
         [&] {
             ASSERT_EQ(state().viewMode, kSearchView);
             move(400, 200);
         },
         [&] {
             record();
             wheel(-120);
         },
         [&] {
             EXPECT_TRUE(calls_.empty()) << "an empty edit box: no repaint";
             EXPECT_EQ(state().hitScroll, 0);
             state().searchText = "b";
             key(ui::VK_RETURN);
         },
         [&] {
             // A hit is a sentence: b stands in the first, second and fourth. One notch of 3
             // therefore reaches the limit, and the next has nowhere to go.
             ASSERT_EQ(window_->search().hitCount, 3);
             wheel(-120);
         },
         [&] {
             EXPECT_EQ(state().hitScroll, 3);
             wheel(-120);
         },
         [&] {
             EXPECT_EQ(state().hitScroll, 3) << "no further than hitCount";
             key(ui::VK_RETURN);
         },
         [&] { EXPECT_EQ(state().hitScroll, 0) << "a search scrolls to the top"; }});
}

TEST_F(Input, KeysLessThan100TicksApartActOnce) {
    run({[&] { key('5'); },
         [&] {
             ASSERT_FALSE(state().showCounts);
             ui::headless::advanceClock(99);
             ui::headless::pressKey(dialog(), 'N');
         },
         [&] {
             EXPECT_FALSE(state().showCounts) << "N came 99 ticks after 5";
             // Tick 100 since 5, and N acts. The press swallowed at 99 has not restarted the
             // guard, or only one tick would have passed.
             ui::headless::advanceClock(1);
             ui::headless::pressKey(dialog(), 'N');
         },
         [&] {
             EXPECT_TRUE(state().showCounts);
             // A held key: a press every 30 ms for one second.
             ui::headless::advanceClock(1000);
             // With a guard of 100 and a press every 30, the presses at 0, 120, 240 and so on act,
             // 9 of the 34. Each is delivered before the clock moves, hence runUntilIdle inside
             // the loop.
             for (int i = 0; i < 34; ++i) {
                 ui::headless::pressKey(dialog(), 'S', i > 0);
                 ui::headless::runUntilIdle();
                 ui::headless::advanceClock(30);
             }
         },
         [&] {
             EXPECT_LE(spectraOpened_.size(), 10u) << "at most ten a second";
             // The lower bound catches a guard restarted by swallowed presses: the held key would
             // then act just once.
             EXPECT_GE(spectraOpened_.size(), 8u);
         }});
}

TEST_F(Input, AKeyWithoutAnActionStillCountsForTheGuard) {
    // Q changes nothing, but 5 comes 50 ticks after it and is swallowed, so showCounts keeps the
    // true it started with.
    run({[&] { key('Q'); },
         [&] {
             ui::headless::advanceClock(50);
             ui::headless::pressKey(dialog(), '5');
         },
         [&] { EXPECT_TRUE(state().showCounts); }});
}

TEST_F(Input, TabSwitchesTheViewAndTheCaretBlink) {
    run({[&] {
             move(50, 200);
             key(ui::VK_TAB);
         },
         [&] {
             EXPECT_EQ(state().viewMode, kSearchView);
             EXPECT_TRUE(state().caretBlink);
             EXPECT_EQ(state().drawnViewMode, kSearchView)
                 << "the strip is drawn with the left pane";
             key(ui::VK_TAB);
         },
         [&] {
             EXPECT_EQ(state().viewMode, kStandardView);
             EXPECT_FALSE(state().caretBlink);
         }});
}

TEST_F(Input, FiveShowsPercentagesAndNCountsWithAFullRepaint) {
    run({[&] {
             move(50, 200);
             record();
             key('5');
         },
         [&] {
             EXPECT_FALSE(state().showCounts);
             // The logo takes two blits in a full repaint, so 2 means it ran exactly once.
             EXPECT_EQ(only(calls_, Op::BitBlt).size(), 2u) << "a full repaint";
             bool percent = false, share = false;
             for (const Text& t : textsOf(calls_)) {
                 percent = percent || (t.x == 117 && t.y == 52 && t.text == "%");
                 share = share || (t.x == 126 && t.y == 81 && t.text == "37.5%");
             }
             EXPECT_TRUE(percent);
             EXPECT_TRUE(share) << "b: 3 of 8";
             record();
             key('N');
         },
         [&] {
             EXPECT_TRUE(state().showCounts);
             bool count = false;
             for (const Text& t : textsOf(calls_)) {
                 count = count || (t.x == 126 && t.y == 81 && t.text == "3.");
             }
             EXPECT_TRUE(count);
         }});
}

TEST_F(Input, BSwitchesTheFormTabBetweenSurfaceAndBaseForms) {
    run({[&] {
             move(40, 55); // the tab 品詞
         },
         [&] {
             // Different positions show what B resets: 形態, whose entries are replaced, goes to 0
             // and 品詞 keeps its 1.
             state().listScroll = {2, 1, 0};
             key('B');
         },
         [&] {
             EXPECT_TRUE(state().showBaseForms);
             EXPECT_EQ(state().listTab, kFormListTab) << "the list switched is shown";
             EXPECT_EQ(state().listScroll, (std::array<std::int32_t, 3>{0, 1, 0}));
             EXPECT_EQ(state().drawnListTab, kFormListTab) << "its strip was drawn again";
             key('B');
         },
         [&] { EXPECT_FALSE(state().showBaseForms); }});
}

// Ctrl+C takes what is under the pointer: over the term list the whole
// list shown, over the standard view its sentence's token lines, over the
// search view its hits.
TEST_F(Input, CtrlCCopiesWhatIsUnderThePointer) {
    // C follows Ctrl by only 5 ticks, so the press of Ctrl must not count for the key guard, or C
    // would be swallowed. The 200 ticks ahead of it clear any action key before.
    auto ctrlC = [&] {
        ui::headless::advanceClock(200);
        ui::headless::pressKey(dialog(), ui::VK_CONTROL);
        ui::headless::advanceClock(5);
        ui::headless::pressKey(dialog(), 'C');
        ui::headless::releaseKey(dialog(), 'C');
        ui::headless::releaseKey(dialog(), ui::VK_CONTROL);
    };
    run({[&] {
             move(50, 200);
             ctrlC();
         },
         [&] {
             EXPECT_EQ(ui::headless::clipboardText(), "b\t3\na\t2\ne\t1\nd\t1\nc\t1\n");
             move(30, height() - 10); // sorted by term
             ctrlC();
         },
         [&] {
             EXPECT_EQ(ui::headless::clipboardText(), "a\t2\nb\t3\nc\t1\nd\t1\ne\t1\n");
             ui::headless::setClipboardText("before");
             key('C'); // C alone copies nothing
         },
         [&] {
             EXPECT_EQ(ui::headless::clipboardText(), "before");
             move(400, 200);
             state().currentSentence = 2;
             ctrlC();
         },
         [&] {
             EXPECT_EQ(ui::headless::clipboardText(),
                       "b\tr\tpos/sub\tt\tf \nc\tr\tpos/sub\tt\tf \n");
             move(170, 55); // the search view
             // The text is in place at once; then the move and Return are delivered in order, so
             // the view changes before the search runs. a stands in sentences 1 and 4, the two
             // lines copied below.
             state().searchText = "a";
             key(ui::VK_RETURN);
         },
         [&] {
             move(400, 150);
             ctrlC();
         },
         [&] { EXPECT_EQ(ui::headless::clipboardText(), "1\tb a\n4\tb a\n"); }});
}

// The window calls the function in its setting to open the spectrum; the fixture's one copies the
// lengths out of the span, which owns nothing, so they can be compared a step later.
TEST_F(Input, SOpensTheSpectrumOfThePieceLengths) {
    run({[&] { key('S'); },
         [&] {
             ASSERT_EQ(spectraOpened_.size(), 1u);
             EXPECT_EQ(spectraOpened_[0], pieceLengths(window_->corpus()));
             EXPECT_EQ(spectraOpened_[0].size(), 6u) << "five lines and the end";
         }});
}

TEST_F(Input, HoveringAToggleChoosesTheFieldAndSearchesOnceUntilAnotherIsHovered) {
    run({[&] { move(170, 55); },
         [&] {
             state().searchText = "pos";
             record();
             // The middle of the toggle's box, 319 to 327 by 33 to 41. Hovering is enough to
             // choose the field and search; no press is given.
             move(323, 37); // toggle 品詞
         },
         [&] {
             EXPECT_EQ(window_->search().searchField, 2);
             EXPECT_EQ(state().fieldToggleOn, (std::array<bool, 3>{false, true, false}));
             EXPECT_EQ(state().searchedToggle, 1);
             EXPECT_EQ(window_->search().hitCount, 5) << "every sentence has a pos/sub token";
             // The results are listed at once: five rows from y 92, the
             // count 28 pixels below the last.
             std::vector<Text> footers;
             for (const Text& t : textsOf(calls_)) {
                 if (t.text.starts_with("\x8c\x9f\x8d\xf5\x8c\x8b\x89\xca:")) { // 検索結果:
                     footers.push_back(t);
                 }
             }
             ASSERT_FALSE(footers.empty());
             EXPECT_EQ(footers[0].text, "\x8c\x9f\x8d\xf5\x8c\x8b\x89\xca:    5 ");
             // Rows are 14 pixels apart: the fifth is at 148, and the count at 176.
             EXPECT_EQ(footers[0].y, 92 + 4 * 14 + 28);
             // The outlines: the toggle under the pointer in the accent pen.
             std::vector<Rounded> outlines;
             for (const Rounded& r : roundedOf(calls_)) {
                 // Brush, corner and pen width pick the outlines out of the other rounded shapes.
                 // The recording may hold more than one set, so the first five are compared: edit
                 // box, button and the three toggles.
                 if (r.brush == gfx::hollowBrush() && r.corner == gfx::Point{4, 4} &&
                     r.pen.width == 1) {
                     outlines.push_back(r);
                 }
             }
             ASSERT_GE(outlines.size(), 5u);
             const std::vector<Rounded> hover(outlines.begin(), outlines.begin() + 5);
             EXPECT_EQ(hover, (std::vector<Rounded>{
                                  {state().editBoxRect, gfx::blackPen(), gfx::hollowBrush()},
                                  {state().searchButtonRect, gfx::blackPen(), gfx::hollowBrush()},
                                  {{255, 33, 263, 41}, gfx::blackPen(), gfx::hollowBrush()},
                                  {{319, 33, 327, 41}, theme_.accentPen, gfx::hollowBrush()},
                                  {{383, 33, 391, 41}, gfx::blackPen(), gfx::hollowBrush()}}));
             // With a new text but the same toggle, the old terms staying proves that no search
             // ran. The next toggle searches with the text as it is by then.
             state().searchText = "zzz";
             move(324, 37);
         },
         [&] {
             EXPECT_EQ(window_->search().searchTerms, "pos,") << "not searched again";
             move(387, 37); // toggle 活用
         },
         [&] {
             EXPECT_EQ(window_->search().searchField, 3);
             EXPECT_EQ(window_->search().searchTerms, "zzz,");
             EXPECT_EQ(window_->search().hitCount, 0);
         }});
}

TEST_F(Input, TheSearchButtonSearchesOnThePressAndComesBackOnTheRelease) {
    run({[&] { move(170, 55); },
         [&] {
             state().searchText = "a";
             record();
             ui::headless::pressMouse(dialog(), 540, 16);
         },
         [&] {
             EXPECT_EQ(window_->search().hitCount, 2);
             const auto drawn = roundedOf(calls_);
             ASSERT_FALSE(drawn.empty());
             // From the normal outline, the pressed one draws in by 3 at the left and top and by 1
             // at the right and bottom.
             EXPECT_EQ(drawn[0].rect, (gfx::Rect{527, 8, 560, 25})) << "the pressed look";
             record();
             ui::headless::releaseMouse(dialog(), 540, 16);
         },
         [&] {
             const auto drawn = roundedOf(calls_);
             ASSERT_FALSE(drawn.empty());
             EXPECT_EQ(drawn[0].rect, (gfx::Rect{524, 5, 561, 26})) << "the normal look";
         }});
}

// A press dragged off the button: the release, wherever it is, gives the
// button its normal look back (it would stay pressed until the next paint
// of the search view).
TEST_F(Input, TheSearchButtonComesBackOnAReleaseOffIt) {
    run({[&] { move(170, 55); }, [&] { ui::headless::pressMouse(dialog(), 540, 16); },
         [&] {
             record();
             ui::headless::releaseMouse(dialog(), 700, 200);
         },
         [&] {
             const auto drawn = roundedOf(calls_);
             ASSERT_FALSE(drawn.empty());
             EXPECT_EQ(drawn[0].rect, (gfx::Rect{524, 5, 561, 26})) << "the normal look";
             record();
             ui::headless::releaseMouse(dialog(), 540, 16);
         },
         [&] { EXPECT_TRUE(calls_.empty()) << "a release without a press draws nothing"; }});
}

// The accent outline follows the pointer off the controls, also onto the
// sort bar, whose half of the order in force sorts nothing.
TEST_F(Input, TheHoverOutlineGoesWhenThePointerMovesOntoTheSortBar) {
    run({[&] { move(170, 55); }, [&] { move(300, 15); }, // the edit box
         [&] {
             record();
             // The count half asks for the order in force, so no full repaint comes to wipe out
             // the accent outline; the move itself has to redraw the controls.
             move(100, height() - 10); // by count, as the lists are
         },
         [&] {
             std::vector<Rounded> outlines;
             for (const Rounded& r : roundedOf(calls_)) {
                 if (r.rect == state().editBoxRect && r.brush == gfx::hollowBrush()) {
                     outlines.push_back(r);
                 }
             }
             ASSERT_EQ(outlines.size(), 1u);
             EXPECT_EQ(outlines[0].pen, gfx::blackPen());
         }});
}

TEST_F(Input, TheSearchButtonDoesNothingInTheStandardView) {
    run({[&] {
             state().searchText = "a";
             // The button's place in the search view, clicked while the standard view is shown.
             // searchTerms is unset until a search runs, so it proves that none did, even with a
             // text ready.
             ui::headless::click(dialog(), 540, 16);
         },
         [&] { EXPECT_FALSE(window_->search().searchTerms); }});
}

} // namespace
} // namespace qelvon::testing
