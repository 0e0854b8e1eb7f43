// The spectrum window on the real SDL2 backend and a real X server (Xvfb),
// opened over a plain owner window as the analysis window opens it: the
// screen shows the graph's coloured columns, the pointer moved over column
// 100 by xdotool shows bin 100's values as `qelvon spectrum --json` prints
// them, and a real click on 終了 closes it with 0.
#include "analysis/corpus/file_image.h"
#include "analysis/corpus/sentence_split.h"
#include "platform/ui/headless.h"
#include "platform/ui/ui.h"
#include "resources/resources.h"
#include "spectrum/spectrum_painters.h"
#include "spectrum/spectrum_window.h"
#include "tests/support/xvfb.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <thread>
#include <unistd.h>

namespace qelvon {
namespace {

using Clock = std::chrono::steady_clock;

// The server is started with this size and the raw screenshot is decoded with it, so a dump must
// hold 640 * 480 * 3 = 921600 bytes.
constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;
// A relative path, opened by this process and by the spawned program alike, so the test must run
// from the directory that holds fixtures.
constexpr char kFixture[] = "fixtures/pieces.sjis";
constexpr int kColumn = 100;
// A row inside the 64 rows compared as graph below, so the pointer lands on the column itself.
constexpr int kPointerY = 30;

// Bin 100 as the spectrum command prints it.
struct PrintedBin {
    double magnitude = 0;
    double phase = 0;
    bool found = false;
};

// Finds the bin by text search instead of parsing the JSON. The comma after the number in the key
// keeps bin 10 from matching bin 100. A run that fails or prints something else leaves found
// false, which the caller asserts on.
PrintedBin printedBin(int k) {
    PrintedBin bin;
    const std::string json = test_support::run({QELVON_PROGRAM, "spectrum", "--json", kFixture},
                                               std::chrono::seconds(30))
                                 .out;
    std::string key = "{\"k\": " + std::to_string(k) + ", \"magnitude\": ";
    std::size_t at = json.find(key);
    // When the key is missing, at is npos and this search also gives npos, so one test afterwards
    // covers both.
    std::size_t phaseAt = json.find("\"phase\": ", at);
    if (at == std::string::npos || phaseAt == std::string::npos) {
        return bin;
    }
    bin.magnitude = std::strtod(json.c_str() + at + key.size(), nullptr);
    // 9 is the length of the searched text, from its opening quote to the space after the colon.
    bin.phase = std::strtod(json.c_str() + phaseAt + 9, nullptr);
    bin.found = true;
    return bin;
}

class SpectrumWindowOnXvfb : public ::testing::Test {
protected:
    void SetUp() override {
        if (!server_.start(kScreenWidth, kScreenHeight)) {
            GTEST_SKIP() << "Xvfb cannot start here (" << server_.error()
                         << "); the real-window tests need it";
        }
        // The environment has to be in place before ui::initialize, since SDL picks its video
        // driver and display from it. Child processes started later inherit it too.
        setenv("DISPLAY", server_.display().c_str(), 1);
        unsetenv("WAYLAND_DISPLAY");
        setenv("SDL_VIDEODRIVER", "x11", 1);
        ASSERT_EQ(ui::initialize(), ui::BackendKind::Sdl)
            << "SDL2 did not open " << server_.display();
    }
    // server_ is a member, destroyed only after TearDown, so the UI is shut down while its X
    // server still runs. GoogleTest calls this after a skipped SetUp as well.
    void TearDown() override { ui::shutdown(); }

    // A command on the test's display, never longer than 20 s.
    int x11(const std::string& command) {
        return test_support::runWithDisplay(server_.display(), command);
    }

