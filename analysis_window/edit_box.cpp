#include "analysis_window/edit_box.h"

#include "common/text_buffer.h"

#include <algorithm>

namespace qelvon {

namespace {

constexpr int kCaretColumns = 2;
constexpr int kCaretRows = 12;
// The text's origin in the box when nothing is scrolled, and how far the
// caret's columns (x - 1 and x) keep from the box's right edge: the white
// inside runs from left + 2 to right - 2.
constexpr int kTextInset = 3;
constexpr int kCaretRightMargin = 2;

int scrolledOff(const AnalysisViewState& state) {
    return kTextInset - state.textOrigin.x;
}

// Counts on 0 <= caretIndex <= searchText.size(): past the end, substr and append throw
// std::out_of_range.
std::size_t caretOf(const AnalysisViewState& state) {
    return static_cast<std::size_t>(state.caretIndex);
}

// The text with bytes [from, to) taken out.
std::string without(std::string_view text, std::size_t from, std::size_t to) {
    std::string edited;
    edited.reserve(text.size() - (to - from));
    edited.append(text.substr(0, from));
    edited.append(text.substr(to));
    return edited;
}

} // namespace

// Walks whole characters and keeps the last start below caret: in the bytes 83 81 41 the starts
// are 0 and 2, so caret 3 gives 2 and caret 2 gives 0.
std::size_t characterStartBefore(std::string_view text, std::size_t caret) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < caret && i < text.size(); i += characterLength(text, i)) {
        start = i;
    }
    return start;
}

bool insertAtCaret(AnalysisViewState& state, std::string_view text) {
    if (text.empty()) {
        return false;
    }
    const std::size_t caret = caretOf(state);
    // Built apart and then moved in, so text may itself view searchText.
    std::string edited;
    edited.reserve(state.searchText.size() + text.size());
    edited.append(state.searchText, 0, caret);
    edited.append(text);
    edited.append(state.searchText, caret);
    state.searchText = std::move(edited);
    state.caretIndex += static_cast<std::int32_t>(text.size());
    return true;
}

bool deleteBeforeCaret(AnalysisViewState& state) {
    const std::size_t caret = caretOf(state);
    if (caret == 0) {
        return false;
    }
    const std::size_t start = characterStartBefore(state.searchText, caret);
    state.searchText = without(state.searchText, start, caret);
    state.caretIndex = static_cast<std::int32_t>(start);
    return true;
}

bool deleteAtCaret(AnalysisViewState& state) {
    const std::size_t caret = caretOf(state);
    if (caret >= state.searchText.size()) {
        return false;
    }
    // The caret index stays: the next character slides down to it.
    state.searchText =
        without(state.searchText, caret, caret + characterLength(state.searchText, caret));
    return true;
}

bool moveCaretLeft(AnalysisViewState& state) {
    const std::size_t caret = caretOf(state);
    if (caret == 0) {
        return false;
    }
    state.caretIndex = static_cast<std::int32_t>(characterStartBefore(state.searchText, caret));
    return true;
}

bool moveCaretRight(AnalysisViewState& state) {
    const std::size_t caret = caretOf(state);
    if (caret >= state.searchText.size()) {
        return false;
    }
    state.caretIndex += static_cast<std::int32_t>(characterLength(state.searchText, caret));
    return true;
}

void placeCaretAt(AnalysisViewState& state, int dx, const TextWidth& widthOf) {
    const std::string_view text = state.searchText;
    state.caretIndex = 0;
    state.caretPixel = 0;
    if (text.empty()) {
        scrollToCaret(state, 0);
        return;
    }
    dx += scrolledOff(state);
    // The caret goes after a character once dx passes half of that
    // character's width beyond the text before it.
    int previous = 0;
    int width = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        i += characterLength(text, i);
        width = widthOf(text.substr(0, i));
        if (width + (width - previous) / 2 >= dx) {
            break;
        }
        previous = width;
    }
    if (previous != 0 || dx > width / 2) {
        state.caretIndex = static_cast<std::int32_t>(i);
        state.caretPixel = width;
    }
    scrollToCaret(state, widthOf(text));
}

int caretPixelOf(const AnalysisViewState& state, const TextWidth& widthOf) {
    return widthOf(std::string_view(state.searchText).substr(0, caretOf(state)));
}

void scrollToCaret(AnalysisViewState& state, int textWidth) {
    // The caret's x stays within the box's left + 3 and right - 2: the text
    // from the box's left + 3 shows `room` pixels of it.
    const int room = state.editBoxRect.width() - kTextInset - kCaretRightMargin;
    int scroll = scrolledOff(state);
    if (state.caretPixel - scroll > room) {
        scroll = state.caretPixel - room;
    }
    if (state.caretPixel < scroll) {
        scroll = state.caretPixel;
    }
    scroll = std::max(0, std::min(scroll, textWidth - room));
    state.textOrigin.x = kTextInset - scroll;
}

void measureCaret(AnalysisViewState& state, const TextWidth& widthOf) {
    state.caretPixel = caretPixelOf(state, widthOf);
    scrollToCaret(state, widthOf(state.searchText));
}

gfx::Point caretPoint(const AnalysisViewState& state) {
    return {state.editBoxRect.left + state.textOrigin.x + state.caretPixel,
            state.editBoxRect.top + state.textOrigin.y};
}

void invertCaret(gfx::DeviceContext& dc, const AnalysisViewState& state) {
    const gfx::Point text = caretPoint(state);
    for (int i = 0; i < kCaretColumns; ++i) {
        const int x = text.x - 1 + i;
        for (int j = 0; j < kCaretRows; ++j) {
            const int y = text.y + j;
            const gfx::ColorRef c = dc.getPixel(x, y);
            // Red and blue trade places: (200, 100, 50) becomes (205, 155, 55), and a second pass
            // gives it back. Both passes need the same caretPixel, or a mark stays behind.
            dc.setPixel(x, y,
                        gfx::rgb(255 - gfx::blueOf(c), 255 - gfx::greenOf(c), 255 - gfx::redOf(c)));
        }
    }
}

} // namespace qelvon
