// The spectrum window on the headless backend: its size and button, the
// spectrum computed at the first paint and kept until the window closes,
// the hover readout, and the ways it closes.
#include "common/color.h"
#include "platform/ui/headless.h"
#include "platform/ui/ui.h"
#include "resources/resources.h"
#include "spectrum/spectrum_layout.h"
#include "spectrum/spectrum_painters.h"
#include "spectrum/spectrum_window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qelvon {
namespace {

// The tests drive a modal window from the inside: steps are queued with whenIdle, then run opens
// the dialog and blocks while the steps inspect it and close it. What a step sees is copied into
// locals and mostly checked after run returns, because by then the dialog and its bins are gone. A
// step that did not close the dialog would leave run waiting. Expected values come from calling
// computeSpectrum, the painters and the layout functions directly on the same lengths.
constexpr int kQuitId = resources::kSpectrumQuitButtonId;

// Sets up the headless backend, a theme and an owner window for each test. Order matters: the
// theme is made after ui::initialize and released before ui::shutdown, which is why it is held by
// pointer and not as a plain member.
class SpectrumWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here keeps the test body from running without a backend.
        ASSERT_EQ(ui::initialize(true), ui::BackendKind::Headless);
        theme = std::make_unique<Theme>();
        ui::registerClass({"owner",
                           [](ui::Window w, unsigned m, ui::WParam wp, ui::LParam lp) {
                               return ui::defWindowProc(w, m, wp, lp);
                           },
                           {},
                           {},
                           ui::Cursor::Arrow});
        owner = ui::createWindow({"owner", "owner", ui::kStyleSysMenu, 0, ui::kUseDefault,
                                  ui::kUseDefault, 400, 300, ui::kNoWindow});
        ui::showWindow(owner);
        // Lets the owner's own opening messages finish first, so that the steps a test queues
        // later meet the dialog and not a half-opened owner.
        ui::headless::runUntilIdle();
    }
    void TearDown() override {
        theme.reset();
        ui::shutdown();
    }

    // The open dialog: the newest top-level window.
    static ui::Window dialog() { return ui::headless::windows().back(); }

    static gfx::Bitmap pixelsNow() { return ui::headless::pixels(dialog()); }

    // The texts drawn by what step does inside the open dialog.
    static std::vector<std::string> textsDrawnBy(const std::function<void()>& step) {
        std::vector<gfx::DrawCall> calls;
        // The recorder writes into a local vector, so it must be taken off again before this
        // function returns.
        ui::headless::recordDrawCalls(dialog(), &calls);
        step();
        // Messages the step has caused are handled while the recorder is still on; otherwise what
        // they draw would be missed.
        ui::headless::runUntilIdle();
        ui::headless::recordDrawCalls(dialog(), nullptr);
        std::vector<std::string> texts;
        for (const gfx::DrawCall& call : calls) {
            // Fills and other calls are dropped, so an empty answer means no text was drawn, not
            // that nothing was. Tests that need the latter compare pixels as well.
            if (call.op == gfx::DrawCall::Op::TextOut) {
                texts.push_back(call.text);
            }
        }
        return texts;
    }

    std::unique_ptr<Theme> theme;
    ui::Window owner = ui::kNoWindow;
};

// Exact comparison of doubles is right here: both sides are computed by the same code from the
// same lengths. Just magnitude and phase are compared.
bool sameBins(const SpectrumBins& a, const SpectrumBins& b) {
    for (std::size_t k = 0; k < a.size(); ++k) {
        if (a[k].magnitude != b[k].magnitude || a[k].phase != b[k].phase) {
            return false;
        }
    }
    return true;
}

// The sizes are compared first because std::equal is given no end for b and would read past a
// smaller picture.
bool samePixels(const gfx::Bitmap& a, const gfx::Bitmap& b) {
    return a.width() == b.width() && a.height() == b.height() &&
           std::equal(a.data(), a.data() + a.width() * a.height(), b.data());
}

