// Esc and the close box while the window builds its corpus (inside its
// first paint): the build ends before the next piece, and the window
// closes without a word, releasing everything.
#include "tests/analysis_window/window_fixture.h"

#include <chrono>
#include <thread>

namespace qelvon::testing {
namespace {

TEST_F(AnalysisWindowTest, EscOrTheCloseBoxDuringTheBuildEndItAndTheWindow) {
    struct Case {
        const char* name;
        void (*give)(ui::Window window);
    };
    const Case cases[] = {
        {"Esc", [](ui::Window w) { ui::headless::pressKey(w, ui::VK_ESCAPE); }},
        {"the close box", [](ui::Window w) { ui::headless::closeBox(w); }},
    };
    std::string text;
    for (int i = 0; i < 200; ++i) {
        text += "w " + std::to_string(i) + "\n";
    }
    const std::string path = write("a.txt", text);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int analysed = 0;
        analyzer_ = AnalyzerBinding::standIn(AnalyzerKind::Newer, [&](std::string_view piece) {
            if (++analysed == 3) {
                // The user, while the third piece is analysed; the build
                // looks at the input again after its check period.
                c.give(ui::headless::windows().back());
                std::this_thread::sleep_for(kCancelCheckPeriod + std::chrono::milliseconds(10));
            }
            return std::optional<std::string>(standInAnalysis(piece));
        });
        AnalysisWindowSetting setting{theme_, *analyzer_, eggShown_, {}};
        AnalysisWindow window(setting);
        ASSERT_TRUE(window.load(path, text.size()));
        EXPECT_EQ(window.run(owner_), 0) << "closed, not left open";
        EXPECT_EQ(analysed, 3) << "no piece after the input";
        EXPECT_EQ(window.buildOutcome().status, BuildStatus::Cancelled);
        EXPECT_TRUE(ui::headless::messageBoxes().empty()) << "nothing to say";
        EXPECT_EQ(ui::headless::windows(), std::vector<ui::Window>{owner_});
        EXPECT_TRUE(ui::isWindowEnabled(owner_));
        EXPECT_FALSE(window.corpus().built);
        EXPECT_TRUE(window.corpus().sentences.empty());
        EXPECT_TRUE(window.fileImage().bytes.empty());
    }
}

} // namespace
} // namespace qelvon::testing
