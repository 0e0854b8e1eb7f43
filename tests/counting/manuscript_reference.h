// The manuscript figures written out plainly from their rules, on a whole
// text held in memory and taken line by line: the yardstick for the
// streaming counter, which never holds the text.
#pragma once

#include "counting/manuscript_counter.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qelvon::testing {

inline bool isControl(char32_t c) {
    return c < 0x20 || c == 0x7F;
}

inline bool isHanging(char32_t c) {
    return std::u32string_view(U"、。，．」』）〕］｝〉》】〙〗〟’”､｡｣").find(c) !=
           std::u32string_view::npos;
}

inline bool isSpace(char32_t c) {
    return c == U' ' || c == U'\u3000';
}

inline bool isBar(char32_t c) {
    return c == U'｜' || c == U'|';
}

// The text cut at LF into lines of characters: a final LF starts no new
// line, CR and the other control characters are not characters.
inline std::vector<std::u32string> linesOf(const std::u32string& text) {
    std::vector<std::u32string> lines;
    if (text.empty()) {
        return lines;
    }
    std::u32string line;
    for (char32_t c : text) {
        if (c == U'\n') {
            lines.push_back(line);
            line.clear();
        } else if (!isControl(c)) {
            line.push_back(c);
        }
    }
    if (text.back() != U'\n') {
        lines.push_back(line);
    }
    return lines;
}

inline bool isSeparator(const std::u32string& line) {
    return line.size() >= 10 && line.find_first_not_of(U'-') == std::u32string::npos;
}

// A line less its notes, ruby readings and ruby base markers: at each
// character the first rule that applies.
inline std::u32string withoutNotation(const std::u32string& line) {
    std::u32string kept;
    const std::size_t n = line.size();
    std::size_t i = 0;
    while (i < n) {
        const char32_t c = line[i];
        if (c == U'［' && i + 1 < n && line[i + 1] == U'＃') {
            int depth = 0;
            std::size_t j = i;
            for (; j < n; ++j) {
                depth += line[j] == U'［';
                depth -= line[j] == U'］';
                if (depth == 0) {
                    break;
                }
            }
            if (j < n) { // closed on the line: the whole note goes
                i = j + 1;
                continue;
            }
        }
        if (c == U'《') {
            const std::size_t close = line.find(U'》', i + 1);
            if (close != std::u32string::npos) {
                i = close + 1;
                continue;
            }
        }
        if (isBar(c)) {
            std::size_t next = i + 1;
            while (next < n && !isBar(line[next]) && line[next] != U'《') {
                ++next;
            }
            if (next < n && line[next] == U'《' &&
                line.find(U'》', next + 1) != std::u32string::npos) {
                ++i; // the marker goes, its base stays
                continue;
            }
        }
        kept.push_back(c);
        ++i;
    }
    return kept;
}

// Rows of 20 cells; a full row keeps the hanging characters that follow it.
inline std::int64_t rowsOf(const std::u32string& kept) {
    std::int64_t rows = 1;
    int cells = 0;
    for (char32_t c : kept) {
        if (cells == 20) {
            if (isHanging(c)) {
                continue;
            }
            ++rows;
            cells = 0;
        }
        ++cells;
    }
    return rows;
}

inline ManuscriptFigures referenceFigures(const std::u32string& text) {
    std::vector<std::u32string> lines = linesOf(text);
    // The legend: from a separator among the first 50 lines to the next.
    for (std::size_t i = 0; i < lines.size() && i < 50; ++i) {
        if (isSeparator(lines[i])) {
            for (std::size_t j = i + 1; j < lines.size(); ++j) {
                if (isSeparator(lines[j])) {
                    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i),
                                lines.begin() + static_cast<std::ptrdiff_t>(j) + 1);
                    break;
                }
            }
            break;
        }
    }
    // The colophon: from the last line that begins with 底本： to the end.
    for (std::size_t i = lines.size(); i-- > 0;) {
        if (lines[i].starts_with(U"底本：")) {
            lines.resize(i);
            break;
        }
    }
    ManuscriptFigures f;
    for (const std::u32string& line : lines) {
        const std::u32string kept = withoutNotation(line);
        f.bodyCount += static_cast<std::int64_t>(kept.size());
        for (char32_t c : kept) {
            f.bodyNoSpaceCount += !isSpace(c);
        }
        f.rows += rowsOf(kept);
    }
    return f;
}

// The pieces test texts are built of: first kProsePieces of prose, then
// kPunctuationPieces of punctuation (most of it hanging) and spaces, then
// the notation and its parts, the lines that begin Aozora's legend and
// colophon, ASCII, rows of kana and half-width katakana.
inline constexpr std::size_t kProsePieces = 2;
inline constexpr std::size_t kPunctuationPieces = 15;
inline const std::vector<std::u32string_view>& textPieces() {
    static const std::vector<std::u32string_view> pieces = {
        U"吾輩は猫である",
        U"名前はまだ無い",
        U"、",
        U"。",
        U"」",
        U"』",
        U"）",
        U"，",
        U"．",
        U"’",
        U"”",
        U"〟",
        U"｡",
        U"｣",
        U"､",
        U"｢",
        U"　",
        U" ",
        U"［＃",
        U"［",
        U"］",
        U"＃",
        U"《",
        U"》",
        U"｜",
        U"|",
        U"底本：",
        U"底本",
        U"底",
        U"本",
        U"：",
        U"----------",
        U"-",
        U"abc def",
        U"漢字《かんじ》",
        U"｜青空《あおぞら》",
        U"［＃改ページ］",
        U"あいうえおかきくけこさしすせそたちつて",
        U"ｱｲｳ",
    };
    return pieces;
}

} // namespace qelvon::testing