TEST_F(SpectrumWindowTest, OpensWithTheTemplatesTitleSizeAndButton) {
    std::vector<std::int32_t> lengths = {4, 9};
    SpectrumWindow window(*theme, lengths);
    gfx::Rect client, button;
    std::string title;
    // Starts as true, the failing value, so the test also fails if the step never runs.
    bool ownerEnabled = true;
    ui::headless::whenIdle([&] {
        client = ui::getClientRect(dialog());
        button = ui::controlRect(ui::getDlgItem(dialog(), kQuitId));
        title = ui::windowTitleUtf8(dialog());
        ownerEnabled = ui::isWindowEnabled(owner);
        ui::headless::pressKey(dialog(), ui::VK_ESCAPE);
    });
    EXPECT_EQ(window.run(owner), 0);
    EXPECT_EQ(title, " Spectre");
    // The window is modal: its owner is disabled while it is open and must be enabled again once
    // run has returned.
    EXPECT_FALSE(ownerEnabled) << "the owner takes input while the window is open";
    EXPECT_TRUE(ui::isWindowEnabled(owner));

    // The template's 151 x 65 units and the button's place, through the
    // font's base units, widened only where the graph or readout needs it.
    ui::DialogBaseUnits units = ui::dialogBaseUnits(9, "MS UI Gothic");
    // Dialog units are quarters of the base width and eighths of the base height. With base units
    // of 7 x 13, 151 x 65 gives 264 x 106, and the button at (110, 45) sized 35 x 19 becomes (193,
    // 73, 254, 104).
    gfx::Rect fromTemplate = ui::dialogUnitsToPixels(units, 0, 0, 151, 65);
    gfx::Rect converted = ui::dialogUnitsToPixels(units, 110, 45, 35, 19);
    int cell = gfx::metricsOf(theme->mainFont).height;
    EXPECT_EQ(button, converted);
    gfx::Size expected =
        spectrumClientSize({fromTemplate.width(), fromTemplate.height()}, converted, cell);
    EXPECT_EQ(client, (gfx::Rect{0, 0, expected.cx, expected.cy}));
    // The graph with its frame covers columns 0 to 256, and the readout's second line starts at
    // row 80 and is one cell high.
    EXPECT_GE(client.right, 257);
    EXPECT_GE(client.bottom, 80 + cell);
    // Clipping to the client area leaves a rectangle unchanged only if it lies wholly inside.
    EXPECT_EQ(button.intersected(client), button) << "the button lies outside the client area";
    std::printf("client %d x %d, button (%d, %d) %d x %d, base units %d x %d\n", client.right,
                client.bottom, button.left, button.top, button.width(), button.height(), units.x,
                units.y);
}

TEST_F(SpectrumWindowTest, FirstPaintComputesTheLengthsSpectrumAndDrawsIt) {
    std::vector<std::int32_t> lengths = {12, 12, 12, 30, 30, 250, 0};
    SpectrumWindow window(*theme, lengths);
    // Constructing the window computes nothing; the bins are null until the first paint.
    EXPECT_EQ(window.spectrumBins(), nullptr);
    SpectrumBins expected = computeSpectrum(lengths);
    bool ready = false, same = false;
    gfx::Bitmap shown;
    ui::headless::whenIdle([&] {
        ready = window.spectrumReady();
        // The null check comes first, so missing bins fail the test instead of crashing it.
        same = window.spectrumBins() && sameBins(*window.spectrumBins(), expected);
        shown = pixelsNow();
        ui::headless::pressKey(dialog(), ui::VK_ESCAPE);
    });
    ASSERT_EQ(window.run(owner), 0);
    EXPECT_TRUE(ready);
    EXPECT_TRUE(same);
    // The graph of those bins, the 終了 button beside the readout's place.
    gfx::Bitmap graph(shown.width(), shown.height(), gfx::kFaceColor);
    {
        gfx::DeviceContext dc(graph);
        drawSpectrumGraph(dc, *theme, expected);
    }
    // Just the graph's 257 x 64 pixels are compared; the picture made here has no button, so the
    // rest would differ.
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 257; ++x) {
            ASSERT_EQ(shown.at(x, y), graph.at(x, y)) << "(" << x << ", " << y << ")";
        }
    }
    // Bin 1's column: as many pixels as its magnitude's whole part.
    int height = static_cast<int>(expected[1].magnitude);
    ASSERT_GT(height, 1);
    // Columns stand on row 62, so a height of 10 fills rows 53 to 62: 63 - 10 is the top pixel and
    // 62 - 10 the white one above. The lengths must keep the height below 62, or the row above
    // would be the black frame.
    EXPECT_EQ(shown.at(1, 63 - height), spectrumColumnColor(expected[1]));
    EXPECT_EQ(shown.at(1, 62 - height), gfx::rgb(255, 255, 255));
}

