// The search edit box's text and caret, as the window state holds them
// (searchText, caretIndex, caretPixel): insertion at the caret, deletions,
// caret moves and click placement, all by whole Shift_JIS characters, and
// the caret block that the window's timer blinks.
//
// A character is two bytes when a lead byte (0x81-0x9F, 0xE0-0xFC) is
// followed by a trail byte (0x40-0x7E, 0x80-0xFC), else one byte. A trail
// byte can pass for a lead byte (メ is 0x83 0x81), so the character before
// the caret is found by walking the text from its start, never by looking
// back two bytes.
#pragma once

#include "analysis_window/analysis_view_state.h"
#include "platform/gfx/device_context.h"

#include <cstddef>
#include <functional>
#include <string_view>

namespace qelvon {

// The width in pixels of a text in the edit box's font.
using TextWidth = std::function<int(std::string_view)>;

// Where the character that ends at byte `caret` (> 0) of text starts.
std::size_t characterStartBefore(std::string_view text, std::size_t caret);

// Each of these returns false, changing nothing, when there is nothing to
// do (the caret at the start or end, nothing to insert). None of them
// measures: caretPixel is left for the caller to set.
// The text goes in at the caret, and the caret after it.
bool insertAtCaret(AnalysisViewState& state, std::string_view text);
// Backspace and Delete: the character before the caret, or at it.
bool deleteBeforeCaret(AnalysisViewState& state);
bool deleteAtCaret(AnalysisViewState& state);
// The caret one character left or right.
bool moveCaretLeft(AnalysisViewState& state);
bool moveCaretRight(AnalysisViewState& state);

// The caret for a click dx pixels right of the box's left edge, into the
// text as it is scrolled: the character boundary nearest to dx for
// characters of one width. Sets caretIndex and caretPixel, and scrolls the
// text to the caret (scrollToCaret).
void placeCaretAt(AnalysisViewState& state, int dx, const TextWidth& widthOf);

// The width of the text before the caret.
int caretPixelOf(const AnalysisViewState& state, const TextWidth& widthOf);

// The text scrolled so that the caret block stands on the box's white
// inside: textOrigin.x is 3 less the pixels of text scrolled off the box's
// left. It scrolls no further than the caret needs, and back as far as
// the text's end (textWidth pixels) allows, so that a long text fills the
// box.
void scrollToCaret(AnalysisViewState& state, int textWidth);

// caretPixel measured, and the text scrolled to the caret.
void measureCaret(AnalysisViewState& state, const TextWidth& widthOf);

// Where the next character will be drawn, the text's scroll taken into
// account: the input method composes there.
gfx::Point caretPoint(const AnalysisViewState& state);

// Blinks the caret: the 2 x 12 pixels left and right of caretPixel, from
// the top of the text, each (r, g, b) made (255 - b, 255 - g, 255 - r).
// Twice gives the pixels back; on the box's white the caret shows black.
void invertCaret(gfx::DeviceContext& dc, const AnalysisViewState& state);

} // namespace qelvon
