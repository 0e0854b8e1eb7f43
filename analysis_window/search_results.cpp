// The result list of the search view: one row per hit, the sentence's
// tokens written one after another with those that match a search term in
// that term's colour, the sentence's number on a dark block at the left,
// and the number of hits below the list.
#include "analysis/corpus/field_rule.h"
#include "analysis/corpus/search_terms.h"
#include "analysis_window/panes.h"
#include "common/color.h"
#include "common/text_buffer.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace qelvon {

namespace {

constexpr char kLineHeading[] = "\x89\xf0\x90\xcd\x8ds";                 // 解析行
constexpr char kTextHeading[] = "\x93\x96\x8aY\x95\xb6\x8e\x9a\x97\xf1"; // 当該文字列
constexpr char kHitCount[] = "\x8c\x9f\x8d\xf5\x8c\x8b\x89\xca: %4d ";   // 検索結果: %4d
constexpr char kSentenceNumber[] = "%4d ";
constexpr int kPaneLeft = 129;
constexpr int kRuleX = 168; // the rule's place when the numbers fit the block before it
constexpr int kHeadingY = 78;
constexpr int kRowStep = 14;
constexpr int kTokenGap = 2; // from the rule to the first token
constexpr int kResultAreaTop = 92;
constexpr int kNumberBlockLeft = 138;
constexpr int kNumberBlockHeight = 12;

// Where the rule stands: at x 168, or further right when the corpus's
// largest sentence number, right-aligned a pixel right of the rule, would
// start left of its block. The column is the same for every search of the
// corpus, and its numbers stay on their blocks and inside the pane.
int ruleXFor(gfx::DeviceContext& dc, const Theme& theme, std::int32_t largestNumber,
             TextBuffer& text) {
    dc.selectFont(theme.smallFont);
    const int width = dc.textExtent(text.format(kSentenceNumber, largestNumber)).cx;
    return std::max(kRuleX, kNumberBlockLeft + width - 1);
}

// One hit's row at y: its tokens from x rightwards, each in the colour of
// the first term it matches.
void drawTokens(gfx::DeviceContext& dc, const Theme& theme, std::string_view analysis, int x, int y,
                int field, const std::vector<std::string_view>& terms,
                const std::vector<gfx::ColorRef>& colours, TextBuffer& text, std::string& scratch) {
    const char* p = analysis.data();
    const char* end = p + analysis.size();
    // Only lines ended by a line feed are taken.
    while (const char* lineEnd = static_cast<const char*>(std::memchr(p, '\n', end - p))) {
        const std::string_view line(p, static_cast<std::size_t>(lineEnd - p));
        p = lineEnd + 1;
        if (isClosingLine(line)) {
            continue;
        }
        gfx::ColorRef colour = theme.textColor;
        const std::string_view compared = comparedField(line, field, scratch);
        for (std::size_t t = 0; t < terms.size(); ++t) {
            if (fieldMatches(compared, field, terms[t])) {
                colour = colours[t];
                break;
            }
        }
        const char* surface = text.copy(line.substr(0, line.find('\t')));
        x += dc.textExtent(surface).cx;
        dc.setTextColor(colour);
        dc.textOut(x, y, surface);
    }
}

} // namespace

gfx::ColorRef termColor(std::size_t t, std::size_t termCount) {
    const double hue = static_cast<double>(t) * (360.0 / static_cast<double>(termCount));
    return hsvToRgb(static_cast<float>(hue), 0.8f, 1.0f);
}

std::int32_t paintSearchResults(gfx::DeviceContext& dc, const Theme& theme,
                                const AnalysisViewState& state, const SearchState& search,
                                const Corpus& corpus, gfx::Size client) {
    if (!search.searchTerms || search.searchTerms->empty()) {
        return state.hitScroll; // before the first search the area stays as it is
    }
    const std::vector<std::string_view> terms = splitSearchTerms(*search.searchTerms);
    std::vector<gfx::ColorRef> colours;
    colours.reserve(terms.size());
    for (std::size_t t = 0; t < terms.size(); ++t) {
        colours.push_back(termColor(t, terms.size()));
    }

    const int level = dc.saveDC();
    TextBuffer text;
    std::string scratch;
    // Nothing of the list is drawn outside the results' part of the pane.
    dc.intersectClipRect({kPaneLeft, kHeadingY - kGlyphRise, client.cx, client.cy});
    const int ruleX = ruleXFor(dc, theme, corpus.sentenceCount, text);
    const int firstTokenX = ruleX + kTokenGap;
    dc.setTextColor(theme.textColor);
    dc.setBackgroundMode(gfx::BackgroundMode::Transparent);
    // The headings' band is cleared first, from the highest row their ink
    // may reach: drawn again and again over themselves (every search draws
    // them), the headings' soft edges would darken with each search.
    dc.fillRect({kPaneLeft, kHeadingY - kGlyphRise, client.cx, kResultAreaTop}, theme.faceBrush);
    dc.selectFont(theme.smallFont);
    dc.setTextAlign(gfx::HorizontalAlign::Right);
    dc.textOut(ruleX, kHeadingY, text.copy(kLineHeading));
    dc.setTextAlign(gfx::HorizontalAlign::Left);
    dc.textOut(firstTokenX, kHeadingY, text.copy(kTextHeading));
    dc.fillRect({kPaneLeft, kResultAreaTop, client.cx, client.cy}, theme.faceBrush);

    dc.selectPen(gfx::blackPen());
    dc.setTextAlign(gfx::HorizontalAlign::Right);
    dc.moveTo(ruleX, kHeadingY);
    std::int32_t skip = state.hitScroll;
    int y = kHeadingY;
    for (const SearchHit& hit : search.hitList) {
        if (skip > 0) {
            --skip;
            continue;
        }
        // The row before decides: the first row that begins below the
        // bottom edge is still drawn.
        if (y > client.cy) {
            break;
        }
        y += kRowStep;
        dc.lineTo(ruleX, y);
        dc.selectFont(theme.mainFont);
        drawTokens(dc, theme, hitAnalysis(corpus, hit), firstTokenX, y, search.searchField, terms,
                   colours, text, scratch);
        dc.fillRect({kNumberBlockLeft, y, ruleX, y + kNumberBlockHeight}, theme.darkBrush);
        dc.selectFont(theme.smallFont);
        dc.setTextColor(theme.textColor);
        dc.textOut(ruleX + 1, y, text.format(kSentenceNumber, hit.sentenceNumber));
    }
    y += kRowStep;
    dc.lineTo(ruleX, y);
    y += kRowStep;
    dc.setTextAlign(gfx::HorizontalAlign::Left);
    dc.selectFont(theme.mainFont);
    dc.setTextColor(theme.textColor);
    dc.textOut(ruleX + 1, y, text.format(kHitCount, search.hitCount));
    dc.restoreDC(level);
    // A scroll beyond the end of the list comes back to its end.
    return state.hitScroll - skip;
}

int resultRowsShown(gfx::Size client) {
    const int room = client.cy - kResultAreaTop - kNumberBlockHeight;
    return room < 0 ? 1 : room / kRowStep + 1;
}

} // namespace qelvon
