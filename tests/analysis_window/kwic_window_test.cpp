// The search view's keyword-in-context rows (K), the search of terms
// joined by + in the edit box, and a double click on a term of the list,
// on the headless backend with the stand-in analyzer (tokens at spaces,
// part of speech pos/sub, conjugation type t, conjugation form "f ").
#include "analysis/corpus/field_rule.h"
#include "analysis_window/panes.h"
#include "tests/analysis_window/painter_calls.h"
#include "tests/analysis_window/window_fixture.h"

#include <set>

namespace qelvon::testing {
namespace {

// Five keys k in five sentences: at a sentence's start, middle and end, two
// in one sentence, none in the fourth.
const char kFile[] = "x y k\nk z\nlong words here k tail\na b\nk w k\n";

class Kwic : public AnalysisWindowTest {
protected:
    void run(std::vector<std::function<void()>> steps, const char* file = kFile) {
        runSteps(file, std::move(steps));
    }
    void move(int x, int y) { ui::headless::moveMouse(dialog(), x, y); }
    void key(unsigned code) {
        ui::headless::advanceClock(100);
        ui::headless::pressKey(dialog(), code);
    }
    void doubleClick(int x, int y) {
        ui::headless::advanceClock(600); // no double click with an earlier press
        ui::headless::click(dialog(), x, y);
        ui::headless::advanceClock(80);
        ui::headless::click(dialog(), x, y);
    }
    // Shows the search view and searches text.
    void search(const std::string& text) {
        move(170, 55);
        state().searchText = text;
        key(ui::VK_RETURN);
    }
    int width(const std::string& text) {
        gfx::Bitmap bitmap(8, 8, gfx::kFaceColor);
        gfx::DeviceContext dc(bitmap);
        dc.selectFont(theme_.mainFont);
        return dc.textExtent(text).cx;
    }
    int clientWidth() const { return ui::getClientRect(dialog()).width(); }
    // The texts of the results' rows (y 92 on) that are drawn in colour c.
    std::vector<Text> coloured(gfx::ColorRef c) const {
        std::vector<Text> out;
        for (const Text& t : textsOf(calls_)) {
            if (t.y >= 92 && t.color == c) {
                out.push_back(t);
            }
        }
        return out;
    }
    // The rows' sentence numbers, as their blocks show them.
    std::vector<std::string> numbers() const {
        std::vector<std::string> out;
        for (const Text& t : textsOf(calls_)) {
            if (t.y >= 92 && t.fontHeight == -11 && t.align == gfx::HorizontalAlign::Right &&
                t.color == theme_.textColor) {
                out.push_back(t.text);
            }
        }
        return out;
    }
};

TEST_F(Kwic, KShowsARowForEachKeyEveryKeyAtOneXAndKAgainTheSentences) {
    const gfx::ColorRef red = termColor(0, 1);
    run({[&] { search("k"); },
         [&] {
             ASSERT_EQ(window_->search().hitCount, 4);
             move(400, 200);
             record();
             key('K');
         },
         [&] {
             ASSERT_TRUE(state().showKwic);
             ASSERT_EQ(window_->search().keyHits.size(), 5u);
             // Right-aligned at the key's left edge plus its width: the
             // left edge is the middle of the room right of the rule.
             const int keyX = (170 + clientWidth()) / 2;
             std::set<int> rowsWithTheKeyThere;
             for (const Text& t : coloured(red)) {
                 EXPECT_EQ(t.text, "k");
                 if (t.x == keyX + width("k")) {
                     rowsWithTheKeyThere.insert(t.y);
                 }
             }
             EXPECT_EQ(rowsWithTheKeyThere, (std::set<int>{92, 106, 120, 134, 148}));
             EXPECT_EQ(numbers(),
                       (std::vector<std::string>{"   1 ", "   2 ", "   3 ", "   5 ", "   5 "}));
             // The words before a key end at its left edge, those after it
             // follow it.
             bool before = false;
             bool after = false;
             for (const Text& t : textsOf(calls_)) {
                 before = before || (t.y == 120 && t.text == "here" && t.x == keyX);
                 after = after || (t.y == 120 && t.text == "tail" &&
                                   t.x == keyX + width("k") + width("tail"));
             }
             EXPECT_TRUE(before && after);
             bool counted = false;
             for (const Text& t : textsOf(calls_)) {
                 counted = counted || t.text.find("\x8c\x9f\x8d\xf5\x8c\x8b\x89\xca:    5 ") == 0;
             }
             EXPECT_TRUE(counted) << "the footer counts the keys";
             record();
             key('K');
         },
         [&] {
             EXPECT_FALSE(state().showKwic);
             EXPECT_EQ(numbers(), (std::vector<std::string>{"   1 ", "   2 ", "   3 ", "   5 "}));
         }});
}

TEST_F(Kwic, TheWheelScrollsByKeysAndKKeepsThePlace) {
    run({[&] { search("k"); },
         [&] {
             move(400, 200);
             key('K');
         },
         [&] {
             ui::headless::turnWheel(dialog(), -120);
             ui::headless::turnWheel(dialog(), -120);
             ui::headless::turnWheel(dialog(), -120);
         },
         [&] {
             EXPECT_EQ(state().hitScroll, 5) << "three keys a step, no further than the keys";
             ui::headless::turnWheel(dialog(), 120);
         },
         [&] {
             ASSERT_EQ(state().hitScroll, 2);
             // The third key is in sentence 3, the third hit.
             key('K');
         },
         [&] {
             EXPECT_EQ(state().hitScroll, 2);
             key('K');
         },
         [&] {
             EXPECT_EQ(state().hitScroll, 2) << "the first key of sentence 3";
             key(ui::VK_END);
         },
         [&] {
             const gfx::Rect r = ui::getClientRect(dialog());
             const int page = resultRowsShown({r.width(), r.height()});
             EXPECT_EQ(state().hitScroll, std::max(5 - page, 0)) << "End: the last page of keys";
         }});
}

TEST_F(Kwic, CtrlCCopiesTheKeysInTheirContexts) {
    run({[&] { search("k"); },
         [&] {
             move(400, 200);
             key('K');
         },
         [&] {
             ui::headless::advanceClock(200);
             ui::headless::pressKey(dialog(), ui::VK_CONTROL);
             ui::headless::pressKey(dialog(), 'C');
             ui::headless::releaseKey(dialog(), 'C');
             ui::headless::releaseKey(dialog(), ui::VK_CONTROL);
         },
         [&] {
             EXPECT_EQ(
                 ui::headless::clipboardText(),
                 "1\txy\tk\t\n2\t\tk\tz\n3\tlongwordshere\tk\ttail\n5\t\tk\twk\n5\tkw\tk\t\n");
         }});
}

TEST_F(Kwic, KInTheStandardViewDoesNothing) {
    run({[&] { key('K'); }, [&] { EXPECT_FALSE(state().showKwic); }});
}

TEST_F(Kwic, TermsJoinedByPlusAreSearchedTogetherAndColouredEach) {
    run({[&] { search("b+a"); },
         [&] {
             EXPECT_EQ(window_->search().hitCount, 1);
             EXPECT_EQ(window_->search().hitList[0].sentenceNumber, 4);
             move(400, 200);
             state().pendingPaint = kRequestRightPane;
             record();
             ui::postMessage(dialog(), ui::WM_PAINT, 0, 0);
         },
         [&] {
             ASSERT_EQ(coloured(termColor(0, 2)).size(), 1u);
             EXPECT_EQ(coloured(termColor(0, 2))[0].text, "b");
             ASSERT_EQ(coloured(termColor(1, 2)).size(), 1u);
             EXPECT_EQ(coloured(termColor(1, 2))[0].text, "a");
             search("b,a");
         },
         [&] { EXPECT_EQ(window_->search().hitCount, 1) << "b or a: only sentence 4 has either"; },
         [&] { search("k+z,b"); }, [&] { EXPECT_EQ(window_->search().hitCount, 2); }});
}

// The form list of kFile by count: k 5, then the terms counted once, the
// one first met last first.
TEST_F(Kwic, ADoubleClickOnATermSearchesItInTheListsField) {
    // Row r of the list (its first at y 81, 13 pixels apart).
    auto row = [](int r) { return 81 + 13 * r + 4; };
    run({[&] {
             ASSERT_EQ(window_->corpus().formList.entries[0].term, "k");
             doubleClick(40, row(0));
         },
         [&] {
             EXPECT_EQ(state().viewMode, kSearchView) << "the search view shows";
             EXPECT_EQ(state().searchText, "k") << "the box shows the term";
             EXPECT_EQ(state().caretIndex, 1);
             EXPECT_EQ(window_->search().searchField, kSurfaceField);
             EXPECT_EQ(window_->search().hitCount, 4);
             EXPECT_EQ(state().fieldToggleOn, (std::array<bool, 3>{true, false, false}));
             move(40, 55); // the tab 品詞: pos/sub 14, t 14
         },
         [&] {
             ASSERT_EQ(window_->corpus().posList.entries.size(), 2u);
             const std::string first = window_->corpus().posList.entries[0].term;
             doubleClick(40, row(first == "t" ? 1 : 0));
         },
         [&] {
             EXPECT_EQ(state().searchText, "pos/sub");
             EXPECT_EQ(window_->search().searchField, kPartOfSpeechField);
             EXPECT_EQ(window_->search().hitCount, 5);
             EXPECT_EQ(state().fieldToggleOn, (std::array<bool, 3>{false, true, false}));
             const std::string first = window_->corpus().posList.entries[0].term;
             doubleClick(40, row(first == "t" ? 0 : 1));
         },
         [&] {
             // t is the conjugation type that the 品詞 list counts too: the
             // 活用 toggle's field.
             EXPECT_EQ(state().searchText, "t");
             EXPECT_EQ(window_->search().searchField, kConjugationField);
             EXPECT_EQ(state().fieldToggleOn, (std::array<bool, 3>{false, false, true}));
             EXPECT_EQ(window_->search().hitCount, 5);
             move(70, 55); // the tab 活用: "f " alone
         },
         [&] {
             record();
             doubleClick(40, row(0));
         },
         [&] {
             EXPECT_EQ(state().searchText, "f ");
             EXPECT_EQ(window_->search().searchField, kConjugationFormField);
             EXPECT_EQ(window_->search().hitCount, 5);
             bool labelled = false;
             for (const Text& t : textsOf(calls_)) {
                 labelled = labelled || t.text == "\x8a\x88\x97\x70\x8c\x60"; // 活用形
             }
             EXPECT_TRUE(labelled) << "the 活用 toggle reads 活用形";
             // Nothing under the pointer: below the list's rows.
             doubleClick(40, row(3));
         },
         [&] { EXPECT_EQ(state().searchText, "f ") << "no entry there: nothing searched"; }});
}

TEST_F(Kwic, ADoubleClickedTermIsOneTermUntilTheBoxIsEdited) {
    // The stand-in cuts at spaces: "1,000" and "c+d" are tokens of their own.
    const char file[] = "1,000 yen\n1 and 000\nc+d e\nc d\n";
    auto row = [](int r) { return 81 + 13 * r + 4; };
    run({[&] {
             const auto& entries = window_->corpus().formList.entries;
             int comma = -1;
             for (std::size_t i = 0; i < entries.size(); ++i) {
                 comma = entries[i].term == "1,000" ? static_cast<int>(i) : comma;
             }
             ASSERT_GE(comma, 0);
             doubleClick(40, row(comma));
         },
         [&] {
             EXPECT_EQ(state().searchText, "1,000");
             EXPECT_TRUE(state().searchTextWhole);
             ASSERT_EQ(window_->search().hitCount, 1);
             EXPECT_EQ(window_->search().hitList[0].sentenceNumber, 1);
             key(ui::VK_RETURN); // searched again: still one term
         },
         [&] {
             ASSERT_EQ(window_->search().hitCount, 1);
             key(ui::VK_BACK);
         },
         [&] {
             EXPECT_FALSE(state().searchTextWhole) << "edited: typed text again";
             key(ui::VK_RETURN);
         },
         [&] {
             // "1,00": the terms 1 and 00.
             EXPECT_EQ(window_->search().hitCount, 1);
             EXPECT_EQ(window_->search().hitList[0].sentenceNumber, 2);
         }},
        file);
}

TEST_F(Kwic, ADoubleClickOnABaseFormSearchesTheBaseForms) {
    run({[&] { key('B'); },
         [&] {
             ASSERT_TRUE(state().showBaseForms);
             record();
             doubleClick(40, 81 + 4);
         },
         [&] {
             EXPECT_EQ(window_->search().searchField, kBaseFormField);
             EXPECT_EQ(state().searchText, "k");
             EXPECT_EQ(window_->search().hitCount, 4);
             bool labelled = false;
             for (const Text& t : textsOf(calls_)) {
                 labelled = labelled || t.text == "\x8c\xb4\x8c\x60"; // 原形
             }
             EXPECT_TRUE(labelled) << "the 形態 toggle reads 原形";
             // The 形態 toggle hovered again keeps the base forms; another
             // toggle and back gives the surface forms.
             move(255 + 4, 37);
         },
         [&] {
             EXPECT_EQ(window_->search().searchField, kBaseFormField);
             move(319 + 4, 37);
         },
         [&] { move(255 + 4, 37); },
         [&] { EXPECT_EQ(window_->search().searchField, kSurfaceField); }});
}

} // namespace
} // namespace qelvon::testing
