// The thread's message queue, timers and clock.
//
// getMessage takes, in this order: posted messages and input (in the order
// they arrived), the quit message, WM_PAINT for windows that need painting
// (shown or resized and not yet validated), and WM_TIMER for a due timer.
// So WM_TIMER comes only when nothing else waits, and a timer restarted on
// every message fires only after its period without messages.
#pragma once

#include "platform/ui/messages.h"
#include "platform/ui/window.h"

#include <cstdint>
#include <functional>

namespace ui {

struct Message {
    Window window = kNoWindow; // kNoWindow for a thread message (WM_QUIT)
    unsigned message = WM_NULL;
    WParam wParam = 0;
    LParam lParam = 0;
    std::uint32_t time = 0; // tickCount() when it was queued
};

// Waits for the next message. false for WM_QUIT (msg then holds it, wParam
// the exit code). Before it waits, every window drawn on since the last
// present is presented: "the end of a message".
bool getMessage(Message& msg);
// Takes the next message if one is waiting; never waits.
bool peekMessage(Message& msg);
// Whether a queued message for window is one that match accepts. The input
// the backend holds is queued first; nothing is taken, dispatched or
// presented, and the queue keeps its order. Long work inside one message
// looks here for the input that should end it (Esc, the close box) and
// leaves that input to be handled as usual once it has stopped.
bool isMessageWaiting(Window window, const std::function<bool(const Message&)>& match);
// Calls the procedure of msg.window; presents afterwards.
LResult dispatchMessage(const Message& msg);

// Queues a message for the window; false when the window does not exist.
bool postMessage(Window window, unsigned message, WParam wParam, LParam lParam);
// Makes getMessage return false with this exit code, after the messages
// already posted.
void postQuitMessage(int exitCode);

// Starts timer id of the window with a period in milliseconds; starting a
// running timer restarts its period. Returns id (nonzero), 0 on failure.
std::uintptr_t setTimer(Window window, std::uintptr_t id, unsigned periodMs);
bool killTimer(Window window, std::uintptr_t id);

// The clock: 1000 ticks per second (the headless backend's clock is driven
// by tests). Before initialize() it reads the system's monotonic clock.
std::uint32_t tickCount();

} // namespace ui
