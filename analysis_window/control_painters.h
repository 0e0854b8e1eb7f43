// The hand-drawn controls: the search button, the field toggles, the search
// edit box and their outlines, and the masked copy of the logo. The windows
// have no child controls (but for one push button of the layer's own): these
// painters draw them all, at fixed pixel positions, through the device
// context they are given. Each leaves the context's state as it found it.
//
// Every rectangle is (left, top, right, bottom) in client pixels; texts are
// drawn with a transparent background, left-aligned, with the top of their
// character cell at the point given.
#pragma once

#include "platform/gfx/device_context.h"
#include "theme/theme.h"

#include <string_view>

namespace qelvon {

// The search button's label: 検索.
inline constexpr char kSearchButtonLabel[] = "\x8c\x9f\x8d\xf5";

// The raised look around a button at rect: a dark outline (l - 3, t - 3,
// r + 2, b + 2) and a light one (l - 1, t - 1, r + 4, b + 4), both 2-pixel
// pens with 4 x 4 corners and nothing filled.
void drawRaisedEdge(gfx::DeviceContext& dc, const Theme& theme, const gfx::Rect& rect);

// The sunken look of a toggle or an edit box at rect: a light outline
// (l - 1, t - 1, r - 1, b - 1), a dark one (l + 1, t + 1, r + 2, b + 2) and
// a black one on rect, corners 4 x 4, nothing filled.
void drawSunkenEdge(gfx::DeviceContext& dc, const Theme& theme, const gfx::Rect& rect);

// The search button. Raised (the normal look): the raised edge, the face
// with a black outline on rect, the label at (l + 6, t + 3) in the 8-point
// font. Pressed: dark on (l, t, r + 1, b + 1), the face on (l + 3, t + 3,
// r + 3, b + 3) and the label at (l + 8, t + 5); the outer outlines of the
// normal look stay as they were.
void drawSearchButton(gfx::DeviceContext& dc, const Theme& theme, const gfx::Rect& rect,
                      std::string_view label, bool raised);

// A field toggle: rect filled with the face, the sunken edge, the label at
// (r + 2, t) in the 8-point font, and when on a white inside (l + 2, t + 2,
// r - 1, b - 1) with 1 x 1 corners. The label's place is cleared first, as
// wide as the wider of text and widest (a label the toggle may have had).
void drawToggle(gfx::DeviceContext& dc, const Theme& theme, const gfx::Rect& rect,
                std::string_view text, bool on, std::string_view widest = {});

// The search edit box: the sunken edge; when filled, a white inside (l + 2,
// t + 2, r - 1, b - 1) with 1 x 1 corners, which wipes the previous text;
// the text (when not empty) in the 9-point font at rect's corner +
// textOrigin (left of + 3 when the text is scrolled), clipped to the white
// inside.
void drawEditBox(gfx::DeviceContext& dc, const Theme& theme, const gfx::Rect& rect,
                 std::string_view text, bool filled, gfx::Point textOrigin = {3, 3});

// The outline a hovered control gets, and loses again: rect as a rounded
// rectangle with 4 x 4 corners in pen, nothing filled.
void drawControlOutline(gfx::DeviceContext& dc, const gfx::Rect& rect, const gfx::Pen& pen);

// The logo at (x, y): the 64 x 42 mask (logo rows 42 to 83) copied with AND,
// then the picture (rows 0 to 41) with OR, so that the bowl shows and the
// context's own pixels stay around it.
void drawMaskedLogo(gfx::DeviceContext& dc, const Theme& theme, int x, int y);

} // namespace qelvon
