// The counter window: its start, its procedure, its message loop and its
// end. The window is 128 x 181 on the platform its sizes were chosen on,
// which leaves a client area of 122 x 150. It owns its state; the Theme and
// the analyzer binding are lent to it by the program.
#pragma once

#include "analysis/analyzer/analyzer_binding.h"
#include "counter_window/counter_display.h"
#include "counter_window/counter_layout.h"
#include "counter_window/counter_state.h"
#include "platform/text/encoding.h"
#include "platform/ui/drop.h"
#include "platform/ui/message_input.h"
#include "platform/ui/messages.h"
#include "platform/ui/window.h"
#include "theme/theme.h"

#include <cstdint>
#include <functional>
#include <string>

namespace qelvon {

class CounterWindow {
public:
    // What Space (or a key taken by the input method) opens: the analysis
    // window for the watched path, modal and owned by the counter window.
    // statusSize is the file size of the last completed counting run (0
    // when none completed). Until one is set, Space does nothing.
    using AnalysisWindowOpener =
        std::function<void(ui::Window owner, const std::string& path, std::uint64_t statusSize)>;

    CounterWindow(const Theme& theme, const AnalyzerBinding& analyzer);
    // Kills the watch timer, releases the device context and destroys the
    // window.
    ~CounterWindow();
    CounterWindow(const CounterWindow&) = delete;
    CounterWindow& operator=(const CounterWindow&) = delete;

    // Makes and shows the window with its device context, and when path is
    // not empty counts it with its progress shown; files are read in the
    // encoding given (found out by default). The layer must be initialized.
    // Returns false when the window cannot be made.
    bool open(const std::string& path, text::EncodingChoice encoding = text::EncodingChoice::Auto);

    // Runs the window until the quit message: this window's messages go
    // straight to its procedure, those of any other window are dropped.
    // The window is the program's own and has no owner. Returns the quit
    // message's exit code.
    int run();

    // Restarts the watch timer on every message while a file is watched,
    // then handles paint, the keys (decoded here), the timer, drops and the
    // end of the window; answers as the default procedure does.
    ui::LResult procedure(ui::Window window, unsigned message, ui::WParam wParam,
                          ui::LParam lParam);

    // A new path to watch, from a drop or the command line: counted at once,
    // with its progress shown, whatever the last run found; the title names
    // it, with " - 監視中", or with what is wrong when it cannot be counted
    // (the counts of the file watched before are not shown for it).
    void watchNewPath(const std::string& path);

    // Counts path into the tally when it changed since the last run (size or
    // modification time), no run has completed since the path was given, or
    // the last try failed. With interactiveCount set it shows the run's
    // progress, once per frame: the bar and the three main counts as they
    // stand. At every frame, shown or not, it looks for Esc or the close box
    // waiting for the window, and gives up at once when one is there (the
    // loop then ends the program on it). At its end it draws the whole
    // result and clears interactiveCount. Returns false, keeping the last
    // counts, when nothing changed, the run was given up, or the file cannot
    // be queried, opened or read as a regular file: the title then says what
    // is wrong, stderr why (once, until it changes), and the last counts, if
    // any, are drawn greyed as stale.
    bool countFile(const std::string& path);

    // One stage of the window's pictures (see counter_display.h), through
    // the window's device context. The idle picture and the first stage of
    // the result picture outside a run first make the client area fit the
    // picture (see counter_layout.h), the result picture never narrower
    // than the idle one, so that going from one to the other keeps the
    // window's width unless a line needs more; the idle picture also puts
    // the title back to "Qelvon" unless it says what is wrong with the
    // path. Returns true.
    bool paintCounter(CounterStage stage);

    // While a run counts: widens the client area when the three main counts
    // have outgrown it.
    void fitMainCounts();
    // While a run counts: makes the client area as tall and wide as the
    // manuscript figures' lines need (never smaller); returns where their
    // rule goes (-1 while nothing is counted: no lines).
    int fitManuscriptLines();

    void setAnalysisWindowOpener(AnalysisWindowOpener opener);

    ui::Window window() const { return state_.counterWindow; }
    CounterState& state() { return state_; }
    const CounterState& state() const { return state_; }

private:
    enum class CountOutcome { Counted, Unchanged, Failed, GivenUp };
    CountOutcome runCount(const std::string& path);
    // path could not be counted for error; drewPartly: a run had drawn
    // some of its counts first.
    void fail(const std::string& path, int error, bool drewPartly);
    // Esc or the close box is waiting for the window.
    bool endRequested() const;
    // "<name> - 監視中", "<name> - <what is wrong>", or "Qelvon" with no path.
    void showTitle();
    void fitClientArea(gfx::Size size);
    gfx::Size idleSize(const gfx::DeviceContext& dc) const;
    CounterPicture picture() const;

    void onPaint();
    // Esc ends the program; Space, or a key the input method took, opens
    // the analysis window.
    void onKey(unsigned keyCode);
    void onSpace();
    void onDrop(ui::DropHandle drop);

    const Theme& theme_;
    const AnalyzerBinding& analyzer_;
    CounterState state_;
    // Where the window's size is measured: in logical pixels at scale 1,
    // whatever the window's device scale, so that a window drawn at N
    // times is exactly N times its size at 1.
    gfx::Bitmap measureSheet_{1, 1};
    gfx::DeviceContext measure_{measureSheet_};
    AnalysisWindowOpener openAnalysis_;
    bool counting_ = false; // a run is reading its file
};

} // namespace qelvon
