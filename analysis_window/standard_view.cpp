// The standard view: the current sentence between the one before and the
// one after it, and below them the current sentence's analysis as a grid,
// one column per token, its fields stacked in cells, wrapping into bands
// of 105 pixels when the columns reach the right edge.
#include "analysis_window/panes.h"

#include "common/text_buffer.h"

#include <algorithm>
#include <string>

namespace qelvon {

namespace {

constexpr char kStartMark[] = "[SOT]";
constexpr char kEndMark[] = "[EOT]";
constexpr char kLineBreakMark[] = "[\x89\xfc\x8d\x73]";     // [改行]
constexpr char kCounter[] = "%4d/%4d\x81\xcb";              // %4d/%4d⇒
constexpr char kUnknownWord[] = "\x96\xa2\x92\x6d\x8c\xea"; // 未知語
constexpr int kLineLeft = 130;
constexpr int kColumnWidth = 62;
constexpr int kColumnStep = 64;
constexpr int kBandStep = 105;
constexpr int kFirstBandTop = 66;
constexpr int kClearDepth = 76;      // how far below a cell's top a column is cleared
constexpr int kCounterAreaLeft = 64; // the view clears from here to the right
// How far below its band's top a token's cells reach: the fifth field's
// cell ends 145 pixels down.
constexpr int kColumnDepth = 145;

// A sentence's line: its text up to its first line break, and "[改行]"
// when it had one, within the 1024-byte buffer.
const char* sentenceLine(TextBuffer& text, std::string_view sentence) {
    const std::size_t lineEnd = sentence.find_first_of("\r\n");
    if (lineEnd == std::string_view::npos) {
        return text.copy(sentence);
    }
    const std::string_view line = sentence.substr(0, lineEnd);
    constexpr std::size_t kMarkLength = sizeof kLineBreakMark - 1;
    std::string shown(line.substr(0, cutAtCharacter(line, TextBuffer::kSize - 1 - kMarkLength)));
    shown += kLineBreakMark;
    return text.copy(shown);
}

// A field as its cell shows it: a full-width solidus ／ (0x81 0x5E) becomes
// a space and a line feed, then every "/" a line feed, so that each level
// of a part of speech gets a line of its own. The bytes are read in pairs
// as they come, without following character boundaries, as the term lists
// read them.
const char* cellText(TextBuffer& text, std::string_view field) {
    std::string shown(field);
    for (std::size_t i = 0; i + 1 < shown.size(); ++i) {
        if (shown[i] == '\x81' && shown[i + 1] == '\x5e') {
            shown[i] = ' ';
            shown[i + 1] = '\n';
            ++i;
        }
    }
    std::replace(shown.begin(), shown.end(), '/', '\n');
    return text.copy(shown);
}

class TokenGrid {
public:
    TokenGrid(gfx::DeviceContext& dc, const Theme& theme, gfx::Size client)
        : dc_(dc), theme_(theme), client_(client) {}

    void draw(std::string_view analysis) {
        dc_.fillRect({129, 65, client_.cx - 2, 78}, theme_.lightBrush);
        // The closing "EOS" line is never drawn: the last three bytes are
        // left out, with or without the line feed after them.
        const std::size_t end = analysis.size() >= 3 ? analysis.size() - 3 : 0;
        std::size_t fieldStart = 0;
        int f = 0;
        for (std::size_t i = 0; i < end; ++i) {
            const char b = analysis[i];
            if (b != '\t' && b != '\n') {
                continue;
            }
            const std::string_view field = analysis.substr(fieldStart, i - fieldStart);
            fieldStart = i + 1;
            ++f;
            if (b == '\n') {
                f = 0;
                clearColumnBelow();
            }
            if (!field.empty()) {
                drawField(field, f);
            }
        }
    }

    // What the grid left: the rest of the last band right of its last
    // column, and everything below it.
    void closingFills() {
        const int w = client_.cx;
        dc_.fillRect({cell_.right, bandTop_ - 1, w, cell_.top + kClearDepth}, theme_.faceBrush);
        dc_.fillRect({129, cell_.top + kClearDepth, w, client_.cy}, theme_.faceBrush);
    }

private:
    // At a token's end: its column under its last cell. A wheel step paints
    // the view over the sentence before without clearing the pane, so the
    // column is cleared down to where the deepest cell of a token ends,
    // not only kClearDepth below the last cell's top: a token without
    // conjugation fields would otherwise stand over the conjugation form
    // that the sentence before had in its column.
    void clearColumnBelow() {
        dc_.fillRect({cell_.left, cell_.bottom + 1, cell_.left + kColumnWidth,
                      std::max(cell_.top + kClearDepth, bandTop_ + kColumnDepth)},
                     theme_.faceBrush);
    }

    // The column under the last cell, from top down to kClearDepth below
    // the cell's top.
    void clearBelow(int top) {
        dc_.fillRect({cell_.left, top, cell_.left + kColumnWidth, cell_.top + kClearDepth},
                     theme_.faceBrush);
    }

