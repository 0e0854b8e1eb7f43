/*
 * Turns terms, sentences, search hits and token analyses held as CP932 into UTF-8 lines. Most
 * texts are converted and then escaped by displayText; the keyword rows go through
 * appendDisplayed, which skips the escaping for texts that don't need it and also counts columns
 * for the alignment. Those rows are built by kwicTextOf, one range at a time, and textInRanges
 * gathers the ranges in order. The other line functions build a single string on the calling
 * thread.
 */
#include "analysis/corpus/corpus_text.h"

#include "analysis/analyzer/base_forms.h"
#include "analysis/corpus/kwic.h"
#include "analysis/corpus/work_ranges.h"
#include "common/display_path.h"
#include "platform/text/cp932.h"

#include <algorithm>
#include <thread>

namespace qelvon {

namespace {

// The columns a terminal gives UTF-8 text that came from CP932: a
// character as many as its CP932 bytes, two for a full-width character,
// one for ASCII (escapes included) and for half-width katakana.
std::size_t terminalColumns(std::string_view utf8) {
    std::size_t columns = 0;
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    for (std::size_t i = 0; i < utf8.size();) {
        const text::Utf8Char c = text::decodeUtf8(p + i, utf8.size() - i);
        // A byte that does not decode counts as one column and is stepped over alone, so the loop
        // moves on even in broken text.
        if (c.length == 0) {
            ++columns;
            ++i;
            continue;
        }
        // The range is half-width katakana: three bytes in UTF-8 but one column. So "ｱa漢" gives 1
        // + 1 + 2 = 4.
        const bool halfWidth =
            c.codePoint < 0x80 || (c.codePoint >= 0xFF61 && c.codePoint <= 0xFF9F);
        columns += halfWidth ? 1 : 2;
        i += c.length;
    }
    return columns;
}

// Whether a text of CP932 can go to the terminal as it converts: no
// control character to escape (nor a lone 0x80, which converts to one).
bool isPlain(std::string_view cp932) {
    // The test goes byte by byte, not by character, so a full-width character whose second byte is
    // 0x80 also gives false. That only sends the text the slower way through displayText; the
    // columns come out the same.
    for (const char c : cp932) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F || b == 0x80) {
            return false;
        }
    }
    return true;
}

// Appends a text of the file for the terminal and gives the columns it
// takes.
std::size_t appendDisplayed(std::string& out, std::string_view cp932) {
    if (isPlain(cp932)) {
        // A plain text takes as many columns as its CP932 bytes.
        text::appendCp932AsUtf8(out, cp932);
        return cp932.size();
    }
    // The columns are counted on the escaped text, since an escape is wider than the one byte it
    // stands for.
    const std::string shown = displayText(text::cp932ToUtf8(cp932));
    out += shown;
    return terminalColumns(shown);
}

// Rows [begin, end) of kwicText.
std::string kwicTextOf(const std::vector<KwicRow>& rows, std::size_t begin, std::size_t end,
                       std::size_t width) {
    std::string out;
    // Only an estimate to save regrowth: width 20 reserves 136 bytes a row, and from width 64 on
    // it stays at 400.
    out.reserve((end - begin) * std::min<std::size_t>(6 * width + 16, 400));
    std::string left;
    for (std::size_t i = begin; i < end; ++i) {
        const KwicRow& row = rows[i];
        left.clear();
        const std::size_t columns = appendDisplayed(left, row.left);
        // The sizes are unsigned, so without this test a left context wider than the field would
        // wrap the subtraction round to a huge count. With width 20, a context of 13 columns gets
        // 27 spaces before it, and one of 40 or more gets none.
        if (columns < 2 * width) {
            out.append(2 * width - columns, ' ');
        }
        out += left;
        out += ' ';
        appendDisplayed(out, row.key);
        out += ' ';
        appendDisplayed(out, row.right);
        out += '\n';
    }
    return out;
}

} // namespace

std::size_t TextParts::size() const {
    std::size_t size = 0;
    for (const std::string& part : parts) {
        size += part.size();
    }
    return size;
}

std::string TextParts::joined() const {
    std::string out;
    out.reserve(size());
    for (const std::string& part : parts) {
        out += part;
    }
    return out;
}

// The function given is called from several threads at once, so it may only read what the ranges
// share.
TextParts textInRanges(std::size_t count,
                       const std::function<std::string(std::size_t, std::size_t)>& part) {
    constexpr std::size_t kRowsPerRange = 4096;
    TextParts text;
    text.parts = resultsOfRanges(count, kRowsPerRange, std::cref(part));
    return text;
}

TextParts kwicText(const std::vector<KwicRow>& rows, std::size_t width) {
    return textInRanges(rows.size(), [&](std::size_t begin, std::size_t end) {
        return kwicTextOf(rows, begin, end, width);
    });
}

// Takes off one line end at most; a CR with no LF after it stays.
std::string_view withoutLineEnd(std::string_view text) {
    if (text.ends_with('\n')) {
        text.remove_suffix(1);
        if (text.ends_with('\r')) {
            text.remove_suffix(1);
        }
    }
    return text;
}

std::string termListLines(const TermList& list) {
    std::string out;
    for (const TermEntry& entry : list.entries) {
        out += displayText(text::cp932ToUtf8(entry.term));
        out += '\t';
        out += std::to_string(entry.count);
        out += '\n';
    }
    return out;
}

std::string hitLines(const Corpus& corpus, const SearchState& search) {
    std::string out;
    for (const SearchHit& hit : search.hitList) {
        out += std::to_string(hit.sentenceNumber);
        out += '\t';
        out += displayText(
            text::cp932ToUtf8(withoutLineEnd(sentenceText(corpus, hit.sentenceNumber))));
        out += '\n';
    }
    return out;
}

std::string kwicLines(const Corpus& corpus, const SearchState& search) {
    std::string out;
    const KwicRows rows = kwicRows(corpus, {}, search.keyHits, kKwicWidth, KwicOrder::kFile);
    for (const KwicRow& row : rows.rows) {
        out += std::to_string(row.sentence);
        for (const std::string_view text : {row.left, row.key, row.right}) {
            out += '\t';
            out += displayText(text::cp932ToUtf8(text));
        }
        out += '\n';
    }
    return out;
}

std::string tokenLines(const Corpus& corpus, std::int32_t n) {
    std::string out;
    // Sentences count from 1, so 0, a negative number or one past the last gives an empty text.
    if (n < 1 || n > corpus.sentenceCount) {
        return out;
    }
    const std::string analysis = sentenceAnalysis(corpus, n);
    for (std::size_t at = 0; at < analysis.size();) {
        std::size_t end = analysis.find('\n', at);
        // The end lies just past the LF, or at the text's end when the last line has none: "a\nb"
        // is cut at 2 and then at 3.
        end = end == std::string::npos ? analysis.size() : end + 1;
        const std::string_view line = std::string_view(analysis).substr(at, end - at);
        if (!isClosingOutputLine(line)) {
            out += text::cp932ToUtf8(line);
            if (!line.ends_with('\n')) {
                out += '\n';
            }
        }
        at = end;
    }
    return out;
}

} // namespace qelvon