TEST_F(SpectrumWindowTest, PointerShowsTheBinUnderItsXWhateverItsY) {
    std::vector<std::int32_t> lengths = {3, 5, 8, 13, 21, 34, 55, 89};
    SpectrumBins bins = computeSpectrum(lengths);
    // The four texts in the order they are drawn: both labels, then both values. A phase of pi / 2
    // is shown as 270.00.
    auto valuesOf = [&](int k) {
        char magnitude[32], phase[32];
        std::snprintf(magnitude, sizeof magnitude, "%.4f", bins[k].magnitude);
        std::snprintf(phase, sizeof phase, "%.2f", phaseDegreesPlus180(bins[k].phase));
        return std::vector<std::string>{"Abs : ", "Ang : ", magnitude, phase};
    };
    SpectrumWindow window(*theme, lengths);
    std::vector<std::vector<std::string>> drawn;
    bool unchangedOutside = false;
    ui::headless::whenIdle([&] {
        ui::Window d = dialog();
        // Column 100 is visited twice, near the top of the graph and below it. The second move
        // must draw its texts again, so skipping a move within the same column would fail the
        // test.
        for (auto [x, y] :
             std::vector<std::pair<int, int>>{{1, 30}, {100, 2}, {100, 100}, {255, 63}}) {
            drawn.push_back(textsDrawnBy([&] { ui::headless::moveMouse(d, x, y); }));
        }
        // Off the columns: nothing is drawn and no pixel changes.
        gfx::Bitmap before = pixelsNow();
        // The frame's left and right columns, then a place to the right of the graph.
        for (auto [x, y] : std::vector<std::pair<int, int>>{{0, 30}, {256, 30}, {260, 10}}) {
            drawn.push_back(textsDrawnBy([&] { ui::headless::moveMouse(d, x, y); }));
        }
        // The recorded texts alone would not reveal a cleared band, so the pixels are compared
        // too. The readout of column 255 must still stand.
        unchangedOutside = samePixels(before, pixelsNow());
        ui::headless::pressKey(d, ui::VK_ESCAPE);
    });
    ASSERT_EQ(window.run(owner), 0);
    // Four moves over columns and three beside them; asserted because the lines below index into
    // the vector.
    ASSERT_EQ(drawn.size(), 7u);
    EXPECT_EQ(drawn[0], valuesOf(1));
    EXPECT_EQ(drawn[1], valuesOf(100));
    EXPECT_EQ(drawn[2], valuesOf(100));
    EXPECT_EQ(drawn[3], valuesOf(255));
    for (std::size_t i = 4; i < drawn.size(); ++i) {
        EXPECT_TRUE(drawn[i].empty()) << "move " << i;
    }
    EXPECT_TRUE(unchangedOutside);
}