    void moveCell(int f) {
        switch (f) {
        case 1: // the surface form starts a column
            cell_.top = bandTop_;
            cell_.bottom = cell_.top + 13;
            cell_.left += kColumnStep;
            cell_.right = cell_.left + kColumnWidth;
            break;
        case 2: // the reading
            cell_.top += 13;
            cell_.bottom = cell_.top + 11;
            break;
        case 3: // the part of speech
            cell_.top += 12;
            cell_.bottom = cell_.top + 43;
            break;
        default: // the conjugation type and form
            cell_.top += 44;
            cell_.bottom = cell_.top + 32;
            break;
        }
        if (cell_.right > client_.cx) {
            bandTop_ += kBandStep;
            cell_ = {kLineLeft, bandTop_, kLineLeft + kColumnWidth, bandTop_ + 13};
            dc_.moveTo(kLineLeft, bandTop_ - 2);
            dc_.lineTo(client_.cx - 2, bandTop_ - 2);
            dc_.fillRect({129, bandTop_ - 1, client_.cx - 2, bandTop_ + 12}, theme_.lightBrush);
        }
    }

    void drawField(std::string_view field, int f) {
        const bool surface = f == 1;
        dc_.selectFont(surface ? theme_.mainFont : theme_.smallFont);
        moveCell(f);
        const char* shown = surface ? text_.copy(field) : cellText(text_, field);
        unsigned flags = gfx::kDrawTextEndEllipsis | gfx::kDrawTextNoClip;
        if (!surface) {
            flags |= gfx::kDrawTextExternalLeading | gfx::kDrawTextWordBreak;
        }
        if (field.substr(0, sizeof kUnknownWord - 1) == kUnknownWord) {
            clearBelow(cell_.top + 1);
            dc_.setTextColor(kActiveColor);
            cell_.top += 1;
        } else {
            dc_.setTextColor(theme_.textColor);
            if (!surface) {
                dc_.fillRect(cell_, theme_.darkBrush);
            }
        }
        gfx::Rect box = cell_;
        dc_.drawText(box, shown, flags);
    }

    gfx::DeviceContext& dc_;
    const Theme& theme_;
    gfx::Size client_;
    TextBuffer text_;
    gfx::Rect cell_{66, 0, 129, 0};
    int bandTop_ = kFirstBandTop;
};

} // namespace

std::int32_t paintStandardView(gfx::DeviceContext& dc, const Theme& theme,
                               const AnalysisViewState& state, const Corpus& corpus,
                               gfx::Size client) {
    const int level = dc.saveDC();
    TextBuffer text;
    dc.setBackgroundMode(gfx::BackgroundMode::Transparent);
    dc.setTextAlign(gfx::HorizontalAlign::Left);
    dc.selectPen(gfx::blackPen());
    dc.fillRect({129, 0, client.cx, 48}, theme.faceBrush);
    dc.fillRect({64, 0, 192, 48}, theme.faceBrush);

    std::int32_t current = state.currentSentence;
    if (current <= 1) {
        dc.selectFont(theme.smallFont);
        dc.setTextColor(kActiveColor);
        dc.textOut(kLineLeft, 6, kStartMark);
        current = 1;
    }
    const std::int32_t count = corpus.sentenceCount;
    TokenGrid grid(dc, theme, client);
    // Next, current and previous, as a walk from the last sentence meets them.
    for (std::int32_t n = std::min(count, current + 1); n > 0 && n >= current - 1; --n) {
        dc.selectFont(theme.mainFont);
        dc.setTextColor(theme.textColor);
        dc.setTextAlign(gfx::HorizontalAlign::Left);
        const int y = n == current + 1 ? 32 : n == current ? 18 : 4;
        dc.textOut(kLineLeft, y, sentenceLine(text, sentenceText(corpus, n)));
        if (n == current) {
            const char* counter = text.format(kCounter, n, count);
            // From 10000 sentences on the counter reaches past x 64 into
            // the logo, where the view clears nothing of its own: the band
            // behind it is cleared, so that no digits of an earlier
            // sentence stay there.
            const gfx::Size extent = dc.textExtent(counter);
            if (128 - extent.cx < kCounterAreaLeft) {
                dc.fillRect({128 - extent.cx, 18, kCounterAreaLeft, 18 + extent.cy},
                            theme.faceBrush);
            }
            dc.setTextColor(kActiveColor);
            dc.setTextAlign(gfx::HorizontalAlign::Right);
            dc.textOut(128, 18, counter);
            dc.setTextAlign(gfx::HorizontalAlign::Left);
            grid.draw(sentenceAnalysis(corpus, n));
        }
    }
    grid.closingFills();
    if (current > count - 1) {
        current = count;
        dc.selectFont(theme.smallFont);
        dc.setTextColor(kActiveColor);
        dc.setTextAlign(gfx::HorizontalAlign::Left);
        dc.textOut(kLineLeft, 36, kEndMark);
    }
    dc.restoreDC(level);
    return current;
}

} // namespace qelvon
