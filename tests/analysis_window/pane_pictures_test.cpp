// What the panes show holds whatever the font and whatever was drawn
// before: every number whole and legible beside its term, nothing drawn
// outside its pane or over the logo, a cell's lines inside the cell, and a
// paint over an earlier picture the same as a fresh one. Each test runs in
// the program's Gothic and in IPAPGothic.
#include "analysis_window/analysis_renderer.h"
#include "analysis_window/control_painters.h"
#include "analysis_window/panes.h"
#include "common/text_buffer.h"
#include "tests/analysis/sjis.h"
#include "tests/analysis_window/corpus_fixture.h"
#include "tests/analysis_window/painter_calls.h"
#include "tests/analysis_window/pane_fonts.h"

#include <gtest/gtest.h>

namespace qelvon::testing {
namespace {

constexpr gfx::ColorRef kMarker = 0x00336699; // a colour no pane draws

class PanePictures : public ::testing::TestWithParam<const char*> {
protected:
    int widthOf(const std::string& text, const gfx::Font& font) const {
        gfx::Bitmap scratch(1, 1);
        gfx::DeviceContext dc(scratch);
        dc.selectFont(font);
        return dc.textExtent(text).cx;
    }

    FontTheme theme_{GetParam()};
};

// --- The term list: a count whole right of its term.

TEST_P(PanePictures, ACountIsWholeAndATermTooWideForItsRoomEndsInAnEllipsisBeforeIt) {
    Corpus corpus;
    corpus.posList = termList({{sj("助詞/格助詞/一般"), 35470},
                               {sj("名詞/代名詞/一般"), 15539},
                               {sj("名詞/固有名詞/人名/姓"), 123456},
                               {sj("名詞/非自立/一般"), 11490},
                               {sj("助詞"), 7}});
    std::string longForm;
    for (int i = 0; i < 12; ++i) {
        longForm += sj("漢");
    }
    corpus.formList = termList({{longForm, 1234567}, {"a", 2}});
    for (ListTab tab : {kPosListTab, kFormListTab}) {
        gfx::Bitmap canvas(130, 200, gfx::kFaceColor);
        gfx::DeviceContext dc(canvas);
        AnalysisViewState state = initialViewState(200);
        state.listTab = tab;
        paintTermListPane(dc, theme_, state, corpus, {130, 200});
        const gfx::Font& termFont = tab == kFormListTab ? theme_.mainFont : theme_.smallFont;
        const TermList& list = termListOf(corpus, tab);
        for (std::size_t k = 0; k < list.entries.size(); ++k) {
            const TermEntry& entry = list.entries[k];
            const int y = 81 + 13 * static_cast<int>(k);
            const std::string count = std::to_string(entry.count) + ".";
            // (A row's glyphs lie within y - 1 ... y + 12, the next row's
            // from y + 12 on.)
            const auto at = findText(canvas, {0, y - kGlyphRise, 128, y + 13}, count,
                                     theme_.smallFont, kNumberColor, gfx::kFaceColor);
            ASSERT_TRUE(at) << count << " is not whole at y " << y;
            // Nothing of the term within a pixel of the count.
            for (int row = y; row < y + 11; ++row) {
                EXPECT_EQ(canvas.at(at->x - 1, row), gfx::kFaceColor) << count << " row " << row;
            }
            // The term whole, or cut with an ellipsis; whole when it has a
            // few pixels to spare before the count.
            const gfx::Rect before{4, y - kGlyphRise, at->x, y + 13};
            const bool whole =
                findText(canvas, before, entry.term, termFont, theme_.textColor, gfx::kFaceColor)
                    .has_value();
            EXPECT_TRUE(whole || findText(canvas, before, "...", termFont, theme_.textColor,
                                          gfx::kFaceColor))
                << "the term before " << count << " is cut without an ellipsis";
            if (widthOf(entry.term, termFont) <= std::min(106, at->x - 4 - 8)) {
                EXPECT_TRUE(whole) << "the term before " << count << " fits but is cut";
            }
        }
    }
}

// --- The results: a number column as wide as the corpus's numbers.

TEST_P(PanePictures, ResultNumbersUpToTheCorpussLargestAreWholeOnTheirBlocksInsideThePane) {
    // The rows read their tokens from the corpus: it holds every sentence.
    Corpus corpus;
    for (std::int32_t n = 1; n <= 124619; ++n) {
        addSentence(corpus, {"t", token("a") + token("b") + "EOS\n"});
    }
    SearchState search;
    search.searchTerms = "a,";
    for (std::int32_t n : {9, 12345, 99999, 124619}) {
        search.hitList.push_back({token("a") + token("b") + "EOS\n", n});
    }
    search.hitCount = static_cast<std::int32_t>(search.hitList.size());
    const int w = 766;
    const int h = 382;
    gfx::Bitmap canvas(w, h, gfx::kFaceColor);
    gfx::DeviceContext dc(canvas);
    dc.fillRect({0, 0, 129, h}, gfx::Brush::solid(kMarker));
    paintSearchResults(dc, theme_, initialViewState(h), search, corpus, {w, h});
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < 129; ++x) {
            ASSERT_EQ(canvas.at(x, y), kMarker) << "drawn at " << x << "," << y << " left of x 129";
        }
    }
    for (std::size_t k = 0; k < search.hitList.size(); ++k) {
        const int y = 92 + 14 * static_cast<int>(k);
        // The block from x 138 to the rule, along its lowest row, which
        // the digits leave.
        int blockRight = 138;
        while (canvas.at(blockRight, y + 11) == theme_.darkBrush.color) {
            ++blockRight;
        }
        ASSERT_GE(blockRight, 168) << "row " << k;
        const std::string number = std::to_string(search.hitList[k].sentenceNumber);
        EXPECT_TRUE(findText(canvas, {138, y, blockRight, y + 12}, number, theme_.smallFont,
                             theme_.textColor, theme_.darkBrush.color))
            << number << " is not whole on its block";
        EXPECT_EQ(canvas.at(blockRight, y + 11), 0u) << "the rule right of the block, row " << k;
        EXPECT_TRUE(findText(canvas, {blockRight + 1, y - kGlyphRise, w, y + 14}, "a",
                             theme_.mainFont, termColor(0, 1), gfx::kFaceColor))
            << "the first token right of the rule, row " << k;
    }
}