TEST_F(SpectrumWindowTest, HoverNeverDrawsOverTheButton) {
    std::vector<std::int32_t> lengths(200, 7);
    SpectrumWindow window(*theme, lengths);
    bool buttonKept = false;
    ui::headless::whenIdle([&] {
        gfx::Rect button = ui::controlRect(ui::getDlgItem(dialog(), kQuitId));
        gfx::Bitmap before = pixelsNow();
        ui::headless::moveMouse(dialog(), 128, 30);
        ui::headless::runUntilIdle();
        gfx::Bitmap after = pixelsNow();
        // An empty rectangle would leave the loops nothing to compare, so it counts as a failure.
        buttonKept = !button.empty();
        for (int y = button.top; y < button.bottom; ++y) {
            for (int x = button.left; x < button.right; ++x) {
                buttonKept = buttonKept && before.at(x, y) == after.at(x, y);
            }
        }
        ui::headless::pressKey(dialog(), ui::VK_ESCAPE);
    });
    ASSERT_EQ(window.run(owner), 0);
    EXPECT_TRUE(buttonKept);
}

TEST_F(SpectrumWindowTest, EscAndTheQuitButtonCloseWithZeroAndReleaseTheBins) {
    std::vector<std::int32_t> lengths = {10, 20, 30};
    for (bool byButton : {false, true}) {
        SCOPED_TRACE(byButton ? "終了" : "Esc");
        // A new window for each way of closing, so neither pass can see what the other left
        // behind.
        SpectrumWindow window(*theme, lengths);
        bool heldWhileOpen = false;
        ui::headless::whenIdle([&] {
            heldWhileOpen = window.spectrumBins() != nullptr && window.spectrumReady();
            if (byButton) {
                gfx::Rect r = ui::controlRect(ui::getDlgItem(dialog(), kQuitId));
                // The middle of the button: for (193, 73, 254, 104) that is (223, 88).
                ui::headless::click(dialog(), (r.left + r.right) / 2, (r.top + r.bottom) / 2);
            } else {
                ui::headless::pressKey(dialog(), ui::VK_ESCAPE);
            }
        });
        EXPECT_EQ(window.run(owner), 0);
        EXPECT_TRUE(heldWhileOpen);
        EXPECT_FALSE(window.spectrumReady());
        EXPECT_EQ(window.spectrumBins(), nullptr);
        // No queued step may be left over, or it would run in the next pass's dialog.
        EXPECT_EQ(ui::headless::pendingSteps(), 0u);
        EXPECT_EQ(ui::headless::windows(), (std::vector<ui::Window>{owner}));
    }
}

TEST_F(SpectrumWindowTest, CloseBeforeTheFirstPaintReleasesNothingAndAMoveDrawsNothing) {
    std::vector<std::int32_t> lengths = {10, 20, 30};
    SpectrumWindow window(*theme, lengths);
    std::vector<gfx::DrawCall> calls;
    // True until the opening message has been seen, so the test fails if that message never comes.
    bool computedEarly = true;
    // The dialog is closed from inside its opening, before any paint.
    std::intptr_t result =
        ui::dialogBox(resources::dialogTemplate(resources::kSpectrumDialogId), owner,
                      [&](ui::Window w, unsigned m, ui::WParam wp, ui::LParam lp) {
                          // The window's own procedure handles the message first, so the calls
                          // below meet a dialog that is already set up.
                          std::intptr_t answer = window.procedure(w, m, wp, lp);
                          if (m == ui::WM_INITDIALOG) {
                              ui::headless::recordDrawCalls(w, &calls);
                              // Column 100 would show a readout once the bins exist; before the
                              // first paint there is nothing to read from.
                              window.procedure(w, ui::WM_MOUSEMOVE, 0, ui::makeLParam(100, 30));
                              // Sampled before the cancel, because closing leaves the bins null in
                              // any case.
                              computedEarly =
                                  window.spectrumReady() || window.spectrumBins() != nullptr;
                              // Closes the dialog from within its opening message; the recorder
                              // then comes off, as the vector it writes to belongs to the test.
                              window.procedure(w, ui::WM_COMMAND, ui::IDCANCEL, 0);
                              ui::headless::recordDrawCalls(w, nullptr);
                          }
                          return answer;
                      });
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(computedEarly);
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(window.spectrumReady());
    EXPECT_EQ(window.spectrumBins(), nullptr);
}

