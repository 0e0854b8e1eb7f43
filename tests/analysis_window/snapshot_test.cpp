// The snapshot of the analysis window: the same pixels as the window shows
// for the same selection, and the command around it.
#include "analysis_window/analysis_snapshot.h"
#include "app/commands.h"
#include "app/program.h"
#include "tests/analysis_window/window_fixture.h"

namespace qelvon::testing {
namespace {

// Compares two ways to the same picture: a selection drawn straight into a bitmap, and a window
// driven there by mouse, keys and wheel. The window's side is queued as steps before open(), which
// runs them and returns once the last has closed the window, so both bitmaps are filled when they
// are compared. Failures are checked separately, by the error text for an unreadable file and by
// the exit code for wrong arguments.
bool samePixels(const gfx::Bitmap& a, const gfx::Bitmap& b) {
    // Sizes are compared first so that b is not read outside its bounds.
    if (a.width() != b.width() || a.height() != b.height()) {
        return false;
    }
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.at(x, y) != b.at(x, y)) {
                return false;
            }
        }
    }
    return true;
}

TEST_F(AnalysisWindowTest, TheSnapshotIsWhatTheWindowShowsForTheSameSelection) {
    const std::string path = write("a.txt", "b a\nb c\nd\n");
    // The fields set here have their counterparts in the steps below, so a change to one needs the
    // same change to the other.
    AnalysisSelection choice;
    choice.listTab = kPosListTab;
    choice.sortByTerm = kByTerm;
    choice.showCounts = false;
    choice.currentSentence = 2;
    gfx::Bitmap snapshot;
    std::string error;
    ASSERT_TRUE(snapshotAnalysisWindow(setting_, {path, {700, 300}, choice}, snapshot, error))
        << error;
    EXPECT_EQ(snapshot.width(), 700);
    EXPECT_EQ(snapshot.height(), 300);

    // The window, driven by hand to the same place.
    gfx::Bitmap shown;
    then([&] { ui::headless::resize(dialog(), 700, 300); });
    then([&] { ui::headless::moveMouse(dialog(), 40, 55); });   // 品詞
    then([&] { ui::headless::moveMouse(dialog(), 30, 290); });  // by term
    then([&] { ui::headless::pressKey(dialog(), '5'); });       // percentages
    then([&] { ui::headless::moveMouse(dialog(), 400, 200); }); // the right pane
    then([&] { ui::headless::turnWheel(dialog(), -120); });     // sentence 2
    then([&] {
        state().pendingPaint = kRequestEverything; // the snapshot paints whole
        ui::postMessage(dialog(), ui::WM_PAINT, 0, 0);
    });
    then([&] {
        // Taken in a step of its own, after the posted WM_PAINT has been handled and while the
        // window still exists.
        shown = ui::headless::pixels(dialog());
        ui::headless::closeBox(dialog());
    });
    EXPECT_EQ(open(path), 0);
    EXPECT_TRUE(samePixels(snapshot, shown));
}

TEST_F(AnalysisWindowTest, TheSnapshotOfAFileThatCannotBeReadSaysWhy) {
    gfx::Bitmap snapshot;
    std::string error;
    EXPECT_FALSE(
        snapshotAnalysisWindow(setting_, {(dir_ / "gone").string(), {}, {}}, snapshot, error));
    EXPECT_NE(error.find("gone"), std::string::npos);
    EXPECT_EQ(ui::headless::pendingSteps(), 0u);
}

TEST(AnalysisSnapshotCommand, UsageErrorsExitWithTwo) {
    Program program;
    // Each case has one thing wrong: 0x10 has no width, 2x goes on after its number, and a closing
    // --size lacks its value.
    const Args cases[] = {
        {},
        {"a.txt"},
        {"a.txt", "out.png", "more"},
        {"--size", "0x10", "a.txt", "out.png"},
        {"--size", "10", "a.txt", "out.png"},
        {"--size", "9000x10", "a.txt", "out.png"},
        {"--list", "forms", "a.txt", "out.png"},
        {"--order", "size", "a.txt", "out.png"},
        {"--view", "grid", "a.txt", "out.png"},
        {"--sentence", "0", "a.txt", "out.png"},
        {"--sentence", "-3", "a.txt", "out.png"},
        {"--sentence", "2x", "a.txt", "out.png"},
        {"--other", "a.txt", "out.png"},
        {"a.txt", "out.png", "--size"},
        {"--encoding", "latin-1", "a.txt", "out.png"},
    };
    for (const Args& args : cases) {
        EXPECT_EQ(runAnalysisSnapshot(program, args), 2) << args.size();
    }
    EXPECT_EQ(runSnapshotCommand(program, {"--window", "analysis"}), 2);
}

} // namespace
} // namespace qelvon::testing