// --- The sentence counter: whole, and never over the logo.

const Corpus& manySentences() {
    static const Corpus corpus = [] {
        std::vector<Sentence> sentences(124619, Sentence{"x", token("x") + "EOS\n"});
        return corpusOf(sentences);
    }();
    return corpus;
}

TEST_P(PanePictures, TheCounterOfSixDigitSentencesIsWholeAndTheLogoUntouched) {
    const int w = 766;
    const int h = 382;
    gfx::Bitmap logoAlone(w, h, gfx::kFaceColor);
    {
        gfx::DeviceContext dc(logoAlone);
        paintLogo(dc, theme_);
    }
    // Above the tabs, left of the right pane: the logo and the face alone.
    auto expectLogoAlone = [&](const gfx::Bitmap& canvas, const std::string& when) {
        for (int y = 0; y < 48; ++y) {
            for (int x = 0; x < 129; ++x) {
                ASSERT_EQ(canvas.at(x, y), logoAlone.at(x, y)) << when << " at " << x << "," << y;
            }
        }
    };
    for (std::int32_t current : {10, 99999, 124619}) {
        gfx::Bitmap canvas(w, h, gfx::kFaceColor);
        gfx::DeviceContext dc(canvas);
        AnalysisViewState state = initialViewState(h);
        state.currentSentence = current;
        paintStaged(dc, theme_, state, manySentences(), SearchState{}, {w, h});
        expectLogoAlone(canvas, "sentence " + std::to_string(current));
        const std::string counter = std::to_string(current) + "/124619";
        EXPECT_TRUE(findText(canvas, {129, 0, w, 65}, counter, theme_.mainFont, kActiveColor,
                             gfx::kFaceColor))
            << counter << " is not whole";
        // Then the search view: nothing of the counter is left beside the logo.
        state.viewMode = kSearchView;
        state.paintScope = kPaintRightPane;
        paintAnalysisWindow(dc, theme_, state, manySentences(), SearchState{}, {w, h});
        expectLogoAlone(canvas, "the search view after sentence " + std::to_string(current));
    }
}

// --- The token grid: each cell's lines inside the cell.

TEST_P(PanePictures, AFourthLevelOfAPartOfSpeechIsWholeInItsCell) {
    const std::vector<std::string> levels = {sj("名詞"), sj("固有名詞"), sj("人名"), sj("姓")};
    const Corpus one = corpusOf({{"x", token(sj("山田"), sj("ヤマダ"), sj("名詞/固有名詞/人名/姓"),
                                             sj("五段・カ行促音便"), sj("連用タ接続")) +
                                           "EOS\n"}});
    const int w = 500;
    const int h = 300;
    gfx::Bitmap canvas(w, h, gfx::kFaceColor);
    gfx::DeviceContext dc(canvas);
    AnalysisViewState state = initialViewState(h);
    state.currentSentence = 1;
    paintStandardView(dc, theme_, state, one, {w, h});
    // The band's top is 66: the cell (130, 91, 192, 134), the next at y 135.
    int below = 91 - kGlyphRise;
    for (const std::string& level : levels) {
        const auto at = findText(canvas, {130, below, 192, 135}, level, theme_.smallFont,
                                 theme_.textColor, theme_.darkBrush.color);
        ASSERT_TRUE(at) << "a level is not whole in its cell, below y " << below;
        below = at->y + 1;
    }
}

