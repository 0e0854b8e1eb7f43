#include "counter_window/counter_window.h"

#include "counter_window/counter_display.h"
#include "counter_window/counter_failure.h"
#include "platform/ui/dialog_template.h"
#include "platform/ui/drop.h"
#include "platform/ui/message_loop.h"
#include "resources/resources.h"

#include <algorithm>

namespace qelvon {
namespace {

constexpr char kClassName[] = "Qelvon";
constexpr char kTitle[] = "Qelvon";
constexpr char kWatchingSuffix[] = " - \x8a\xc4\x8e\x8b\x92\x86"; // " - 監視中"
constexpr int kFrameWidth = 128;
constexpr int kFrameHeight = 181; // 128 * sqrt(2), truncated
constexpr std::uintptr_t kWatchTimer = 1;
constexpr unsigned kWatchPeriodMs = 3000;

} // namespace

CounterWindow::CounterWindow(const Theme& theme, const AnalyzerBinding& analyzer)
    : theme_(theme), analyzer_(analyzer) {
    measure_.selectFont(theme_.mainFont);
}

CounterWindow::~CounterWindow() {
    const ui::Window window = state_.counterWindow;
    const bool live = window != ui::kNoWindow && ui::isWindow(window);
    if (live) {
        ui::killTimer(window, kWatchTimer);
    }
    state_.counterDC.reset();
    if (live) {
        ui::destroyWindow(window);
    }
}

void CounterWindow::setAnalysisWindowOpener(AnalysisWindowOpener opener) {
    openAnalysis_ = std::move(opener);
}

void CounterWindow::onPaint() {
    if (state_.tally.total() > 0) {
        paintCounter(kResultLabels);
        paintCounter(kMainCounts);
        paintCounter(kBreakdown);
        paintCounter(kManuscript);
    } else {
        paintCounter(kIdlePicture);
    }
}

CounterPicture CounterWindow::picture() const {
    return {state_.tally, state_.fileEncoding, state_.stale, state_.failure, state_.manuscript};
}

void CounterWindow::fitClientArea(gfx::Size size) {
    const gfx::Rect client = ui::getClientRect(state_.counterWindow);
    if (client.width() != size.cx || client.height() != size.cy) {
        ui::setClientSize(state_.counterWindow, size.cx, size.cy);
        state_.counterClientRect = ui::getClientRect(state_.counterWindow);
    }
}

gfx::Size CounterWindow::idleSize(const gfx::DeviceContext& dc) const {
    return idleClientSize(dc, analyzer_.loaded() ? analyzer_.label() : std::string_view(),
                          state_.failure != 0 ? failureTitleText(state_.failure) : "");
}

void CounterWindow::fitMainCounts() {
    if (!state_.counterDC) {
        return;
    }
    const int width = mainCountsWidth(measure_, state_.tally);
    const gfx::Rect client = ui::getClientRect(state_.counterWindow);
    if (width > client.width()) {
        fitClientArea({width, client.height()});
    }
}

int CounterWindow::fitManuscriptLines() {
    if (!state_.counterDC) {
        return 0;
    }
    const ResultLayout layout = layoutResult(measure_, picture());
    const gfx::Rect client = ui::getClientRect(state_.counterWindow);
    if (layout.client.cx > client.width() || layout.client.cy > client.height()) {
        fitClientArea({std::max(layout.client.cx, client.width()),
                       std::max(layout.client.cy, client.height())});
    }
    return layout.manuscriptRule;
}

bool CounterWindow::paintCounter(CounterStage stage) {
    gfx::DeviceContext* dc = state_.counterDC.get();
    if (stage == kIdlePicture) {
        if (state_.failure != 0) {
            showTitle();
        } else {
            ui::setWindowText(state_.counterWindow, kTitle);
        }
        if (dc) {
            fitClientArea(idleSize(measure_));
        }
    } else if (stage == kResultLabels && !counting_ && dc) {
        // Never narrower than the idle picture: going from one picture to
        // the other keeps the width unless a line needs more.
        const gfx::Size result = layoutResult(measure_, picture()).client;
        fitClientArea({std::max(result.cx, idleSize(measure_).cx), result.cy});
    }
    if (dc) {
        paintCounterPicture(*dc, {theme_, analyzer_, state_.counterClientRect}, picture(), stage);
    }
    return true;
}

void CounterWindow::showTitle() {
    const std::string& path = state_.watchedPath;
    if (path.empty()) {
        ui::setWindowText(state_.counterWindow, kTitle);
        return;
    }
    const std::size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (state_.failure != 0) {
        const std::string rest = std::string(" - ") + failureTitleText(state_.failure);
        ui::setWindowTextWithFileName(state_.counterWindow, name, rest);
    } else {
        ui::setWindowTextWithFileName(state_.counterWindow, name, kWatchingSuffix);
    }
}

void CounterWindow::onKey(unsigned keyCode) {
    if (keyCode == ui::VK_ESCAPE) {
        ui::postMessage(state_.counterWindow, ui::WM_DESTROY, 0, 0);
    } else if (keyCode == ui::VK_SPACE || keyCode == ui::VK_PROCESSKEY) {
        onSpace();
    }
}

void CounterWindow::onSpace() {
    // A path the count refused as no file is not read for the analysis
    // either: a FIFO would hold the window in its open for ever.
    if (!openAnalysis_ || !analyzer_.loaded() || state_.watchedPath.empty() ||
        state_.analysisOpen || isNotAFile(state_.failure)) {
        return;
    }
    state_.analysisOpen = true;
    // The opener may run a modal loop that gives this window its messages
    // meanwhile; the path is copied so that a drop while it is open cannot
    // change what the analysis window was opened on.
    const std::string path = state_.watchedPath;
    openAnalysis_(state_.counterWindow, path, state_.lastStatus ? state_.lastStatus->size : 0);
    state_.analysisOpen = false; // the window is modal: it has closed by now
}

void CounterWindow::onDrop(ui::DropHandle drop) {
    if (ui::dropFileCount(drop) == 0) {
        ui::releaseDrop(drop);
        return;
    }
    const std::string path = ui::dropFilePath(drop, 0);
    ui::releaseDrop(drop);
    watchNewPath(path);
}

void CounterWindow::watchNewPath(const std::string& path) {
    state_.watchedPath = path;
    state_.lastStatus.reset();
    state_.interactiveCount = true;
    // Whatever was shown belongs to the path watched before.
    state_.tally = {};
    state_.manuscript = {};
    state_.fileEncoding = text::Encoding::Cp932;
    state_.failure = 0;
    state_.stale = false;
    // Named while it is counted, from a drop or from the command line alike
    // (a menu entry and "Open with" give the file on the command line).
    showTitle();
    countFile(state_.watchedPath);
    // The watch starts with the path, not with the next message: a drop may
    // be the last message for a long while (the pointer leaves at once), and
    // a file named as watched must be watched from then on.
    if (state_.counterWindow != ui::kNoWindow && !state_.watchedPath.empty()) {
        state_.timerId = ui::setTimer(state_.counterWindow, kWatchTimer, kWatchPeriodMs);
    }
    showTitle(); // what the count found wrong, if anything
}

ui::LResult CounterWindow::procedure(ui::Window window, unsigned message, ui::WParam wParam,
                                     ui::LParam lParam) {
    if (!state_.watchedPath.empty()) {
        state_.timerId = ui::setTimer(window, kWatchTimer, kWatchPeriodMs);
    }
    switch (message) {
    case ui::WM_PAINT:
        onPaint();
        break;
    case ui::WM_KEYDOWN:
        onKey(ui::keyCodeOf(wParam));
        break;
    case ui::WM_TIMER:
        if (!state_.watchedPath.empty()) {
            countFile(state_.watchedPath);
        }
        break;
    case ui::WM_DROPFILES:
        onDrop(wParam);
        break;
    case ui::WM_DESTROY:
        ui::postQuitMessage(0);
        break;
    default:
        break;
    }
    return ui::defWindowProc(window, message, wParam, lParam);
}

bool CounterWindow::open(const std::string& path, text::EncodingChoice encoding) {
    state_.encoding = encoding;
    // The class carries the icon; each window brings its own procedure.
    ui::registerClass({kClassName, ui::defWindowProc,
                       resources::icon(resources::kCounterIconId, 32),
                       resources::icon(resources::kCounterIconId, 16), ui::Cursor::Arrow});
    // The frame's client area, widened from the start when the idle
    // picture needs more in this font, so that a count run before the first
    // paint shows in the window that paint keeps.
    const gfx::Size frame = ui::clientSizeOfFrame(ui::kStyleSysMenu, kFrameWidth, kFrameHeight);
    const gfx::Size idle = idleSize(measure_);
    ui::CreateWindowParams params;
    params.className = kClassName;
    params.title = kTitle;
    params.style = ui::kStyleSysMenu;
    params.clientWidth = std::max(frame.cx, idle.cx);
    params.clientHeight = std::max(frame.cy, idle.cy);
    state_.counterWindow =
        ui::createWindow(params, [this](ui::Window w, unsigned m, ui::WParam wp, ui::LParam lp) {
            return procedure(w, m, wp, lp);
        });
    if (state_.counterWindow == ui::kNoWindow) {
        return false;
    }
    ui::dragAcceptFiles(state_.counterWindow, true);
    ui::showWindow(state_.counterWindow);

    state_.counterDC = ui::getDC(state_.counterWindow);
    state_.counterClientRect = ui::getClientRect(state_.counterWindow);
    if (state_.counterDC) {
        state_.counterDC->selectFont(theme_.mainFont);
        state_.counterDC->setTextColor(theme_.textColor);
        state_.counterDC->setBackgroundMode(gfx::BackgroundMode::Opaque);
        state_.counterDC->setBackgroundColor(gfx::kFaceColor);
    }

    if (!path.empty()) {
        watchNewPath(path);
    }
    return true;
}

int CounterWindow::run() {
    const ui::Window window = state_.counterWindow;
    ui::Message msg;
    while (ui::getMessage(msg)) {
        if (msg.window == window) {
            procedure(msg.window, msg.message, msg.wParam, msg.lParam);
        }
    }
    return msg.message == ui::WM_QUIT ? static_cast<int>(msg.wParam) : 0;
}

} // namespace qelvon