TEST_F(SpectrumWindowTest, LaterPaintsOnlyDrawAndTheNextOpeningComputesAgain) {
    std::vector<std::int32_t> lengths = {10, 10, 40};
    // Computed before the step changes the lengths, so it holds what the first paint must have
    // used.
    const SpectrumBins first = computeSpectrum(lengths);
    SpectrumWindow window(*theme, lengths);
    bool keptOnRepaint = false;
    ui::headless::whenIdle([&] {
        // The lengths change while the window is open (the file was edited):
        // a repaint draws what was computed at the first one.
        lengths[0] = 77;
        lengths[1] = 3;
        lengths[2] = 200;
        // The paint is posted, not run at once, so the queue has to be emptied before the bins are
        // looked at.
        ui::postMessage(dialog(), ui::WM_PAINT, 0, 0);
        ui::headless::runUntilIdle();
        keptOnRepaint = window.spectrumBins() && sameBins(*window.spectrumBins(), first);
        ui::headless::pressKey(dialog(), ui::VK_ESCAPE);
    });
    ASSERT_EQ(window.run(owner), 0);
    EXPECT_TRUE(keptOnRepaint);

    bool fresh = false;
    gfx::ColorRef shownColumn = 0;
    // The same window object is opened again and must show the changed lengths. It therefore reads
    // the caller's vector at each opening, and that vector has to outlive it.
    const SpectrumBins second = computeSpectrum(lengths);
    ui::headless::whenIdle([&] {
        fresh = window.spectrumBins() && sameBins(*window.spectrumBins(), second);
        // Row 62 is the foot of a column, coloured as soon as the bin's magnitude reaches 1.
        shownColumn = pixelsNow().at(37, 62);
        ui::headless::pressKey(dialog(), ui::VK_ESCAPE);
    });
    ASSERT_EQ(window.run(owner), 0);
    EXPECT_TRUE(fresh);
    EXPECT_EQ(shownColumn, spectrumColumnColor(second[37]));
    // If both spectra gave column 37 the same colour, the check above would pass even with the old
    // bins on screen.
    EXPECT_NE(spectrumColumnColor(first[37]), spectrumColumnColor(second[37]));
}

TEST_F(SpectrumWindowTest, OpenSpectrumWindowShowsTheLengthsAndAnswersZero) {
    std::vector<std::int32_t> lengths = {5, 6, 6, 90};
    const SpectrumBins expected = computeSpectrum(lengths);
    gfx::Bitmap shown;
    ui::headless::whenIdle([&] {
        shown = pixelsNow();
        ui::headless::pressKey(dialog(), ui::VK_ESCAPE);
    });
    EXPECT_EQ(openSpectrumWindow(owner, *theme, lengths), 0);
    // There is no window object to ask for its bins here, so the foot of column 30 shows whether
    // these lengths were drawn.
    EXPECT_EQ(shown.at(30, 62), spectrumColumnColor(expected[30]));
    EXPECT_EQ(ui::headless::windows(), (std::vector<ui::Window>{owner}));
}

TEST_F(SpectrumWindowTest, QuittingTheProgramWhileOpenReleasesTheBins) {
    std::vector<std::int32_t> lengths = {10, 20, 30};
    SpectrumWindow window(*theme, lengths);
    // Ends the program's message loop without closing the dialog by key or button.
    ui::headless::whenIdle([] { ui::postQuitMessage(3); });
    // -1 tells a quit apart from an ordinary close, which answers 0; the bins must be released on
    // this path too.
    EXPECT_EQ(window.run(owner), -1);
    EXPECT_EQ(window.spectrumBins(), nullptr);
    EXPECT_FALSE(window.spectrumReady());
    // The dialog's loop must not swallow the quit: its code is still there after run has returned.
    EXPECT_EQ(ui::headless::quitCode(), 3);
}

} // namespace
} // namespace qelvon
