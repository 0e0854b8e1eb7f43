// The window's picture after an input equals a fresh full paint of its
// state: a new size under a pointer that enters as the window grows, a view
// change with the pointer over the other pane, the wheel after F1, the page
// keys.
#include "analysis_window/panes.h"
#include "tests/analysis_window/fresh_paint.h"
#include "tests/analysis_window/painter_calls.h"
#include "tests/analysis_window/window_fixture.h"

namespace qelvon::testing {
namespace {

// Forty sentences of a few words; 形態 lists a to t and more.
std::string fortySentences() {
    std::string text;
    for (int i = 0; i < 40; ++i) {
        text += std::string(1, static_cast<char>('a' + i % 20)) + " w" + std::to_string(i) + " x\n";
    }
    return text;
}

class Picture : public AnalysisWindowTest {
protected:
    void run(std::vector<std::function<void()>> steps) {
        runSteps(fortySentences(), std::move(steps));
    }
    // The window shows what a fresh paint of its state shows.
    void expectFresh(const std::string& after) {
        const PictureDifference d =
            differenceOf(ui::headless::pixels(dialog()), freshPaint(*window_, theme_));
        EXPECT_EQ(d.pixels, 0) << after << ": " << d.describe();
    }
    void move(int x, int y) { ui::headless::moveMouse(dialog(), x, y); }
    void key(unsigned code) {
        ui::headless::advanceClock(100);
        ui::headless::pressKey(dialog(), code);
    }
};

// The window manager grows the window under a still pointer, which enters
// it: the pointer's move comes behind WM_SIZE, before the paint.
TEST_F(Picture, AWindowThatGrowsUnderTheEnteringPointerIsPaintedWhole) {
    run({[&] {
             ui::headless::resize(dialog(), 1000, 700);
             move(900, 600);
         },
         [&] {
             EXPECT_EQ(ui::getClientRect(dialog()).width(), 1000);
             expectFresh("a new size with the pointer entering");
             // The left pane too.
             ui::headless::resize(dialog(), 700, 400);
             move(60, 300);
         },
         [&] { expectFresh("a smaller size with the pointer over the left pane"); }});
}

TEST_F(Picture, TabWithThePointerOverTheLeftPaneShowsTheSearchView) {
    run({[&] {
             move(50, 200);
             key(ui::VK_TAB);
         },
         [&] {
             ASSERT_EQ(state().viewMode, kSearchView);
             expectFresh("Tab to the search view");
             EXPECT_EQ(ui::headless::pixels(dialog()).at(300, 15), 0x00FFFFFFu)
                 << "the edit box is drawn";
             key(ui::VK_TAB);
         },
         [&] { expectFresh("Tab back to the standard view"); }});
}

TEST_F(Picture, TheWheelAfterTheHelpPictureMovesAndPaintsThePaneUnderThePointer) {
    run({[&] { move(400, 200); }, [&] { ui::headless::pressKey(dialog(), ui::VK_F1); },
         [&] { ui::headless::pressKey(ui::activeWindow(), ui::VK_RETURN); }, // the box
         [&] {
             ASSERT_TRUE(eggShown_);
             ui::headless::turnWheel(dialog(), -120);
         },
         [&] {
             EXPECT_EQ(state().currentSentence, 2);
             EXPECT_EQ(state().listScroll[0], 0);
             expectFresh("the wheel over the standard view after F1");
             move(50, 200);
             ui::headless::turnWheel(dialog(), -120);
         },
         [&] {
             EXPECT_EQ(state().listScroll[0], 3);
             expectFresh("the wheel over the list");
         }});
}

// Page Up, Page Down, Home and End move the pane under the pointer: the
// list by the rows it shows, the sentences by ten, the hits by the rows
// they show; Home and End to the ends. What they move is painted; a key
// that moves nothing paints nothing.
TEST_F(Picture, ThePageKeysMoveThePaneUnderThePointer) {
    int listPage = 0; // known once the window shows at its size
    int hitPage = 0;
    int entries = 0;
    const int sentences = 40;
    const int hits = 40;
    using Number = std::function<int()>;
    struct PageKey {
        const char* what;
        unsigned key;
        Number expected;
        Number position;
        bool moves;
    };
    const Number list = [&] { return state().listScroll[0]; };
    const Number sentence = [&] { return state().currentSentence; };
    const Number hit = [&] { return state().hitScroll; };
    auto pressing = [&](std::vector<PageKey> keys) {
        std::vector<std::function<void()>> steps;
        for (const PageKey& k : keys) {
            steps.push_back([&, k] {
                record();
                key(k.key);
            });
            steps.push_back([&, k] {
                EXPECT_EQ(k.position(), k.expected()) << k.what;
                if (!k.moves) {
                    EXPECT_TRUE(calls_.empty()) << k.what << ": nothing moved, nothing painted";
                } else if (state().pointerPane == kPaintLeftPane) {
                    expectFresh(k.what);
                } else {
                    // Its pixels are the invariant test's: here the paint of
                    // the right pane is seen in its calls.
                    bool painted = false;
                    for (const gfx::DrawCall& c : only(calls_, Op::FillRect)) {
                        painted = painted || c.rect.left == 129;
                    }
                    EXPECT_TRUE(painted) << k.what << ": the right pane painted";
                }
            });
        }
        return steps;
    };

    std::vector<std::function<void()>> steps{
        [&] { ui::headless::resize(dialog(), 700, 300); },
        [&] {
            listPage = termListRowsShown({700, 300});
            hitPage = resultRowsShown({700, 300});
            entries = static_cast<int>(window_->corpus().formList.entries.size());
            ASSERT_GT(entries, 2 * listPage) << "more than two pages of terms";
            ASSERT_LT(2 * hitPage, hits) << "more than two pages of hits";
            // A page of the list is the rows its paint shows whole above
            // the sort bar (at H - 18).
            record();
            ui::headless::resize(dialog(), 700, 301);
            ui::headless::resize(dialog(), 700, 300);
        },
        [&] {
            int whole = 0;
            for (const gfx::DrawCall& c : only(calls_, Op::DrawText)) {
                whole += c.rect.left == 4 && c.rect.top >= 81 && c.rect.bottom <= 300 - 18;
            }
            EXPECT_EQ(whole, listPage);
            move(50, 200);
        }};
    auto add = [&](std::vector<std::function<void()>> more) {
        steps.insert(steps.end(), more.begin(), more.end());
    };
    add(pressing({
        {"a page of terms on", ui::VK_NEXT, [&] { return listPage; }, list, true},
        {"the last page of terms", ui::VK_END, [&] { return entries - listPage; }, list, true},
        {"no further", ui::VK_NEXT, [&] { return entries - listPage; }, list, false},
        {"a page of terms back", ui::VK_PRIOR, [&] { return entries - 2 * listPage; }, list, true},
        {"the first term", ui::VK_HOME, [] { return 0; }, list, true},
        {"no further back", ui::VK_PRIOR, [] { return 0; }, list, false},
    }));
    add({[&] { move(400, 200); }});
    add(pressing({
        {"ten sentences on", ui::VK_NEXT, [] { return 11; }, sentence, true},
        {"the last sentence", ui::VK_END, [&] { return sentences; }, sentence, true},
        {"no further", ui::VK_NEXT, [&] { return sentences; }, sentence, false},
        {"ten sentences back", ui::VK_PRIOR, [&] { return sentences - 10; }, sentence, true},
        {"the first sentence", ui::VK_HOME, [] { return 1; }, sentence, true},
        {"no further back", ui::VK_PRIOR, [] { return 1; }, sentence, false},
    }));
    // The hits of x: every sentence has one.
    add({[&] { key(ui::VK_TAB); }, [&] { ui::headless::commitText(dialog(), "x"); },
         [&] { key(ui::VK_RETURN); }, [&] { ASSERT_EQ(window_->search().hitCount, hits); }});
    add(pressing({
        {"a page of hits on", ui::VK_NEXT, [&] { return hitPage; }, hit, true},
        {"the last page of hits", ui::VK_END, [&] { return hits - hitPage; }, hit, true},
        {"no further", ui::VK_NEXT, [&] { return hits - hitPage; }, hit, false},
        {"a page of hits back", ui::VK_PRIOR, [&] { return hits - 2 * hitPage; }, hit, true},
        {"the first hit", ui::VK_HOME, [] { return 0; }, hit, true},
    }));
    run(std::move(steps));
}

} // namespace
} // namespace qelvon::testing
