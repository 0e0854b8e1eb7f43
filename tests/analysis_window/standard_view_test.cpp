// The standard view on a bitmap of its own: the three sentence lines with
// their marks and counter, and the token grid.
#include "analysis_window/panes.h"
#include "tests/analysis_window/corpus_fixture.h"
#include "tests/analysis_window/painter_calls.h"

#include <gtest/gtest.h>

namespace qelvon::testing {
namespace {

using gfx::HorizontalAlign;
// Paints one sentence of a corpus and checks the recorded calls, in places their order too, and
// the pixels left behind. Sentence lines, marks and counter are recorded as plain texts, the
// grid's cells as DrawText calls, so the two are looked up separately. In the grid a token is a
// column 62 wide, 64 from the next, with its cells placed from a band top that is 66 for the first
// band. Tests about leftovers paint one sentence over another and compare the result with a fresh
// paint.
constexpr HorizontalAlign kLeft = HorizontalAlign::Left;
constexpr HorizontalAlign kRight = HorizontalAlign::Right;
constexpr int kSmall = -11;
constexpr int kMain = -12;
constexpr gfx::ColorRef kText = 0x00404040;
constexpr char kUnknown[] = "\x96\xa2\x92\x6d\x8c\xea"; // 未知語
constexpr char kLineBreak[] = "[\x89\xfc\x8d\x73]";     // [改行]

class StandardView : public ::testing::Test {
protected:
    // The counter as drawn: in the view tab strip, 8 pixels right of the
    // view tabs, its cell ending on the strip's outline at y 64.
    Text counter(const std::string& text) const {
        // The counter is placed by its bottom edge, so its y depends on the font's height. Its x
        // is the 192 where the view tabs end plus 8.
        const int cell = gfx::metricsOf(theme_.mainFont).height;
        return {200, 64 - cell, text, kLeft, kMain, kActiveColor};
    }

    // Bitmap, record and state are new for each call. The number current goes in unchecked, which
    // leaves the clamping to the painter, and the sentence it settled on comes back.
    std::int32_t paint(const Corpus& corpus, std::int32_t current, int w = 500, int h = 300) {
        bitmap_.resize(w, h, 0x00336699);
        gfx::DeviceContext dc(bitmap_);
        calls_.clear();
        dc.setRecorder(&calls_);
        AnalysisViewState state = initialViewState(h);
        state.currentSentence = current;
        return paintStandardView(dc, theme_, state, corpus, {w, h});
    }

    // The grid's DrawText calls: the cells and their texts.
    std::vector<gfx::DrawCall> cells() const { return only(calls_, Op::DrawText); }

    Theme theme_;
    gfx::Bitmap bitmap_;
    std::vector<gfx::DrawCall> calls_;
};

// The sentences end in a line feed, in a carriage return with line feed, and in neither.
const Corpus kThree = corpusOf({{"one\n", token("a") + "EOS\n"},
                                {"two\r\n", token("b") + "EOS\n"},
                                {"three", token("c") + "EOS\n"}});

TEST_F(StandardView, TheFirstSentenceShowsTheStartMarkWhereThePreviousWouldBe) {
    // 0 and -4 are raised to sentence 1. The next sentence, at 32, is drawn before the current
    // one, at 18, and "\r\n" gives a single mark just as "\n" does.
    for (std::int32_t current : {0, 1, -4}) {
        EXPECT_EQ(paint(kThree, current), 1);
        EXPECT_EQ(
            textsOf(calls_),
            (std::vector<Text>{{130, 6, "[SOT]", kLeft, kSmall, kActiveColor},
                               {130, 32, "two" + std::string(kLineBreak), kLeft, kMain, kText},
                               {130, 18, "one" + std::string(kLineBreak), kLeft, kMain, kText},
                               counter("1/3")}))
            << current;
    }
}

TEST_F(StandardView, AMiddleSentenceShowsItsNeighboursAndTheLastOneTheEndMark) {
    // Here the drawing order is next, current, counter, previous, so index 0 is the line at 32 and
    // index 3 the one at 4.
    EXPECT_EQ(paint(kThree, 2), 2);
    const auto texts = textsOf(calls_);
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[0], (Text{130, 32, "three", kLeft, kMain, kText})) << "no line break";
    EXPECT_EQ(texts[3], (Text{130, 4, "one" + std::string(kLineBreak), kLeft, kMain, kText}));

