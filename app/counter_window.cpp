/*
 * Runs the counter window from start-up to release over one shared CounterState.
 * startCounterWindow resets that state, makes the window and what it is drawn with, and only then
 * counts a path from the command line. runCounterLoop hands the window's messages to
 * counterWindowProc until the quit message. A dropped file and a command-line path both go through
 * watchNewPath, which forces a count and starts the timer whose ticks count the file again once it
 * has changed.
 */
#include "app/counter_window.h"

#include "analysis/analyzer.h"
#include "app/counter_display.h"
#include "app/counter_run.h"
#include "app/counter_state.h"
#include "platform/ui/dialog_template.h"
#include "platform/ui/drop.h"
#include "platform/ui/message_loop.h"
#include "resources/resources.h"

namespace qelvon {
namespace {

constexpr char kClassName[] = "Qelvon";
constexpr char kTitle[] = "Qelvon";
constexpr char kWatchingSuffix[] = " - \x8a\xc4\x8e\x8b\x92\x86"; // " - 監視中"
constexpr int kFrameWidth = 128;
constexpr int kFrameHeight = 181; // 128 * sqrt(2), truncated
constexpr std::uintptr_t kWatchTimer = 1;
constexpr unsigned kWatchPeriodMs = 3000;

// Kept outside CounterState, so an opener set before start-up outlasts the resetCounterState in
// startCounterWindow.
AnalysisWindowOpener& analysisOpener() {
    static AnalysisWindowOpener opener;
    return opener;
}

void onPaint() {
    const CharTally& t = counterState().tally;
    // A repaint draws from the kept tally and does not read the file. A total of 0, as before the
    // first run, brings the idle picture.
    if (t.total() > 0) {
        paintCounter(1);
        paintCounter(2);
        paintCounter(3);
    } else {
        paintCounter(0);
    }
}

void onSpace(ui::Window window) {
    CounterState& s = counterState();
    AnalysisWindowOpener& open = analysisOpener();
    if (!open || !analyzerLoaded() || s.watchedPath.empty() || s.analysisOpen) {
        return;
    }
    // Set before the call because open returns only when the analysis window has closed: a Space
    // handled meanwhile finds the flag and opens no second one.
    s.analysisOpen = true;
    open(window);
    s.analysisOpen = false; // the window is modal: it has closed by now
}

void onDrop(ui::Window window, ui::DropHandle drop) {
    if (ui::dropFileCount(drop) == 0) {
        ui::releaseDrop(drop);
        return;
    }
    // Of several dropped files only the first is taken. Its path is copied out before the handle
    // is released.
    const std::string path = ui::dropFilePath(drop, 0);
    ui::releaseDrop(drop);
    watchNewPath(path);
    const std::size_t slash = path.rfind('/');
    // The title gets the bare name: in "/home/a/b.txt" the last slash is at 7, so the name starts
    // at 8, "b.txt".
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    ui::setWindowTextWithFileName(window, name, kWatchingSuffix);
}

} // namespace

void setAnalysisWindowOpener(AnalysisWindowOpener opener) {
    analysisOpener() = std::move(opener);
}

void watchNewPath(const std::string& path) {
    CounterState& s = counterState();
    s.watchedPath = path;
    // With the old stamp kept, dropping the same unchanged file again would count nothing. If the
    // count fails, the stamp stays empty and the next tick tries again.
    s.lastStatus.reset();
    s.interactiveCount = true;
    countFile(s.watchedPath);
    // The watch starts with the path, not with the next message: a drop may
    // be the last message for a long while (the pointer leaves at once), and
    // a file named as watched must be watched from then on.
    if (s.counterWindow != ui::kNoWindow && !s.watchedPath.empty()) {
        s.timerId = ui::setTimer(s.counterWindow, kWatchTimer, kWatchPeriodMs);
    }
}

ui::LResult counterWindowProc(ui::Window window, unsigned message, ui::WParam wParam,
                              ui::LParam lParam) {
    CounterState& s = counterState();
    // The restart covers the tick's own message too, so the next tick is due 3000 ms after the
    // last message, not after the last count.
    if (!s.watchedPath.empty()) {
        s.timerId = ui::setTimer(window, kWatchTimer, kWatchPeriodMs);
    }
    switch (message) {
    case ui::WM_PAINT:
        onPaint();
        break;
    case ui::WM_KEYDOWN:
        if (wParam == ui::VK_ESCAPE) {
            // Esc only posts the message; handling it below posts the quit message, which ends
            // runCounterLoop.
            ui::postMessage(window, ui::WM_DESTROY, 0, 0);
        } else if (wParam == ui::VK_SPACE || wParam == ui::VK_PROCESSKEY) {
            onSpace(window);
        }
        break;
    case ui::WM_TIMER:
        if (!s.watchedPath.empty()) {
            countFile(s.watchedPath);
        }
        break;
    case ui::WM_DROPFILES:
        onDrop(window, wParam);
        break;
    case ui::WM_DESTROY:
        ui::postQuitMessage(0);
        break;
    default:
        break;
    }
    return ui::defWindowProc(window, message, wParam, lParam);
}

bool startCounterWindow(const std::string& path, text::EncodingChoice encoding) {
    resetCounterState();
    CounterState& s = counterState();
    // Must follow the reset, which would put the choice back to Auto.
    s.encoding = encoding;

    ui::registerClass({kClassName, counterWindowProc,
                       resources::icon(resources::kCounterIconId, 32),
                       resources::icon(resources::kCounterIconId, 16), ui::Cursor::Arrow});
    const gfx::Size client = ui::clientSizeOfFrame(ui::kStyleSysMenu, kFrameWidth, kFrameHeight);
    ui::CreateWindowParams params;
    params.className = kClassName;
    params.title = kTitle;
    params.style = ui::kStyleSysMenu;
    params.clientWidth = client.cx;
    params.clientHeight = client.cy;
    s.counterWindow = ui::createWindow(params);
    if (s.counterWindow == ui::kNoWindow) {
        return false;
    }
    ui::dragAcceptFiles(s.counterWindow, true);
    ui::showWindow(s.counterWindow);

    s.counterDC = ui::getDC(s.counterWindow);
    s.counterClientRect = ui::getClientRect(s.counterWindow);
    s.theme = std::make_unique<Theme>();
    if (s.counterDC) {
        // Set once here, before any picture: the painters expect the context to hold these
        // already.
        s.counterDC->selectFont(s.theme->mainFont);
        s.counterDC->setTextColor(s.theme->textColor);
        s.counterDC->setBackgroundMode(gfx::BackgroundMode::Opaque);
        s.counterDC->setBackgroundColor(gfx::kFaceColor);
    }
    loadAnalyzer();

    if (!path.empty()) {
        // Comes last because it draws at once, through the context and Theme made above.
        watchNewPath(path);
    }
    return true;
}

int runCounterLoop() {
    const ui::Window window = counterState().counterWindow;
    ui::Message msg;
    while (ui::getMessage(msg)) {
        if (msg.window == window) {
            counterWindowProc(msg.window, msg.message, msg.wParam, msg.lParam);
        }
    }
    return msg.message == ui::WM_QUIT ? static_cast<int>(msg.wParam) : 0;
}

void shutdownCounterWindow() {
    unloadAnalyzer();
    CounterState& s = counterState();
    // The window may already be gone by now, so it is asked for again before each use. The context
    // is released while the window still stands.
    if (s.counterWindow != ui::kNoWindow && ui::isWindow(s.counterWindow)) {
        ui::killTimer(s.counterWindow, kWatchTimer);
    }
    s.theme.reset();
    s.counterDC.reset();
    if (s.counterWindow != ui::kNoWindow && ui::isWindow(s.counterWindow)) {
        ui::destroyWindow(s.counterWindow);
    }
    resetCounterState();
}

} // namespace qelvon
