// Message numbers, virtual-key codes and the packing of message parameters.
// The numbers are the ones the Win32 world uses, so code written against
// that world reads the same here.
#pragma once

#include <cstdint>

namespace ui {

using WParam = std::uintptr_t;
using LParam = std::intptr_t;
using LResult = std::intptr_t;

// Window messages.
constexpr unsigned WM_NULL = 0x0000;
constexpr unsigned WM_CREATE = 0x0001;
constexpr unsigned WM_DESTROY = 0x0002;
constexpr unsigned WM_SIZE = 0x0005; // wParam SIZE_*, lParam client width | height << 16
constexpr unsigned WM_ACTIVATE = 0x0006;
constexpr unsigned WM_SETFOCUS = 0x0007;
constexpr unsigned WM_KILLFOCUS = 0x0008;
constexpr unsigned WM_ENABLE = 0x000A;
constexpr unsigned WM_PAINT = 0x000F;
constexpr unsigned WM_CLOSE = 0x0010;       // the title bar's close box
constexpr unsigned WM_QUIT = 0x0012;        // wParam: exit code
constexpr unsigned WM_ACTIVATEAPP = 0x001C; // wParam TRUE: this program became active
constexpr unsigned WM_HELP = 0x0053;        // F1
constexpr unsigned WM_GETDLGCODE = 0x0087;  // to a dialog, once per key press: wParam key code
constexpr unsigned WM_KEYDOWN = 0x0100;     // wParam key code; lParam bit 30 set on auto-repeat
constexpr unsigned WM_KEYUP = 0x0101;
constexpr unsigned WM_IME_STARTCOMPOSITION = 0x010D;
constexpr unsigned WM_IME_ENDCOMPOSITION = 0x010E;
constexpr unsigned WM_IME_COMPOSITION = 0x010F; // lParam GCS_RESULTSTR when text was committed
constexpr unsigned WM_INITDIALOG = 0x0110;      // wParam first control, lParam creation parameter
constexpr unsigned WM_COMMAND = 0x0111;         // wParam control id | notification << 16
constexpr unsigned WM_TIMER = 0x0113;           // wParam timer id
constexpr unsigned WM_MOUSEMOVE = 0x0200;       // wParam MK_* buttons, lParam packed point
constexpr unsigned WM_LBUTTONDOWN = 0x0201;
constexpr unsigned WM_LBUTTONUP = 0x0202;
// A second press of the left button soon after the first and close to it
// (kDoubleClickMs, kDoubleClickDistance): it comes right after that press's
// WM_LBUTTONDOWN, which every window still gets, so that a window that does
// not look for double clicks sees two presses as before.
constexpr unsigned WM_LBUTTONDBLCLK = 0x0203;
constexpr unsigned WM_MOUSEWHEEL = 0x020A; // wParam delta << 16 | MK_*, lParam packed point
constexpr unsigned WM_DROPFILES = 0x0233;  // wParam: the drop handle
constexpr unsigned WM_USER = 0x0400;

// WM_SIZE kinds.
constexpr WParam SIZE_RESTORED = 0;
constexpr WParam SIZE_MAXIMIZED = 2;

// Mouse button state in wParam of mouse messages.
constexpr WParam MK_LBUTTON = 0x0001;
constexpr int WHEEL_DELTA = 120; // one notch
// A double click: the second press within this many milliseconds of the
// first, in the same window, at most this many pixels from it either way
// (the desktops' usual figures).
constexpr unsigned kDoubleClickMs = 500;
constexpr int kDoubleClickDistance = 2;

// WM_IME_COMPOSITION lParam flags.
constexpr LParam GCS_COMPSTR = 0x0008;
constexpr LParam GCS_RESULTSTR = 0x0800;

// Command ids.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr unsigned BN_CLICKED = 0;

// Virtual-key codes.
constexpr unsigned VK_BACK = 8;
constexpr unsigned VK_TAB = 9;
constexpr unsigned VK_RETURN = 13;
constexpr unsigned VK_SHIFT = 16;
constexpr unsigned VK_CONTROL = 17;
constexpr unsigned VK_ESCAPE = 27;
constexpr unsigned VK_SPACE = 32;
constexpr unsigned VK_PRIOR = 33;
constexpr unsigned VK_NEXT = 34;
constexpr unsigned VK_END = 35;
constexpr unsigned VK_HOME = 36;
constexpr unsigned VK_LEFT = 37;
constexpr unsigned VK_UP = 38;
constexpr unsigned VK_RIGHT = 39;
constexpr unsigned VK_DOWN = 40;
constexpr unsigned VK_DELETE = 46;
// '0'..'9' are 48..57 and 'A'..'Z' 65..90, as their ASCII codes.
constexpr unsigned VK_F1 = 112;
constexpr unsigned VK_PROCESSKEY = 229; // a key taken by the input method

// Packing. A point travels in lParam as x in the low 16 bits and y in the
// high 16 bits; reading back, the halves are signed, so a point left of or
// above the client area (a drag out of the window) keeps its sign.
constexpr LParam makeLParam(int low, int high) {
    return static_cast<LParam>((static_cast<std::uint32_t>(low) & 0xFFFF) |
                               (static_cast<std::uint32_t>(high) & 0xFFFF) << 16);
}
constexpr WParam makeWParam(unsigned low, unsigned high) {
    return static_cast<WParam>((low & 0xFFFF) | (high & 0xFFFF) << 16);
}
constexpr unsigned lowWord(std::uintptr_t value) {
    return value & 0xFFFF;
}
constexpr unsigned highWord(std::uintptr_t value) {
    return value >> 16 & 0xFFFF;
}
// The signed halves: the point of a mouse message, the wheel delta.
constexpr int xOfLParam(LParam value) {
    return static_cast<std::int16_t>(lowWord(static_cast<std::uintptr_t>(value)));
}
constexpr int yOfLParam(LParam value) {
    return static_cast<std::int16_t>(highWord(static_cast<std::uintptr_t>(value)));
}
constexpr int wheelDeltaOf(WParam value) {
    return static_cast<std::int16_t>(highWord(value));
}

} // namespace ui
