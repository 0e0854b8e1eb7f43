// A dialog template as data: the dialog's frame, title, font and child
// controls, with positions and sizes in dialog units.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ui {

// Window styles (the values the templates carry).
constexpr std::uint32_t kStyleBorder = 0x00800000;
constexpr std::uint32_t kStyleDialogFrame = 0x00400000;
constexpr std::uint32_t kStyleCaption = 0x00C00000; // border + dialog frame
constexpr std::uint32_t kStyleSysMenu = 0x00080000;
constexpr std::uint32_t kStyleThickFrame = 0x00040000;
constexpr std::uint32_t kStyleMaximizeBox = 0x00010000;
constexpr std::uint32_t kStyleChild = 0x40000000;
constexpr std::uint32_t kStyleVisible = 0x10000000;
constexpr std::uint32_t kStyleTabStop = 0x00010000;
// Dialog styles.
constexpr std::uint32_t kDialogModalFrame = 0x0080;
constexpr std::uint32_t kDialogSetForeground = 0x0200;
constexpr std::uint32_t kDialogNoIdleMessage = 0x0100;
constexpr std::uint32_t kDialogSetFont = 0x0040;
constexpr std::uint32_t kDialogCenter = 0x0800;
// Extended styles.
constexpr std::uint32_t kExStyleNoParentNotify = 0x00000004;
constexpr std::uint32_t kExStyleStaticEdge = 0x00020000;
// Button styles.
constexpr std::uint32_t kButtonPush = 0x0000;

struct ControlTemplate {
    std::string className; // "BUTTON"
    std::string text;      // CP932
    int id = 0;
    int x = 0, y = 0, cx = 0, cy = 0; // dialog units
    std::uint32_t style = 0;
    std::uint32_t exStyle = 0;
};

struct DialogTemplate {
    std::uint32_t style = 0;
    std::uint32_t exStyle = 0;
    int x = 0, y = 0, cx = 0, cy = 0; // dialog units
    std::string title;                // CP932
    int fontPoints = 0;
    std::string fontFace; // CP932
    int fontWeight = 0;
    bool fontItalic = false;
    int fontCharSet = 0;
    int languageId = 0; // 0x0411 Japanese
    std::vector<ControlTemplate> controls;
};

} // namespace ui
