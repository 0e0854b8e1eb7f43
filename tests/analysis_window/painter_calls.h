// Reading back what a painter drew: the recorded calls of one kind, and
// texts and rounded rectangles in a form a table of expected pieces can
// state.
#pragma once

#include "platform/gfx/device_context.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace qelvon::testing {

using Op = gfx::DrawCall::Op;

inline std::vector<gfx::DrawCall> only(const std::vector<gfx::DrawCall>& calls, Op op) {
    std::vector<gfx::DrawCall> kept;
    for (const gfx::DrawCall& call : calls) {
        if (call.op == op) {
            kept.push_back(call);
        }
    }
    return kept;
}

// A rounded rectangle as drawn: where, with which pen and brush.
struct Rounded {
    gfx::Rect rect;
    gfx::Pen pen;
    gfx::Brush brush;
    gfx::Point corner{4, 4};
    friend bool operator==(const Rounded&, const Rounded&) = default;
};

inline void PrintTo(const Rounded& r, std::ostream* out) {
    *out << "(" << r.rect.left << ", " << r.rect.top << ", " << r.rect.right << ", "
         << r.rect.bottom << ") pen " << (r.pen.style == gfx::Pen::Style::Null ? "null" : "")
         << r.pen.width << "/" << std::hex << r.pen.color << " brush "
         << (r.brush.style == gfx::Brush::Style::Hollow ? "hollow" : "") << r.brush.color
         << std::dec << " corner " << r.corner.x << "x" << r.corner.y;
}

inline std::vector<Rounded> roundedOf(const std::vector<gfx::DrawCall>& calls) {
    std::vector<Rounded> out;
    for (const gfx::DrawCall& c : only(calls, Op::RoundRect)) {
        out.push_back({c.rect, c.pen, c.brush, c.corner});
    }
    return out;
}

// A text as drawn: where, how aligned, in which font height and colour.
struct Text {
    int x;
    int y;
    std::string text;
    gfx::HorizontalAlign align = gfx::HorizontalAlign::Left;
    int fontHeight = -11;
    gfx::ColorRef color = 0x00404040;
    friend bool operator==(const Text&, const Text&) = default;
};

inline void PrintTo(const Text& t, std::ostream* out) {
    const char* align = t.align == gfx::HorizontalAlign::Left    ? "left"
                        : t.align == gfx::HorizontalAlign::Right ? "right"
                                                                 : "centre";
    *out << align << " (" << t.x << ", " << t.y << ") \"" << t.text << "\" height " << t.fontHeight
         << " colour " << std::hex << t.color;
}

inline std::vector<Text> textsOf(const std::vector<gfx::DrawCall>& calls) {
    std::vector<Text> out;
    for (const gfx::DrawCall& c : calls) {
        if (c.op == Op::TextOut) {
            EXPECT_EQ(c.backgroundMode, gfx::BackgroundMode::Transparent) << c.text;
            out.push_back({c.to.x, c.to.y, c.text, c.align, c.fontHeight, c.color});
        }
    }
    return out;
}

// A fill: where and in which colour.
struct Fill {
    gfx::Rect rect;
    gfx::ColorRef color;
    friend bool operator==(const Fill&, const Fill&) = default;
};

inline void PrintTo(const Fill& f, std::ostream* out) {
    *out << "(" << f.rect.left << ", " << f.rect.top << ", " << f.rect.right << ", "
         << f.rect.bottom << ") " << std::hex << f.color;
}

inline std::vector<Fill> fillsOf(const std::vector<gfx::DrawCall>& calls) {
    std::vector<Fill> out;
    for (const gfx::DrawCall& c : only(calls, Op::FillRect)) {
        out.push_back({c.rect, c.color});
    }
    return out;
}

} // namespace qelvon::testing
