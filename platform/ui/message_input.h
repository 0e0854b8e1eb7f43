// The input an input message carries, read out of its parameters in one
// place: the pointer of a mouse message, the turn of the wheel, the key of
// a key message. A window's procedure decodes them once and hands its
// handlers the values, so that no handler unpacks a parameter itself.
#pragma once

#include "platform/ui/messages.h"

#include <cstdint>

namespace ui {

// The pointer of a mouse message (WM_MOUSEMOVE, WM_LBUTTONDOWN,
// WM_LBUTTONUP), as its lParam packs it.
struct MousePoint {
    // The packed value as it came: two messages at the same place carry the
    // same value, whatever either half reads as.
    std::uint32_t packed = 0;
    // The low 16 bits taken unsigned, 0 to 65535: a pointer held left of the
    // client area (a drag out of the window) reads as far to its right.
    // xOfLParam gives the signed reading.
    int x = 0;
    // The high 16 bits taken signed: above the client area is negative.
    int y = 0;
};

constexpr MousePoint pointOf(LParam lParam) {
    return {static_cast<std::uint32_t>(lParam),
            static_cast<int>(lowWord(static_cast<std::uintptr_t>(lParam))), yOfLParam(lParam)};
}

// The turn of one WM_MOUSEWHEEL: its delta, WHEEL_DELTA for a notch.
struct WheelTurn {
    int delta = 0;
    // Turned away from the user (a positive delta); a turn towards the
    // user, or none, is not.
    constexpr bool awayFromUser() const { return delta > 0; }
};

constexpr WheelTurn wheelTurnOf(WParam wParam) {
    return {wheelDeltaOf(wParam)};
}

// The virtual-key code of a key message (WM_KEYDOWN, WM_GETDLGCODE).
constexpr unsigned keyCodeOf(WParam wParam) {
    return static_cast<unsigned>(wParam);
}

} // namespace ui
