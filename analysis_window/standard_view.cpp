// The standard view: the current sentence between the one before and the
// one after it, and below them the current sentence's analysis as a grid,
// one column per token, its fields stacked in cells, wrapping into bands
// of 105 pixels when the columns reach the right edge.
#include "analysis_window/panes.h"

#include "common/text_buffer.h"

#include <algorithm>
#include <string>
#include <vector>

namespace qelvon {

namespace {

constexpr char kStartMark[] = "[SOT]";
constexpr char kEndMark[] = "[EOT]";
constexpr char kLineBreakMark[] = "[\x89\xfc\x8d\x73]"; // [改行]
constexpr char kCounter[] = "%d/%d";
constexpr char kUnknownWord[] = "\x96\xa2\x92\x6d\x8c\xea"; // 未知語
constexpr int kLineLeft = 130;
constexpr int kColumnWidth = 62;
constexpr int kColumnStep = 64;
constexpr int kBandStep = 105;
constexpr int kFirstBandTop = 66;
constexpr int kClearDepth = 76; // how far below a cell's top a column is cleared
constexpr int kGridTop = 65;
constexpr int kStripBottom = 64; // the view tab strip's outline
constexpr int kCounterInset = 8; // from the view tabs' right end to the counter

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

bool isJapanese(std::string_view text, std::size_t i, std::size_t length) {
    const auto byte = static_cast<unsigned char>(text[i]);
    return length == 2 || (byte >= 0xA1 && byte <= 0xDF); // double-byte, or half-width kana
}

// The lines a cell's text takes in width pixels: a line for each of its
// lines, wrapped where one is wider, as DrawText wraps: after a space, or
// between two Japanese characters, and a word wider than the line where it
// overflows.
std::vector<std::string> cellLines(const gfx::DeviceContext& dc, std::string_view text, int width) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view line = text.substr(start, end - start);
        std::size_t from = 0;
        do {
            int used = 0;
            std::size_t i = from;
            std::size_t lastBreak = from;
            bool previousJapanese = false;
            bool previousSpace = false;
            while (i < line.size()) {
                const std::size_t length = characterLength(line, i);
                const bool japanese = isJapanese(line, i, length);
                const bool space = line[i] == ' ';
                if (i > from && ((previousJapanese && japanese) || (previousSpace && !space) ||
                                 (!previousSpace && space))) {
                    lastBreak = i;
                }
                const int advance = dc.textExtent(line.substr(i, length)).cx;
                if (used + advance > width) {
                    break;
                }
                used += advance;
                i += length;
                previousJapanese = japanese;
                previousSpace = space;
            }
            if (i >= line.size()) {
                lines.emplace_back(line.substr(from));
                break;
            }
            std::size_t cut =
                lastBreak > from ? lastBreak : std::max(i, from + characterLength(line, from));
            std::size_t lineEnd = cut;
            while (lineEnd > from && line[lineEnd - 1] == ' ') {
                --lineEnd;
            }
            lines.emplace_back(line.substr(from, lineEnd - from));
            from = cut;
            while (from < line.size() && line[from] == ' ') {
                ++from;
            }
        } while (from < line.size());
        if (end >= text.size()) {
            break;
        }
        start = end + 1;
    }
    return lines;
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
    // At a token's end: its column under its last cell.
    void clearColumnBelow() {
        dc_.fillRect(
            {cell_.left, cell_.bottom + 1, cell_.left + kColumnWidth, cell_.top + kClearDepth},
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
        // The reading is one line: wrapped, its second line would lie under
        // the part of speech's cell.
        const bool oneLine = surface || f == 2;
        dc_.selectFont(surface ? theme_.mainFont : theme_.smallFont);
        moveCell(f);
        const char* shown = surface ? text_.copy(field) : cellText(text_, field);
        unsigned flags = gfx::kDrawTextEndEllipsis | gfx::kDrawTextNoClip;
        if (!oneLine) {
            flags |= gfx::kDrawTextExternalLeading | gfx::kDrawTextWordBreak;
        }
        const bool unknown = field.substr(0, sizeof kUnknownWord - 1) == kUnknownWord;
        if (unknown) {
            clearBelow(cell_.top + 1);
            cell_.top += 1;
        }
        const CellLines lines = oneLine ? CellLines{} : layOut(shown);
        if (unknown) {
            dc_.setTextColor(kActiveColor);
        } else {
            dc_.setTextColor(theme_.textColor);
            if (!surface) {
                // The cell, and the pixel under it when its lines need it.
                gfx::Rect fill = cell_;
                fill.bottom = std::max(fill.bottom, cell_.top + lines.depth);
                dc_.fillRect(fill, theme_.darkBrush);
            }
        }
        if (lines.lines.empty()) {
            gfx::Rect box = cell_;
            dc_.drawText(box, shown, flags);
            return;
        }
        for (std::size_t k = 0; k < lines.lines.size(); ++k) {
            const int top = cell_.top + static_cast<int>(k) * lines.pitch;
            gfx::Rect box{cell_.left, top, cell_.right, top + lines.pitch};
            dc_.drawText(box, text_.copy(lines.lines[k]),
                         gfx::kDrawTextEndEllipsis | gfx::kDrawTextNoClip);
        }
    }

    // A multi-line cell's lines, when they cannot be drawn at the font's
    // own pitch (then lines is empty): closer together, and how many rows
    // from the cell's top they take.
    struct CellLines {
        std::vector<std::string> lines;
        int pitch = 0;
        int depth = 0;
    };

    // A cell's lines go within the cell and the pixel under it, up to the
    // next cell. At the font's own pitch where they fit, as one DrawText;
    // else closer together, down to the rows a line's kanji take, and what
    // still does not fit ends in an ellipsis on the last line that does.
    CellLines layOut(const char* shown) const {
        const gfx::FontMetrics m = gfx::metricsOf(theme_.smallFont);
        const int pitch = m.height + m.externalLeading;
        const int inkDepth = m.ascent + 1; // a kanji's rows, from the line's top
        const int room = cell_.height() + 1;
        std::vector<std::string> lines = cellLines(dc_, shown, kColumnWidth);
        const int n = static_cast<int>(lines.size());
        if (n <= 1 || (n - 1) * pitch + inkDepth <= room) {
            return {};
        }
        CellLines out;
        out.pitch = std::max(inkDepth, (room - inkDepth) / (n - 1));
        const int fitting = std::min(n, (room - inkDepth) / out.pitch + 1);
        lines.resize(static_cast<std::size_t>(fitting));
        if (fitting < n) {
            lines.back() = withEllipsis(lines.back());
        }
        out.lines = std::move(lines);
        out.depth = (fitting - 1) * out.pitch + inkDepth;
        return out;
    }

    // A line followed by an ellipsis, shortened by whole characters until
    // both fit the column.
    std::string withEllipsis(std::string line) const {
        constexpr std::string_view kDots = "...";
        while (!line.empty() && dc_.textExtent(line + std::string(kDots)).cx > kColumnWidth) {
            line.resize(cutAtCharacter(line, line.size() - 1));
        }
        return line + std::string(kDots);
    }

    gfx::DeviceContext& dc_;
    const Theme& theme_;
    gfx::Size client_;
    TextBuffer text_;
    gfx::Rect cell_{66, 0, 129, 0};
    int bandTop_ = kFirstBandTop;
};

// The sentence counter "n/count" in the view tab strip, right of the view
// tabs, its cell ending on the strip's outline. Beside the logo, where the
// Parts put it, it needs more than the 64 pixels there from "10/9156⇒" on
// in either font, and no narrower rendering holds six-digit counts; the
// strip has the room for any count in any font the window is drawn with.
void drawCounter(gfx::DeviceContext& dc, const Theme& theme, const AnalysisViewState& state,
                 const char* counter, gfx::Size client) {
    const int left = state.modeTabRects[1].right + kCounterInset;
    dc.fillRect(
        {state.modeTabRects[1].right + 1, state.modeTabRects[1].top, client.cx, kStripBottom},
        theme.faceBrush);
    dc.selectFont(theme.mainFont);
    const int top = std::max(state.modeTabRects[1].top, kStripBottom - dc.textExtent(counter).cy);
    dc.setTextColor(kActiveColor);
    dc.textOut(left, top, counter);
}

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

    // The grid's area is cleared whole: a wheel step paints the view over
    // the sentence before, whose bands, strips and cells the grid's own
    // fills do not all reach (the rows between the cells, the gaps
    // between the columns, the bands a shorter sentence does not have).
    dc.fillRect({129, kGridTop, client.cx, client.cy}, theme.faceBrush);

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
            drawCounter(dc, theme, state, text.format(kCounter, n, count), client);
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