    // Numbers beyond the last sentence come down to 3.
    for (std::int32_t current : {3, 4, 100}) {
        EXPECT_EQ(paint(kThree, current), 3);
        EXPECT_EQ(textsOf(calls_).back(), (Text{130, 36, "[EOT]", kLeft, kSmall, kActiveColor}));
    }
}

TEST_F(StandardView, OneSentenceShowsBothMarksAndTheCounterOneOfOne) {
    const Corpus one = corpusOf({{"ABC\r\n", token("x") + "EOS\n"}});
    EXPECT_EQ(paint(one, 0), 1);
    EXPECT_EQ(textsOf(calls_),
              (std::vector<Text>{{130, 6, "[SOT]", kLeft, kSmall, kActiveColor},
                                 {130, 18, "ABC" + std::string(kLineBreak), kLeft, kMain, kText},
                                 counter("1/1"),
                                 {130, 36, "[EOT]", kLeft, kSmall, kActiveColor}}));
}

TEST_F(StandardView, ATokenOfFiveFieldsFillsItsColumnFromTheBandTop) {
    const Corpus one = corpusOf({{"x", token("s", "rd", "pos", "type", "form") + "EOS\n"}});
    paint(one, 1);
    const auto drawn = cells();
    ASSERT_EQ(drawn.size(), 5u);
    struct CellCase {
        gfx::Rect rect;
        std::string text;
        int font;
        unsigned flags;
    };
    const unsigned single = gfx::kDrawTextEndEllipsis | gfx::kDrawTextNoClip;
    const unsigned wrapped = single | gfx::kDrawTextExternalLeading | gfx::kDrawTextWordBreak;
    // Counted from the band top 66, the cells start at +0, +13, +25, +69 and +113. The form is
    // drawn with the blank that ends its field.
    const CellCase expected[] = {
        {{130, 66, 192, 79}, "s", kMain, single},
        {{130, 79, 192, 90}, "rd", kSmall, single}, // one line: no second under the next cell
        {{130, 91, 192, 134}, "pos", kSmall, wrapped},
        {{130, 135, 192, 167}, "type", kSmall, wrapped},
        {{130, 179, 192, 211}, "form ", kSmall, wrapped},
    };
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(drawn[i].rect, expected[i].rect) << i;
        EXPECT_EQ(drawn[i].text, expected[i].text) << i;
        EXPECT_EQ(drawn[i].fontHeight, expected[i].font) << i;
        EXPECT_EQ(drawn[i].flags, expected[i].flags) << i;
        EXPECT_EQ(drawn[i].color, kText) << i;
    }
    // The light strip behind the surface forms, dark cells behind the rest.
    const auto fills = fillsOf(calls_);
    // The strip starts one pixel above the band top and runs to 2 short of the width of 500, so it
    // spans the band and not just the token's column.
    EXPECT_NE(
        std::find(fills.begin(), fills.end(), Fill{{129, 65, 498, 78}, theme_.lightBrush.color}),
        fills.end());
    for (std::size_t i = 1; i < 5; ++i) {
        EXPECT_NE(
            std::find(fills.begin(), fills.end(), Fill{expected[i].rect, theme_.darkBrush.color}),
            fills.end())
            << i;
    }
    // The list of fills does not say what ends up on top; the pixels do. 191 is the cell's last
    // column, as the right edge 192 is left out.
    EXPECT_EQ(bitmap_.at(160, 70), theme_.lightBrush.color);
    EXPECT_EQ(bitmap_.at(191, 100), theme_.darkBrush.color);
}

TEST_F(StandardView, PartOfSpeechLevelsGetALineEachAndTheCorpusIsLeftAsItWas) {
    const std::string pos = "\x96\xbc\x8e\x8c/\x88\xea\x94\xca\x81\x5e"
                            "a"; // 名詞/一般／a
    const Corpus one = corpusOf({{"x", token("s", "r", pos) + "EOS\n"}});
    const std::string before = sentenceAnalysis(one, 1);
    paint(one, 1);
    // Both separators break the line and the text keeps its length: the one-byte / becomes a line
    // feed, the two-byte ／ a blank and a line feed.
    EXPECT_EQ(cells()[2].text, "\x96\xbc\x8e\x8c\n\x88\xea\x94\xca \na");
    EXPECT_EQ(sentenceAnalysis(one, 1), before) << "the search reads the same text later";
}

TEST_F(StandardView, AnUnknownWordIsRedOnePixelLowerOnItsClearedColumn) {
    const Corpus one =
        corpusOf({{"x", token("s", "r", std::string(kUnknown) + "/x", "t", "f") + "EOS\n"}});
    paint(one, 1);
    const auto drawn = cells();
    ASSERT_EQ(drawn.size(), 5u);
    EXPECT_EQ(drawn[2].rect, (gfx::Rect{130, 92, 192, 134})) << "one pixel lower, same bottom";
    EXPECT_EQ(drawn[2].color, kActiveColor);
    EXPECT_EQ(drawn[3].color, kText) << "the next field is in the text colour again";
    const auto fills = fillsOf(calls_);
    // 91 + 76 = 167, so the clearing also covers the next cell, 135 to 167, which therefore has to
    // be drawn after it.
    EXPECT_NE(std::find(fills.begin(), fills.end(), Fill{{130, 92, 192, 167}, gfx::kFaceColor}),
              fills.end())
        << "cleared down to 76 below the cell's former top";
    // The pixels would not show a dark cell that was filled and then cleared, so the fills are
    // searched for one.
    for (const Fill& f : fills) {
        EXPECT_NE(f.rect, (gfx::Rect{130, 91, 192, 134})) << "no dark cell for it";
    }
    EXPECT_EQ(bitmap_.at(191, 100), gfx::kFaceColor);
}

