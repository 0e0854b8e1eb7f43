// qelvon snapshot --window spectrum, run as the built program: the PNG is
// the window as the same code draws it in this process for the file's
// pieces, with the readout of the pointer's column when one is given.
#include "analysis/corpus/file_image.h"
#include "analysis/corpus/sentence_split.h"
#include "platform/ui/headless.h"
#include "platform/ui/ui.h"
#include "spectrum/spectrum_window.h"
#include "tests/support/child_process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace qelvon {
namespace {

namespace fs = std::filesystem;

// Each test runs the built program as a child process, reads the PNG it wrote and compares it with
// the picture drawnHere makes by opening the same window inside the test process. The two share
// the fixture file and nothing else, so a difference in arguments, encoding of the PNG or drawing
// shows up as differing pixels. Calls that must fail are judged by exit status, error text and the
// absence of an output file. The fixture's path is relative, so the tests depend on the working
// directory.
constexpr char kFixture[] = "fixtures/pieces.sjis";

// The status starts at -1, which is none of the codes 0, 1 and 2 the tests expect.
struct Outcome {
    int status = -1;
    std::string err;
};

class SpectrumSnapshotTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name together keep tests that run at the same time out of each
        // other's directory; the checks that no file was written rely on that.
        dir = fs::temp_directory_path() /
              ("qelvon-spectrum-snapshot-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // The program with these arguments; a run past 30 s is stopped and
    // fails the test.
    Outcome run(const std::vector<std::string>& args) {
        // The window is already chosen here, so the callers' arguments start at FILE.
        std::vector<std::string> argv = {QELVON_PROGRAM, "snapshot", "--window", "spectrum"};
        argv.insert(argv.end(), args.begin(), args.end());
        const test_support::RunResult r = test_support::run(argv, std::chrono::seconds(30));
        // EXPECT and not ASSERT: a fatal assertion returns without a value, which a function
        // returning Outcome cannot do.
        EXPECT_FALSE(r.timedOut) << "the snapshot command ran past 30 s";
        return {r.exitCode, r.err};
    }

    fs::path dir;
};

// The window for the fixture's pieces, drawn here on the headless backend,
// with the pointer moved to (pointerX, 30) when pointerX is not 0.
gfx::Bitmap drawnHere(int pointerX) {
    FileImage image;
    std::string error;
    EXPECT_TRUE(readFileImage(kFixture, image, error)) << error;
    std::vector<std::int32_t> lengths = cutPieceLengths(image);
    EXPECT_EQ(ui::initialize(true), ui::BackendKind::Headless);
    gfx::Bitmap shown;
    {
        // The theme lives in an inner block so that it is destroyed before ui::shutdown, while the
        // picture outlives both.
        Theme theme;
        // 0 can stand for "no pointer" because column 0 is the graph's frame and has no readout.
        if (pointerX != 0) {
            ui::headless::whenIdle(
                [&] { ui::headless::moveMouse(ui::headless::windows().back(), pointerX, 30); });
        }
        // Both steps are queued before the window opens, since openSpectrumWindow returns only
        // once it is closed. The move is queued ahead of the capture, and the capture comes before
        // Escape, while there is still a window to read.
        ui::headless::whenIdle([&] {
            shown = ui::headless::pixels(ui::headless::windows().back());
            ui::headless::pressKey(ui::headless::windows().back(), ui::VK_ESCAPE);
        });
        EXPECT_EQ(openSpectrumWindow(ui::kNoWindow, theme, lengths), 0);
    }
    ui::shutdown();
    return shown;
}

// Pictures of different sizes give -1, which no count can be, and the loop is not entered, so it
// cannot read past the smaller one.
int differingPixels(const gfx::Bitmap& a, const gfx::Bitmap& b) {
    if (a.width() != b.width() || a.height() != b.height()) {
        return -1;
    }
    int differing = 0;
    for (int i = 0; i < a.width() * a.height(); ++i) {
        differing += a.data()[i] != b.data()[i];
    }
    return differing;
}

TEST_F(SpectrumSnapshotTest, PngIsTheWindowWithTheReadoutOfThePointersColumn) {
    fs::path out = dir / "spectrum.png";
    Outcome outcome = run({kFixture, out.string(), "--pointer-x", "100"});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    gfx::Bitmap png;
    ASSERT_TRUE(gfx::readPng(out.string(), png));
    EXPECT_EQ(differingPixels(png, drawnHere(100)), 0);
    // Without the pointer the readout's place stays empty; with it, it is not.
    EXPECT_NE(differingPixels(png, drawnHere(0)), 0);
    // Opposite corners of the 257 x 64 graph frame: two equally blank pictures would pass the
    // comparison but not this.
    EXPECT_EQ(png.at(0, 0), gfx::rgb(0, 0, 0));
    EXPECT_EQ(png.at(256, 63), gfx::rgb(0, 0, 0));
}

TEST_F(SpectrumSnapshotTest, WithoutThePointerTheReadoutIsEmpty) {
    fs::path out = dir / "spectrum.png";
    Outcome outcome = run({kFixture, out.string()});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    gfx::Bitmap png;
    ASSERT_TRUE(gfx::readPng(out.string(), png));
    EXPECT_EQ(differingPixels(png, drawnHere(0)), 0);
    // The readout's lines start at rows 70 and 80. Columns stop at 150 because the quit button may
    // share these rows further right.
    for (int y = 70; y < 90; ++y) {
        for (int x = 0; x < 150; ++x) {
            ASSERT_EQ(png.at(x, y), gfx::kFaceColor) << "(" << x << ", " << y << ")";
        }
    }
}

// Status 1 stands for a file that cannot be read or written, 2 for wrong usage; says is a part of
// the error text, not the whole.
struct BadCall {
    std::vector<std::string> args;
    int status;
    const char* says;
};

TEST_F(SpectrumSnapshotTest, BadCallsSayWhyAndWriteNothing) {
    fs::path out = dir / "spectrum.png";
    const BadCall calls[] = {
        {{(dir / "missing.txt").string(), out.string()}, 1, "missing.txt"},
        {{dir.string(), out.string()}, 1, "is a directory"},
        {{kFixture},
         2,
         "usage: qelvon snapshot --window spectrum [--encoding E] [--scale N] FILE OUT.png"},
        {{kFixture, out.string(), "--pointer-x"}, 2, "--pointer-x needs a value"},
        {{kFixture, out.string(), "--pointer-x", "12px"}, 2, "'12px'"},
        {{kFixture, out.string(), "--pointer-x", "70000"}, 2, "'70000'"},
        {{kFixture, out.string(), "--size", "3"}, 2, "unknown option --size"},
        {{kFixture, out.string(), "--scale", "4"}, 2, "--scale takes 1, 2 or 3, not '4'"},
        {{kFixture, out.string(), "--scale", "abc"}, 2, "--scale takes 1, 2 or 3, not 'abc'"},
        {{kFixture, out.string(), "--scale"}, 2, "--scale needs a value"},
    };
    for (const BadCall& call : calls) {
        Outcome outcome = run(call.args);
        EXPECT_EQ(outcome.status, call.status) << call.args[0];
        EXPECT_NE(outcome.err.find(call.says), std::string::npos) << outcome.err;
        // All the calls name the same output, so this is checked after each one, to tie a stray
        // file to the call that wrote it.
        EXPECT_FALSE(fs::exists(out));
    }
    // An output that cannot be written.
    Outcome outcome = run({kFixture, (dir / "no" / "such" / "x.png").string()});
    // The parent directories do not exist and the program is expected not to create them; that is
    // a failed run, not wrong usage.
    EXPECT_EQ(outcome.status, 1);
    EXPECT_NE(outcome.err.find("cannot write"), std::string::npos) << outcome.err;
}

} // namespace
} // namespace qelvon
