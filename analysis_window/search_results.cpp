// The result list of the search view: one row per hit, the sentence's
// tokens written one after another with those that match a search term in
// that term's colour, the sentence's number on a dark block at the left,
// and the number of hits below the list; or (K) one row per key, lined up
// on the key in the middle of the results.
#include "analysis/analyzer/base_forms.h"
#include "analysis/corpus/field_rule.h"
#include "analysis/corpus/kwic.h"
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

// What the rows colour: the search's terms, each term's colour, the field
// compared.
struct Colouring {
    const std::vector<std::string_view>& terms;
    const std::vector<gfx::ColorRef>& colours;
    int field;
};

// A token's surface form and its colour: that of the first term it
// matches, else the text colour.
struct ShownToken {
    const char* surface; // in the painter's text buffer, until the next token
    gfx::ColorRef colour;
};
ShownToken shownToken(const LineTable& lines, std::uint32_t id, const Theme& theme,
                      const Colouring& colouring, TextBuffer& text, std::string& scratch) {
    std::size_t t = 0;
    const gfx::ColorRef colour =
        tokenMatches(lines, id, colouring.field, colouring.terms, scratch, &t)
            ? colouring.colours[t]
            : theme.textColor;
    return {text.copy(surfaceOfLine(lines.line(id))), colour};
}

// One hit's row at y: its tokens from x rightwards, each in the colour of
// the first term it matches.
void drawTokens(gfx::DeviceContext& dc, const Theme& theme, const Corpus& corpus,
                std::int32_t sentence, int x, int y, const Colouring& colouring, TextBuffer& text,
                std::string& scratch) {
    const LineTable& lines = corpus.sentences.lines();
    for (const std::uint32_t id : sentenceTokens(corpus, sentence)) {
        const ShownToken token = shownToken(lines, id, theme, colouring, text, scratch);
        x += dc.textExtent(token.surface).cx;
        dc.setTextColor(token.colour);
        dc.textOut(x, y, token.surface);
    }
}

// One key's row at y: the key's left edge at keyX, the words before it
// right-aligned to it leftwards to `left`, the words after it to `right`.
void drawKeyInContext(gfx::DeviceContext& dc, const Theme& theme, const Corpus& corpus,
                      const std::vector<std::uint32_t>& tokens, std::int32_t key, int keyX,
                      int left, int right, int y, const Colouring& colouring, TextBuffer& text,
                      std::string& scratch) {
    const LineTable& lines = corpus.sentences.lines();
    int x = keyX;
    for (std::int32_t t = key; t < static_cast<std::int32_t>(tokens.size()) && x < right; ++t) {
        const ShownToken token =
            shownToken(lines, tokens[static_cast<std::size_t>(t)], theme, colouring, text, scratch);
        x += dc.textExtent(token.surface).cx;
        dc.setTextColor(token.colour);
        dc.textOut(x, y, token.surface);
    }
    x = keyX;
    for (std::int32_t t = key - 1; t >= 0 && x > left; --t) {
        const ShownToken token =
            shownToken(lines, tokens[static_cast<std::size_t>(t)], theme, colouring, text, scratch);
        dc.setTextColor(token.colour);
        dc.textOut(x, y, token.surface);
        x -= dc.textExtent(token.surface).cx;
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
    const std::vector<std::string_view> terms = termsOf(search);
    std::vector<gfx::ColorRef> colours;
    colours.reserve(terms.size());
    for (std::size_t t = 0; t < terms.size(); ++t) {
        colours.push_back(termColor(t, terms.size()));
    }
    const Colouring colouring{terms, colours, search.searchField};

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
    // The rows from hitScroll on: the hits' sentences, or their keys.
    const std::int32_t rowCount = resultRowCount(state, search);
    const std::int32_t first = std::clamp(state.hitScroll, 0, rowCount);
    // The keys' left edge: the middle of the room right of the rule.
    const int keyX = (firstTokenX + client.cx) / 2;
    std::int32_t tokensOf = 0; // the sentence whose tokens `tokens` holds
    std::vector<std::uint32_t> tokens;
    int y = kHeadingY;
    for (std::int32_t row = first; row < rowCount; ++row) {
        // The row before decides: the first row that begins below the
        // bottom edge is still drawn.
        if (y > client.cy) {
            break;
        }
        y += kRowStep;
        dc.lineTo(ruleX, y);
        dc.selectFont(theme.mainFont);
        std::int32_t sentence = 0;
        if (state.showKwic) {
            const KeyHit& key = search.keyHits[static_cast<std::size_t>(row)];
            sentence = key.sentenceNumber;
            if (sentence != tokensOf) {
                sentenceTokens(corpus, sentence, tokens);
                tokensOf = sentence;
            }
            // The contexts stay right of the rule.
            const int contexts = dc.saveDC();
            dc.intersectClipRect({firstTokenX, kResultAreaTop, client.cx, client.cy});
            drawKeyInContext(dc, theme, corpus, tokens, key.token, keyX, firstTokenX, client.cx, y,
                             colouring, text, scratch);
            dc.restoreDC(contexts);
            dc.moveTo(ruleX, y);
        } else {
            sentence = search.hitList[static_cast<std::size_t>(row)].sentenceNumber;
            drawTokens(dc, theme, corpus, sentence, firstTokenX, y, colouring, text, scratch);
        }
        dc.fillRect({kNumberBlockLeft, y, ruleX, y + kNumberBlockHeight}, theme.darkBrush);
        dc.selectFont(theme.smallFont);
        dc.setTextColor(theme.textColor);
        dc.textOut(ruleX + 1, y, text.format(kSentenceNumber, sentence));
    }
    y += kRowStep;
    dc.lineTo(ruleX, y);
    y += kRowStep;
    dc.setTextAlign(gfx::HorizontalAlign::Left);
    dc.selectFont(theme.mainFont);
    dc.setTextColor(theme.textColor);
    dc.textOut(ruleX + 1, y, text.format(kHitCount, rowCount));
    dc.restoreDC(level);
    // A scroll beyond the end of the list comes back to its end.
    return first;
}

std::int32_t resultRowCount(const AnalysisViewState& state, const SearchState& search) {
    return state.showKwic ? static_cast<std::int32_t>(search.keyHits.size()) : search.hitCount;
}

int resultRowsShown(gfx::Size client) {
    const int room = client.cy - kResultAreaTop - kNumberBlockHeight;
    return room < 0 ? 1 : room / kRowStep + 1;
}

} // namespace qelvon
