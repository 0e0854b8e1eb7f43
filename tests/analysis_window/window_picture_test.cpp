// The window's picture after an input equals a fresh full paint of its
// state: a new size under a pointer that enters as the window grows, a view
// change with the pointer over the other pane, the wheel after F1, the page
// keys.
#include "tests/analysis_window/fresh_paint.h"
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

} // namespace
} // namespace qelvon::testing
