// DrawText: text laid out in a rectangle, with line feeds, word wrapping
// and an ellipsis at the end of lines that do not fit.
#include "platform/gfx/canvas_internal.h"
#include "platform/gfx/device_context.h"

#include <algorithm>

namespace gfx {

namespace {

// A half-open range of indexes into the laid-out characters, not of bytes in the text.
struct Line {
    std::size_t begin;
    std::size_t end;
    bool ellipsis = false; // ends in the font's ellipsis (end cut to fit)
};

bool isJapanese(const TextChar& c) {
    // Half-width katakana take one byte in CP932, so the length test alone would miss them.
    return c.length == 2 || (c.codePoint >= 0xFF61 && c.codePoint <= 0xFF9F);
}
bool isSpace(const TextChar& c) {
    return c.codePoint == ' ';
}
bool isLineEnd(const TextChar& c) {
    return c.codePoint == '\n' || c.codePoint == '\r';
}

// Wraps chars[begin, end) into lines no wider than width: after a space
// (the spaces at the break are dropped) or between two Japanese characters;
// a word wider than the line is cut where it overflows.
void wrap(const std::vector<TextChar>& chars, std::size_t begin, std::size_t end, int width,
          std::vector<Line>& lines) {
    std::size_t start = begin;
    while (true) {
        int used = 0;
        std::size_t i = start;
        std::size_t lastBreak = start; // a line may end before chars[lastBreak]
        while (i < end && used + chars[i].glyph->advance <= width) {
            used += chars[i].glyph->advance;
            ++i;
            // The third case allows a break before a space, so a word that exactly fills the line
            // stays on it even though the space after it does not fit.
            if (i < end && ((isSpace(chars[i - 1]) && !isSpace(chars[i])) ||
                            (isJapanese(chars[i - 1]) && isJapanese(chars[i])) ||
                            (!isSpace(chars[i - 1]) && isSpace(chars[i])))) {
                lastBreak = i;
            }
        }
        if (i >= end) {
            lines.push_back({start, end});
            return;
        }
        // lastBreak still equal to start means no break was found. start + 1 then takes at least
        // one character, without which a glyph wider than the line would loop forever. With
        // 10-pixel characters and width 50, "ab cdef" stops at i = 5 with lastBreak = 3, giving
        // the lines "ab" and "cdef".
        std::size_t cut = lastBreak > start ? lastBreak : std::max(i, start + 1);
        std::size_t lineEnd = cut;
        while (lineEnd > start && isSpace(chars[lineEnd - 1])) {
            --lineEnd;
        }
        lines.push_back({start, lineEnd});
        start = cut;
        while (start < end && isSpace(chars[start])) {
            ++start;
        }
        // Spaces that end the paragraph are used up here and do not start an empty line.
        if (start >= end) {
            return;
        }
    }
}

} // namespace

int DeviceContext::drawText(Rect& rect, std::string_view text, unsigned flags) {
    text = untilNul(text);
    if (recorder_ && !(flags & kDrawTextCalcRect)) {
        DrawCall call = stamped(DrawCall::Op::DrawText);
        call.rect = rect;
        call.text = std::string(text);
        call.flags = flags;
        record(std::move(call));
    }
    // Laid out in target pixels, in the face of the device scale; lines
    // are the logical line height apart, scaled.
    FontFace& face = deviceFace();
    std::vector<TextChar> chars;
    layoutText(face, text, chars);
    const bool singleLine = flags & kDrawTextSingleLine;
    const bool wordBreak = (flags & kDrawTextWordBreak) && !singleLine;
    const int width = std::max(0, rect.width()) * scale_;

    // Paragraphs at line feeds (CR LF, LF or CR), each wrapped when asked.
    std::vector<Line> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= chars.size(); ++i) {
        bool atEnd = i == chars.size();
        if (!atEnd && !(isLineEnd(chars[i]) && !singleLine)) {
            continue;
        }
        if (wordBreak && i > start) {
            wrap(chars, start, i, width, lines);
        } else {
            lines.push_back({start, i});
        }
        if (atEnd) {
            break;
        }
        if (chars[i].codePoint == '\r' && i + 1 < chars.size() && chars[i + 1].codePoint == '\n') {
            ++i;
        }
        start = i + 1;
    }
    if (text.empty()) {
        lines.clear();
    }

    std::vector<TextChar> dots;
    int dotsWidth = 0;
    if (flags & kDrawTextEndEllipsis) {
        layoutText(face, "...", dots);
        dotsWidth = advanceOf(dots, 0, dots.size());
    }
    auto lineChars = [&](const Line& line) {
        // In one line, CR and LF draw nothing.
        std::vector<TextChar> out;
        for (std::size_t i = line.begin; i < line.end; ++i) {
            if (!isLineEnd(chars[i])) {
                out.push_back(chars[i]);
            }
        }
        return out;
    };

    const FontMetrics& m = activeFace().metrics();
    const int lineHeight = m.height + ((flags & kDrawTextExternalLeading) ? m.externalLeading : 0);
    const int total = lineHeight * static_cast<int>(lines.size());

    std::vector<std::vector<TextChar>> shown;
    int widest = 0;
    for (const Line& line : lines) {
        std::vector<TextChar> cs = lineChars(line);
        int w = advanceOf(cs, 0, cs.size());
        if ((flags & kDrawTextEndEllipsis) && w > width) {
            std::size_t keep = cs.size();
            while (keep > 0 && advanceOf(cs, 0, keep) + dotsWidth > width) {
                --keep;
            }
            cs.resize(keep);
            cs.insert(cs.end(), dots.begin(), dots.end());
            w = advanceOf(cs, 0, cs.size());
        }
        widest = std::max(widest, w);
        shown.push_back(std::move(cs));
    }

    if (flags & kDrawTextCalcRect) {
        if (wordBreak && lines.size() > 1) {
            rect.right = std::max(rect.right, rect.left + toLogicalWidth(widest));
        } else {
            rect.right = rect.left + toLogicalWidth(widest);
        }
        rect.bottom = rect.top + total;
        return total;
    }

    const Rect all = deviceClip();
    const Rect box = toDevice(rect);
    const Rect clip = (flags & kDrawTextNoClip) ? all : box.intersected(all);
    int y = box.top;
    for (const auto& cs : shown) {
        int w = advanceOf(cs, 0, cs.size());
        int x = box.left;
        if (flags & kDrawTextRight) {
            x = box.right - w;
        } else if (flags & kDrawTextCenter) {
            x = box.left + (width - w) / 2;
        }
        if (backgroundMode_ == BackgroundMode::Opaque) {
            fillClipped(target_, {x, y, x + w, y + m.height * scale_}, clip, backgroundColor_);
        }
        drawGlyphs(target_, clip, x, y + face.metrics().ascent, cs, 0, cs.size(), textColor_);
        y += lineHeight * scale_;
    }
    return total;
}

} // namespace gfx