TEST_P(PanePictures, AReadingWiderThanItsCellIsOneLineEndingInAnEllipsis) {
    const Corpus one =
        corpusOf({{"x", token("s", sj("ラスコーリニコフノイモウト"), "p", "t", "f") + "EOS\n"}});
    gfx::Bitmap canvas(500, 300, gfx::kFaceColor);
    gfx::DeviceContext dc(canvas);
    std::vector<gfx::DrawCall> calls;
    dc.setRecorder(&calls);
    AnalysisViewState state = initialViewState(300);
    state.currentSentence = 1;
    paintStandardView(dc, theme_, state, one, {500, 300});
    // The reading's cell (130, 79, 192, 90); the part of speech's from y 91.
    EXPECT_TRUE(findText(canvas, {130, 79 - kGlyphRise, 192, 91}, "...", theme_.smallFont,
                         theme_.textColor, theme_.darkBrush.color));
    const auto drawn = only(calls, Op::DrawText);
    ASSERT_GE(drawn.size(), 2u);
    EXPECT_EQ(drawn[1].rect, (gfx::Rect{130, 79, 192, 90}));
    EXPECT_EQ(drawn[1].flags & gfx::kDrawTextWordBreak, 0u) << "no second line under the next cell";
}

// --- Paints over an earlier picture: the same as a fresh one.

// The sentences whose grids differ most: three bands with descenders, long
// parts of speech and conjugations; one token without conjugation; an
// unknown word; one band of two columns.
Corpus steppedSentences() {
    std::string three;
    for (int i = 0; i < 14; ++i) {
        three += token("gjpqy", sj("ヨミ"), sj("名詞/固有名詞/人名/姓"), sj("五段・カ行促音便ユク"),
                       sj("連用タ接続"));
    }
    return corpusOf({{"one", three + "EOS\n"},
                     {"two", "b\tr\tp\t\t \nEOS\n"},
                     {"three", token("u", "r", sj("未知語"), "t", "f") + "EOS\n"},
                     {"four", token("a") + token("b") + "EOS\n"},
                     {"five", three + "EOS\n"}});
}

TEST_P(PanePictures, EveryWheelStepPaintsWhatAFreshFullPaintOfItsSentenceDoes) {
    const Corpus corpus = steppedSentences();
    const int w = 894;
    const int h = 414;
    auto fullPaint = [&](gfx::DeviceContext& dc, std::int32_t current) {
        AnalysisViewState state = initialViewState(h);
        state.currentSentence = current;
        paintStaged(dc, theme_, state, corpus, SearchState{}, {w, h});
        return state;
    };
    gfx::Bitmap stepped(w, h, gfx::kFaceColor);
    gfx::DeviceContext dc(stepped);
    AnalysisViewState state = fullPaint(dc, 1);
    for (std::int32_t current : {2, 1, 3, 1, 4, 5, 4, 3, 2, 5}) {
        state.currentSentence = current;
        state.paintScope = kPaintRightPane;
        paintAnalysisWindow(dc, theme_, state, corpus, SearchState{}, {w, h});
        gfx::Bitmap fresh(w, h, gfx::kFaceColor);
        gfx::DeviceContext freshDc(fresh);
        fullPaint(freshDc, current);
        int differing = 0;
        gfx::Point first{-1, -1};
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                if (stepped.at(x, y) != fresh.at(x, y)) {
                    if (differing++ == 0) {
                        first = {x, y};
                    }
                }
            }
        }
        ASSERT_EQ(differing, 0) << "sentence " << current << ", first at " << first.x << ","
                                << first.y;
    }
}

TEST_P(PanePictures, TheSearchViewPaintedAgainGivesTheSamePixels) {
    Corpus corpus = corpusOf({{"x", token("a") + "EOS\n"}});
    SearchState search;
    runSearch(search, corpus, "a");
    const int w = 766;
    const int h = 382;
    for (bool on : {true, false}) {
        gfx::Bitmap canvas(w, h, gfx::kFaceColor);
        gfx::DeviceContext dc(canvas);
        AnalysisViewState state = initialViewState(h);
        state.fieldToggleOn = {on, !on, on};
        state.searchText = "a";
        paintSearchView(dc, theme_, state, search, corpus, {w, h});
        const gfx::Bitmap once = canvas;
        for (int i = 0; i < 8; ++i) {
            paintSearchView(dc, theme_, state, search, corpus, {w, h});
        }
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                ASSERT_EQ(canvas.at(x, y), once.at(x, y)) << x << "," << y << " toggles " << on;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Fonts, PanePictures, ::testing::ValuesIn(kPaneFaces), faceName);

} // namespace
} // namespace qelvon::testing
