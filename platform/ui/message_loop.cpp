// The queue, the order in which messages are taken, timers, presenting and
// the clock.
#include "platform/ui/message_loop.h"

#include "platform/text/entered_text.h"
#include "platform/ui/device_context.h"
#include "platform/ui/internal/layer.h"
#include "platform/ui/internal/native_backend.h"

#include <algorithm>
#include <chrono>

namespace ui {

using detail::findWindow;
using detail::state;

namespace detail {

void queueMessage(QueuedMessage message) {
    message.message.time = static_cast<std::uint32_t>(nowMs());
    state().queue.push_back(std::move(message));
}

LResult callProcedure(Window window, unsigned message, WParam wParam, LParam lParam) {
    WindowRecord* record = findWindow(window);
    if (!record || !record->procedure) {
        return 0;
    }
    WindowProc procedure = record->procedure;
    return procedure(window, message, wParam, lParam);
}

void markDirty(WindowRecord& window) {
    if (WindowRecord* top = topLevelOf(window.handle)) {
        top->dirty = true;
    }
}

namespace {

void present(WindowRecord& window) {
    window.dirty = false;
    window.lastPresentMs = nowMs();
    window.presentedOnce = true;
    ++window.presentCount;
    if (window.visible) {
        state().backend->present(window);
    }
}

} // namespace

void presentIfDue(Window window) {
    WindowRecord* record = topLevelOf(window);
    if (!record) {
        return;
    }
    record->dirty = true;
    if (!record->presentedOnce || nowMs() - record->lastPresentMs >= kFrameIntervalMs) {
        present(*record);
    }
}

void presentPending() {
    if (!hasState()) {
        return;
    }
    for (auto& [handle, window] : state().windows) {
        // A window whose device context is held may have been drawn on
        // without a flush.
        if (window->kind != WindowKind::PushButton &&
            (window->dirty || !window->liveContexts.empty())) {
            present(*window);
        }
    }
}

void clientSizeChanged(Window window, int width, int height, bool maximized) {
    WindowRecord* record = findWindow(window);
    if (!record || !record->backBuffer) {
        return;
    }
    width = std::max(width, 0);
    height = std::max(height, 0);
    gfx::Bitmap& buffer = *record->backBuffer;
    if (buffer.width() == width && buffer.height() == height) {
        return;
    }
    // Keep what still fits, so a live resize does not flash; the window
    // repaints on WM_SIZE or WM_PAINT anyway. At a scale above 1 the screen
    // pixels past the last whole logical pixel belong to no logical one:
    // they keep the face colour.
    const int n = record->scale;
    gfx::Bitmap previous = buffer;
    buffer.resize(width, height, gfx::kFaceColor);
    const int keptWidth = std::min(width / n * n, previous.width());
    for (int y = 0; y < std::min(height / n * n, previous.height()); ++y) {
        std::copy(previous.row(y), previous.row(y) + keptWidth, buffer.row(y));
    }
    record->needsPaint = true;
    record->dirty = true;
    queueMessage({{window, WM_SIZE, maximized ? SIZE_MAXIMIZED : SIZE_RESTORED,
                   makeLParam(width / n, height / n)},
                  {}});
}

Taken takeMessage(Message& msg, bool consumeQuit) {
    State& s = state();
    // The result string of the last composition message is gone.
    for (auto& [handle, window] : s.windows) {
        window->result.reset();
    }
    while (!s.queue.empty()) {
        QueuedMessage queued = std::move(s.queue.front());
        s.queue.pop_front();
        if (queued.message.window != kNoWindow && !findWindow(queued.message.window)) {
            continue; // its window is gone
        }
        msg = queued.message;
        // The keyboard's state is that of the message being handled: a
        // Ctrl+V typed in one go still has Ctrl down at its V.
        if (msg.message == WM_KEYDOWN) {
            s.keysDown.insert(static_cast<unsigned>(msg.wParam));
        } else if (msg.message == WM_KEYUP) {
            s.keysDown.erase(static_cast<unsigned>(msg.wParam));
        }
        if (queued.imeResultUtf8) {
            // The result string is readable while this message is handled;
            // it is set when the message is taken and cleared at the next.
            if (WindowRecord* record = findWindow(msg.window)) {
                record->result = text::enteredTextToCp932(*queued.imeResultUtf8);
            }
        }
        return Taken::Message;
    }
    if (s.quitCode) {
        msg = {kNoWindow, WM_QUIT, static_cast<WParam>(*s.quitCode), 0,
               static_cast<std::uint32_t>(nowMs())};
        if (consumeQuit) {
            s.quitCode.reset();
        }
        return Taken::Quit;
    }
    for (auto& [handle, window] : s.windows) {
        if (window->visible && window->needsPaint) {
            // Asked once: a window that does not validate is not asked again
            // until something new needs painting.
            window->needsPaint = false;
            msg = {window->handle, WM_PAINT, 0, 0, static_cast<std::uint32_t>(nowMs())};
            return Taken::Message;
        }
    }
    std::uint64_t now = nowMs();
    auto due = s.timers.end();
    for (auto it = s.timers.begin(); it != s.timers.end(); ++it) {
        if (it->second.dueMs <= now &&
            (due == s.timers.end() || it->second.dueMs < due->second.dueMs)) {
            due = it;
        }
    }
    if (due != s.timers.end()) {
        due->second.dueMs = now + due->second.periodMs;
        msg = {Window{due->first.first}, WM_TIMER, due->first.second, 0,
               static_cast<std::uint32_t>(now)};
        return Taken::Message;
    }
    return Taken::Nothing;
}

namespace {

std::optional<std::uint64_t> nextTimerDue() {
    std::optional<std::uint64_t> next;
    for (auto& [key, timer] : state().timers) {
        if (!next || timer.dueMs < *next) {
            next = timer.dueMs;
        }
    }
    return next;
}

} // namespace

Next nextMessage(Message& msg) {
    for (;;) {
        // Whatever the last message drew reaches the screen now.
        presentPending();
        state().backend->pumpEvents();
        switch (takeMessage(msg)) {
        case Taken::Message:
            return Next::Message;
        case Taken::Quit:
            return Next::Quit;
        case Taken::Nothing:
            break;
        }
        if (!state().backend->waitForEvents(nextTimerDue())) {
            return Next::Exhausted;
        }
    }
}

} // namespace detail

bool getMessage(Message& msg) {
    switch (detail::nextMessage(msg)) {
    case detail::Next::Message:
        return true;
    case detail::Next::Quit:
        return false;
    case detail::Next::Exhausted:
        msg = {kNoWindow, WM_QUIT, 0, 0, tickCount()};
        return false;
    }
    return false;
}

bool peekMessage(Message& msg) {
    detail::presentPending();
    state().backend->pumpEvents();
    return detail::takeMessage(msg) != detail::Taken::Nothing;
}

bool isMessageWaiting(Window window, const std::function<bool(const Message&)>& match) {
    if (!detail::hasState()) {
        return false;
    }
    state().backend->pumpEvents();
    for (const detail::QueuedMessage& queued : state().queue) {
        if (queued.message.window == window && match(queued.message)) {
            return true;
        }
    }
    return false;
}

LResult dispatchMessage(const Message& msg) {
    detail::WindowRecord* record = findWindow(msg.window);
    if (!record) {
        return 0;
    }
    LResult result = 0;
    if (record->kind == detail::WindowKind::Dialog && msg.message == WM_KEYDOWN) {
        detail::dialogKeyDown(msg.window, msg);
    } else {
        result = detail::callProcedure(msg.window, msg.message, msg.wParam, msg.lParam);
    }
    detail::presentPending();
    return result;
}

bool postMessage(Window window, unsigned message, WParam wParam, LParam lParam) {
    if (!detail::hasState() || (window != kNoWindow && !findWindow(window))) {
        return false;
    }
    detail::queueMessage({{window, message, wParam, lParam}, {}});
    return true;
}

void postQuitMessage(int exitCode) {
    state().quitCode = exitCode;
}

std::uintptr_t setTimer(Window window, std::uintptr_t id, unsigned periodMs) {
    if (!findWindow(window) || id == 0) {
        return 0;
    }
    // Periods below 10 ms are raised to 10, as the original platform does.
    periodMs = std::max(periodMs, 10u);
    state().timers[{static_cast<std::uint32_t>(window), id}] =
        detail::Timer{periodMs, detail::nowMs() + periodMs};
    return id;
}

bool killTimer(Window window, std::uintptr_t id) {
    return detail::hasState() &&
           state().timers.erase({static_cast<std::uint32_t>(window), id}) != 0;
}

std::uint32_t tickCount() {
    if (!detail::hasState()) {
        // Before the layer starts: the monotonic clock of the system.
        using namespace std::chrono;
        return static_cast<std::uint32_t>(
            duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
    }
    return static_cast<std::uint32_t>(detail::nowMs());
}

} // namespace ui