TEST_F(StandardView, EmptyFieldsLeaveNoGap) {
    const Corpus one = corpusOf({{"x", "s\tr\tp\t\tform \nEOS\n"}});
    paint(one, 1);
    const auto drawn = cells();
    // Cells go to the fields that have text, one after another: without a type, the form moves
    // from 179 up to 135.
    ASSERT_EQ(drawn.size(), 4u);
    EXPECT_EQ(drawn[3].text, "form ");
    EXPECT_EQ(drawn[3].rect, (gfx::Rect{130, 135, 192, 167}))
        << "the form takes the empty type's cell";
}

TEST_F(StandardView, ColumnsBreakIntoANewBandAtTheRightEdge) {
    std::string analysis;
    for (const char* s : {"a", "b", "c", "d", "e"}) {
        analysis += token(s);
    }
    const Corpus one = corpusOf({{"x", analysis + "EOS\n"}});
    // Four columns end at 192, 256, 320 and 384. A fifth would end at 448, past the width of 400,
    // so it opens a band 105 lower: 66 + 105 = 171.
    paint(one, 1, 400, 400);
    std::vector<gfx::DrawCall> surfaces;
    for (const gfx::DrawCall& c : cells()) {
        // The surface form is the one cell in the main font, so this keeps one call for each
        // token.
        if (c.fontHeight == kMain) {
            surfaces.push_back(c);
        }
    }
    ASSERT_EQ(surfaces.size(), 5u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(surfaces[i].rect, (gfx::Rect{130 + 64 * i, 66, 192 + 64 * i, 79})) << i;
    }
    EXPECT_EQ(surfaces[4].rect, (gfx::Rect{130, 171, 192, 184})) << "T = 171";
    const auto lines = only(calls_, Op::LineTo);
    ASSERT_EQ(lines.size(), 1u);
    // The line is 2 above the new band's top and the strip starts 1 above it, so the strip does
    // not cover the line.
    EXPECT_EQ(lines[0].from, (gfx::Point{130, 169}));
    EXPECT_EQ(lines[0].to, (gfx::Point{398, 169}));
    const auto fills = fillsOf(calls_);
    EXPECT_NE(
        std::find(fills.begin(), fills.end(), Fill{{129, 170, 398, 183}, theme_.lightBrush.color}),
        fills.end())
        << "the new band's strip";
}

TEST_F(StandardView, TheClosingFillsClearRightOfTheLastColumnAndBelowIt) {
    const Corpus one = corpusOf({{"x", token("s") + "EOS\n"}});
    paint(one, 1, 500, 300);
    const auto fills = fillsOf(calls_);
    // Sizes are unsigned, so on a shorter list size() - 2 would wrap round.
    ASSERT_GE(fills.size(), 2u);
    // The last cell is the form's (130, 179, 192, 211); the band top 66.
    EXPECT_EQ(fills[fills.size() - 2], (Fill{{192, 65, 500, 255}, gfx::kFaceColor}));
    // The two fills share the edge at 255, so no row of pixels is left between them.
    EXPECT_EQ(fills.back(), (Fill{{129, 255, 500, 300}, gfx::kFaceColor}));
}

// A wheel step paints only the right pane, over the sentence before: a
// column whose token has no conjugation must not keep the conjugation form
// that the sentence before had in that column. What it shows is what a full
// repaint shows, which draws the view on the right pane cleared by the view
// tab strip.
TEST_F(StandardView, AStepToATokenWithoutConjugationLeavesNoFormOfTheSentenceBefore) {
    // The second sentence's type is empty and its form a lone blank, so the form's cell that
    // sentence 1 fills at 179 gets nothing new drawn in it.
    const Corpus two = corpusOf(
        {{"one", token("a", "r", "p", "type", "form") + "EOS\n"}, {"two", "b\tr\tp\t\t \nEOS\n"}});
    // Paints the sentences one over the other with no clearing in between, each from a new state,
    // so what a step fails to wipe out stays visible.
    auto paintOnFace = [&](gfx::Bitmap& bitmap, std::initializer_list<std::int32_t> sentences) {
        bitmap.resize(500, 300, gfx::kFaceColor);
        gfx::DeviceContext dc(bitmap);
        for (std::int32_t current : sentences) {
            AnalysisViewState state = initialViewState(300);
            state.currentSentence = current;
            paintStandardView(dc, theme_, state, two, {500, 300});
        }
    };
    gfx::Bitmap first;
    paintOnFace(first, {1});
    // Without this dark cell there would be nothing to leave behind, and the comparison below
    // would prove nothing.
    ASSERT_EQ(first.at(160, 195), theme_.darkBrush.color) << "the form's cell of sentence 1";
    gfx::Bitmap stepped;
    paintOnFace(stepped, {1, 2});
    gfx::Bitmap repainted;
    paintOnFace(repainted, {2});
    for (int y = 65; y < 300; ++y) {
        for (int x = 129; x < 500; ++x) {
            ASSERT_EQ(stepped.at(x, y), repainted.at(x, y)) << x << "," << y;
        }
    }
}