    // The client area of window as the X server shows it.
    gfx::Bitmap screenshotOf(ui::Window window) {
        // The process id keeps test processes running at the same time from overwriting each
        // other's dump.
        std::string path =
            ::testing::TempDir() + "qelvon_spectrum_screen_" + std::to_string(getpid()) + ".rgb";
        // The dump is the whole root window as headerless RGB, three bytes a pixel. EXPECT is used
        // because ASSERT needs a function returning void.
        EXPECT_EQ(x11("import -window root -depth 8 rgb:" + path), 0) << "import failed";
        std::ifstream in(path, std::ios::binary);
        std::vector<unsigned char> screen((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
        std::remove(path.c_str());
        gfx::Rect client = ui::getClientRect(window);
        gfx::Bitmap shot(client.width(), client.height());
        // Guards the indexing below: a missing or short dump gives back the bitmap without any
        // screen pixels copied in.
        if (screen.size() != static_cast<std::size_t>(kScreenWidth * kScreenHeight * 3)) {
            ADD_FAILURE() << "the screenshot has " << screen.size() << " bytes";
            return shot;
        }
        gfx::Point origin = ui::clientOriginOnScreen(window);
        for (int y = 0; y < shot.height(); ++y) {
            for (int x = 0; x < shot.width(); ++x) {
                int sx = origin.x + x, sy = origin.y + y;
                // Parts of the client area that lie off the screen are skipped and keep the
                // bitmap's initial pixels.
                if (sx >= 0 && sy >= 0 && sx < kScreenWidth && sy < kScreenHeight) {
                    // Rows follow each other without padding: screen pixel (100, 30) starts at
                    // byte (30 * 640 + 100) * 3 = 57900.
                    const unsigned char* p =
                        &screen[(static_cast<std::size_t>(sy) * kScreenWidth + sx) * 3];
                    shot.row(y)[x] = gfx::rgb(p[0], p[1], p[2]);
                }
            }
        }
        return shot;
    }

    test_support::Xvfb server_;
};

// What the driver saw while the window was open.
struct Seen {
    gfx::Bitmap graph;   // after the first paint
    gfx::Bitmap readout; // after the pointer came over column 100
    std::vector<std::string> texts;
    // In client coordinates: the click adds the window's origin, and the readout comparison uses
    // it directly as a bitmap column.
    gfx::Rect button;
    std::string failure;
};

TEST_F(SpectrumWindowOnXvfb, ShowsColumnsTheReadoutOfColumn100AndClosesOnARealClick) {
    FileImage image;
    std::string error;
    ASSERT_TRUE(readFileImage(kFixture, image, error)) << error;
    std::vector<std::int32_t> lengths = cutPieceLengths(image);
    // Fetched before the clock below starts, so the time the command takes does not count against
    // the driver's 25 s.
    PrintedBin printed = printedBin(kColumn);
    ASSERT_TRUE(printed.found) << "qelvon spectrum --json printed no bin " << kColumn;
    Theme theme;

    // The driver runs on the owner's timer, which the dialog's loop keeps
    // delivering: each tick looks whether the next step can be taken.
    enum class Step { WaitForWindow, WaitForReadout, WaitForClose };
    Step step = Step::WaitForWindow;
    Seen seen;
    ui::Window dialog = ui::kNoWindow;
    std::vector<gfx::DrawCall> calls;
    const Clock::time_point start = Clock::now();
    Clock::time_point stepStart = start;
    auto elapsed = [](Clock::time_point since) {
        return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count();
    };
    auto tick = [&] {
        // One limit for all steps together. Ending the dialog with -2 lets the blocking call
        // return, so a stuck step becomes a failed test and not a hang.
        if (elapsed(start) > 25000) {
            seen.failure = "gave up at step " + std::to_string(static_cast<int>(step));
            if (dialog != ui::kNoWindow) {
                ui::endDialog(dialog, -2);
            }
            return;
        }
        switch (step) {
        case Step::WaitForWindow: {
            for (ui::Window w : ui::headless::windows()) {
                if (w != ui::Window{} && ui::windowTitleUtf8(w) == " Spectre") {
                    dialog = w;
                }
            }
            // Painted, and given a moment to reach the server.
            if (dialog == ui::kNoWindow || ui::headless::presentCount(dialog) == 0 ||
                elapsed(stepStart) < 500) {
                return;
            }
            seen.graph = screenshotOf(dialog);
            seen.button = ui::controlRect(ui::getDlgItem(dialog, resources::kSpectrumQuitButtonId));
            // Recording starts before the pointer moves, so the drawing that the move causes
            // cannot be missed. The calls vector lives outside the dialog's loop and stays valid
            // throughout.
            ui::headless::recordDrawCalls(dialog, &calls);
            gfx::Point o = ui::clientOriginOnScreen(dialog);
            EXPECT_EQ(x11("xdotool mousemove " + std::to_string(o.x + kColumn) + " " +
                          std::to_string(o.y + kPointerY)),
                      0);
            step = Step::WaitForReadout;
            stepStart = Clock::now();
            return;
        }
        case Step::WaitForReadout: {
            bool drawn = false;
            for (const gfx::DrawCall& call : calls) {
                drawn = drawn || call.op == gfx::DrawCall::Op::TextOut;
            }
            // One text call shows that the readout was drawn; the 300 ms since the move give it
            // time to reach the screen before the screenshot.
            if (!drawn || elapsed(stepStart) < 300) {
                return;
            }
            ui::headless::recordDrawCalls(dialog, nullptr);
            for (const gfx::DrawCall& call : calls) {
                if (call.op == gfx::DrawCall::Op::TextOut) {
                    seen.texts.push_back(call.text);
                }
            }
            seen.readout = screenshotOf(dialog);
            gfx::Point o = ui::clientOriginOnScreen(dialog);
            gfx::Rect b = seen.button;
            // Aims at the middle of the button: edges 200 and 260 give x = 230, plus the window's
            // origin. Button 1 is the left one.
            EXPECT_EQ(x11("xdotool mousemove " + std::to_string(o.x + (b.left + b.right) / 2) +
                          " " + std::to_string(o.y + (b.top + b.bottom) / 2) + " click 1"),
                      0);
            step = Step::WaitForClose;
            return;
        }
        case Step::WaitForClose:
            return;
        }
    };

    // The handler captures the test's locals by reference. Only timer id 1, the one set below,
    // drives the steps.
    ui::registerClass({"owner",
                       [&](ui::Window w, unsigned m, ui::WParam wp, ui::LParam lp) {
                           if (m == ui::WM_TIMER && wp == 1) {
                               tick();
                           }
                           return ui::defWindowProc(w, m, wp, lp);
                       },
                       {},
                       {},
                       ui::Cursor::Arrow});
    ui::Window owner =
        ui::createWindow({"owner", "owner", ui::kStyleSysMenu, 0, 20, 20, 400, 300, ui::kNoWindow});
    ui::showWindow(owner);
    // Set before the dialog opens, because openSpectrumWindow does not return until the dialog has
    // ended.
    ui::setTimer(owner, 1, 50);
    std::intptr_t result = openSpectrumWindow(owner, theme, lengths);
    ui::killTimer(owner, 1);

    EXPECT_EQ(seen.failure, "");
    EXPECT_EQ(result, 0) << "the click on the button did not close the window";
    // The dialog must be gone from the window list and its owner enabled again, as after any modal
    // dialog.
    EXPECT_EQ(ui::headless::windows(), (std::vector<ui::Window>{owner}));
    EXPECT_TRUE(ui::isWindowEnabled(owner));
    // Both screenshots and the button's rectangle exist only if the driver got this far, so the
    // pixel checks must not run otherwise.
    ASSERT_EQ(step, Step::WaitForClose);
    // Written before the comparisons, so the pictures are there to look at when a pixel check
    // fails.
    gfx::writePng(seen.graph, QELVON_BINARY_DIR "/spectrum-window-xvfb.png");
    gfx::writePng(seen.readout, QELVON_BINARY_DIR "/spectrum-window-xvfb-readout.png");

    // The screen shows the graph of these lengths, pixel for pixel, and its
    // columns come in many colours.
    SpectrumBins bins = computeSpectrum(lengths);
    gfx::Bitmap graph(seen.graph.width(), seen.graph.height(), gfx::kFaceColor);
    {
        gfx::DeviceContext dc(graph);
        drawSpectrumGraph(dc, theme, bins);
    }
    int wrong = 0;
    std::set<gfx::ColorRef> colours;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 257; ++x) {
            // Every mismatch is counted but only the first five are reported: 12 wrong pixels give
            // five messages and wrong == 12.
            if (seen.graph.at(x, y) != graph.at(x, y) && ++wrong <= 5) {
                ADD_FAILURE() << "graph pixel (" << x << ", " << y << ") on the screen";
            }
            colours.insert(seen.graph.at(x, y));
        }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_GE(colours.size(), 40u) << "the columns are not coloured by phase";

    // The readout: bin 100's values as the command printed them.
    char magnitude[32], angle[32];
    std::snprintf(magnitude, sizeof magnitude, "%.4f", printed.magnitude);
    // Radians become degrees shifted by 180, so phase 0 reads 180.00 and -pi/2 reads 90.00.
    std::snprintf(angle, sizeof angle, "%.2f", printed.phase * 180.0 / 3.141592653589793 + 180.0);
    ASSERT_GE(seen.texts.size(), 4u);
    // Recording may span several paints, so only the last four texts count: both labels, then both
    // values.
    std::vector<std::string> last(seen.texts.end() - 4, seen.texts.end());
    EXPECT_EQ(last, (std::vector<std::string>{"Abs : ", "Ang : ", magnitude, angle}));
    // And on the screen: the texts as the canvas draws them there.
    gfx::Bitmap expected(seen.readout.width(), seen.readout.height(), gfx::kFaceColor);
    {
        gfx::DeviceContext dc(expected);
        dc.selectFont(theme.mainFont);
        dc.setBackgroundMode(gfx::BackgroundMode::Transparent);
        // Labels end at x = 32 and values begin there, so the alignment must change between the
        // two pairs.
        dc.setTextAlign(gfx::HorizontalAlign::Right);
        dc.textOut(32, 70, "Abs : ");
        dc.textOut(32, 80, "Ang : ");
        dc.setTextAlign(gfx::HorizontalAlign::Left);
        dc.textOut(32, 70, magnitude);
        dc.textOut(32, 80, angle);
    }
    wrong = 0;
    // Covers both text lines; with a font 12 high that is rows 70 to 91. Columns stop at the
    // button's left edge, since the expected bitmap has no button.
    for (int y = 70; y < 80 + gfx::metricsOf(theme.mainFont).height; ++y) {
        for (int x = 0; x < seen.button.left; ++x) {
            if (seen.readout.at(x, y) != expected.at(x, y) && ++wrong <= 5) {
                ADD_FAILURE() << "readout pixel (" << x << ", " << y << ") on the screen";
            }
        }
    }
    EXPECT_EQ(wrong, 0);
    std::printf("bin %d: %s, %s\n", kColumn, magnitude, angle);
}

} // namespace
} // namespace qelvon
