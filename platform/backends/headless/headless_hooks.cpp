// The test hooks of the headless backend.
#include "platform/ui/headless.h"

#include "platform/ui/internal/input.h"
#include "platform/ui/internal/layer.h"
#include "platform/ui/internal/native_backend.h"

#include <algorithm>

namespace ui::detail {
// Feeds scripted input into the layer entry points that the SDL backend also calls, then lets a
// test read back pixels, draw calls and window state. Messages are dispatched by runUntilIdle or
// runFor, so a test calls one of them between its input and its checks. The clock and clipboard
// hooks declared here are defined beside the headless backend, and their signatures must match
// there.
void advanceHeadlessClock(std::uint64_t ms);
void setHeadlessClock(std::uint64_t ms);
void setHeadlessClipboard(std::string utf8);
std::string headlessClipboard();
} // namespace ui::detail

namespace ui::headless {

using detail::findWindow;
using detail::state;

void moveMouse(Window window, int x, int y) {
    detail::mouseInput(window, detail::MouseAction::Move, x, y);
}
void pressMouse(Window window, int x, int y) {
    detail::mouseInput(window, detail::MouseAction::Press, x, y);
}
void releaseMouse(Window window, int x, int y) {
    detail::mouseInput(window, detail::MouseAction::Release, x, y);
}
void click(Window window, int x, int y) {
    pressMouse(window, x, y);
    releaseMouse(window, x, y);
}
void turnWheel(Window window, int delta, int x, int y) {
    detail::wheelInput(window, delta, x, y);
}

void pressKey(Window window, unsigned keyCode, bool repeat) {
    detail::keyInput(window, keyCode, true, repeat);
}
void releaseKey(Window window, unsigned keyCode) {
    detail::keyInput(window, keyCode, false, false);
}

void dropFiles(Window window, const std::vector<std::string>& paths) {
    detail::dropInput(window, paths);
}
void composeText(Window window, const std::string& utf8) {
    detail::compositionInput(window, utf8);
}
void commitText(Window window, const std::string& utf8) {
    // False says that no plain key press typed this text, as when an input method commits it.
    detail::commitInput(window, utf8, false);
}

void setClipboardText(const std::string& utf8) {
    detail::setHeadlessClipboard(utf8);
}

std::string clipboardText() {
    return detail::headlessClipboard();
}

std::optional<gfx::Rect> textInputArea() {
    return detail::textInputArea();
}

void resize(Window window, int width, int height) {
    detail::clientSizeChanged(window, width, height);
}
void maximize(Window window, int width, int height) {
    // The last argument marks the new size as that of a maximized window, which resize leaves
    // unsaid.
    detail::clientSizeChanged(window, width, height, true);
}
void closeBox(Window window) {
    detail::closeInput(window);
}
void activateApp(bool active) {
    detail::appActivation(active);
}

void runUntilIdle() {
    Message msg;
    while (detail::takeMessage(msg, false) == detail::Taken::Message) {
        dispatchMessage(msg);
    }
    // Presented after the loop, so that the windows show what the last message left behind.
    detail::presentPending();
}

void runFor(unsigned ms) {
    if (state().kind != BackendKind::Headless) {
        runUntilIdle(); // a real clock moves by itself
        return;
    }
    // The end is fixed before any handler runs. From 1000000, runFor(100) with a timer that comes
    // due every 30 ms stops at 1000030, 1000060 and 1000090; 1000120 lies past the end, so the
    // clock finishes at 1000100.
    std::uint64_t end = detail::nowMs() + ms;
    for (;;) {
        runUntilIdle();
        std::optional<std::uint64_t> next;
        // Searched afresh on each pass, as the messages just dispatched may have set, moved or
        // removed timers.
        for (auto& [key, timer] : state().timers) {
            if (!next || timer.dueMs < *next) {
                next = timer.dueMs;
            }
        }
        // A timer due exactly at the end still gets its turn.
        if (!next || *next > end) {
            break;
        }
        // An overdue timer has a time in the past; the maximum keeps the clock from running
        // backwards to it.
        detail::setHeadlessClock(std::max(*next, detail::nowMs()));
    }
    detail::setHeadlessClock(end);
    runUntilIdle();
}

void advanceClock(unsigned ms) {
    // Moves the clock without dispatching anything: timers that come due wait for the next run.
    detail::advanceHeadlessClock(ms);
}

void whenIdle(std::function<void()> step) {
    state().idleSteps.push_back(std::move(step));
}
std::size_t pendingSteps() {
    return state().idleSteps.size();
}

const gfx::Bitmap& pixels(Window window) {
    static const gfx::Bitmap empty;
    // The result refers to the live back buffer, so a test that compares before and after must
    // copy it. The static bitmap gives an unknown window something valid to refer to.
    detail::WindowRecord* record = detail::topLevelOf(window);
    return record && record->backBuffer ? *record->backBuffer : empty;
}

void recordDrawCalls(Window window, std::vector<gfx::DrawCall>* calls) {
    detail::WindowRecord* record = detail::topLevelOf(window);
    if (!record) {
        return;
    }
    // Kept in the record as well as handed to the contexts already open. Only the pointer is
    // stored: the caller's vector must outlive the recording.
    record->recorder = calls;
    for (gfx::DeviceContext* dc : record->liveContexts) {
        dc->setRecorder(calls);
    }
}

int presentCount(Window window) {
    detail::WindowRecord* record = detail::topLevelOf(window);
    return record ? record->presentCount : 0;
}

bool writeClientPng(Window window, const std::string& path) {
    return gfx::writePng(pixels(window), path);
}

std::vector<Window> windows() {
    std::vector<Window> result;
    for (auto& [handle, window] : state().windows) {
        // Push buttons sit in the same table as the other windows and are left out here.
        if (window->kind != detail::WindowKind::PushButton) {
            result.push_back(window->handle);
        }
    }
    return result;
}

bool isVisible(Window window) {
    detail::WindowRecord* record = findWindow(window);
    return record && record->visible;
}

const std::vector<ShownMessageBox>& messageBoxes() {
    return state().shownMessageBoxes;
}

std::optional<int> quitCode() {
    return state().quitCode;
}

} // namespace ui::headless