TEST_F(StandardView, AnEmptyCorpusShowsBothMarksAndClearsThePane) {
    // With no sentences the painter returns 0 and draws no counter at all, rather than "0/0".
    EXPECT_EQ(paint(Corpus{}, 0), 0);
    EXPECT_EQ(textsOf(calls_),
              (std::vector<Text>{{130, 6, "[SOT]", kLeft, kSmall, kActiveColor},
                                 {130, 36, "[EOT]", kLeft, kSmall, kActiveColor}}));
    EXPECT_EQ(fillsOf(calls_), (std::vector<Fill>{{{129, 0, 500, 48}, gfx::kFaceColor},
                                                  {{64, 0, 192, 48}, gfx::kFaceColor},
                                                  {{129, 65, 500, 300}, gfx::kFaceColor},
                                                  {{129, 65, 500, 76}, gfx::kFaceColor},
                                                  {{129, 76, 500, 300}, gfx::kFaceColor}}));
    EXPECT_TRUE(cells().empty());
}

TEST_F(StandardView, ACounterOfFiveDigitsStandsInTheStripAndLeavesNoDigitsOfTheSentenceBefore) {
    std::vector<Sentence> sentences(12345, Sentence{"x", token("x") + "EOS\n"});
    const Corpus many = corpusOf(sentences);
    // Sentence 10000, then 11999: "10000/12345" is wider than the 64
    // pixels beside the logo.
    paint(many, 10000);
    // Painted without paint(), which would start a fresh bitmap: the digits of sentence 10000 have
    // to lie beneath the new ones.
    gfx::DeviceContext dc(bitmap_);
    AnalysisViewState state = initialViewState(300);
    state.currentSentence = 11999;
    calls_.clear();
    dc.setRecorder(&calls_);
    paintStandardView(dc, theme_, state, many, {500, 300});
    const auto texts = textsOf(calls_);
    EXPECT_NE(std::find(texts.begin(), texts.end(), counter("11999/12345")), texts.end());
    EXPECT_NE(std::find(fillsOf(calls_).begin(), fillsOf(calls_).end(),
                        Fill{{193, 48, 500, 64}, gfx::kFaceColor}),
              fillsOf(calls_).end())
        << "the strip right of the view tabs is cleared behind the counter";
    // What the strip shows is the new counter alone: the same as a paint
    // of sentence 11999 on a fresh canvas.
    const gfx::Bitmap second = bitmap_;
    paint(many, 11999);
    for (int y = 48; y < 64; ++y) {
        for (int x = 193; x < 500; ++x) {
            ASSERT_EQ(second.at(x, y), bitmap_.at(x, y)) << x << "," << y;
        }
    }
}

TEST_F(StandardView, ACounterWithinItsAreaClearsNothingLeftOfIt) {
    paint(kThree, 2);
    for (const Fill& f : fillsOf(calls_)) {
        EXPECT_GE(f.rect.left, 64) << "nothing is cleared in the logo's area";
    }
}

TEST_F(StandardView, ALongSentenceLineIsCutAtACharacterAndKeepsItsLineBreakMark) {
    // The single byte in front puts the two-byte characters at odd offsets, so a cut at an even
    // length would split one. 1 + 2 * 600 = 1201 bytes are more than a line may hold.
    std::string text = "a";
    for (int i = 0; i < 600; ++i) {
        text += "\x8a\xbf";
    }
    const Corpus one = corpusOf({{text + "\n", token("x") + "EOS\n"}});
    paint(one, 1);
    // Index 1 is the sentence itself: [SOT] comes before it, and there is no next sentence to be
    // drawn first.
    const std::string shown = textsOf(calls_)[1].text;
    // The mark's 6 bytes count towards the length: 1 + 2 * 508 + 6 = 1023 just fits.
    EXPECT_LE(shown.size(), 1023u);
    EXPECT_EQ(shown.substr(shown.size() - 6), kLineBreak);
    EXPECT_EQ((shown.size() - 6 - 1) % 2, 0u) << "whole kanji only";
}

} // namespace
} // namespace qelvon::testing
