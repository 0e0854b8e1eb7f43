// The logo, the two tab strips and the left pane, each drawn on a bitmap of
// its own by its painter, and through the renderer's sections.
#include "analysis_window/analysis_renderer.h"
#include "analysis_window/panes.h"
#include "tests/analysis_window/corpus_fixture.h"
#include "tests/analysis_window/painter_calls.h"

#include <gtest/gtest.h>

namespace qelvon::testing {
namespace {

using gfx::HorizontalAlign;
constexpr HorizontalAlign kLeft = HorizontalAlign::Left;
constexpr HorizontalAlign kRight = HorizontalAlign::Right;
constexpr HorizontalAlign kCentre = HorizontalAlign::Center;
// Negative heights follow the GDI convention of measuring the character rather than its cell: -12
// is 9 points at 96 dpi, since 9 * 96 / 72 = 12.
constexpr int kSmall = -11;
constexpr int kMain = -12;
constexpr gfx::ColorRef kText = 0x00404040;

// The labels are CP932 bytes written as escapes, two bytes to a character, so they reach the
// comparison unchanged whatever encoding the compiler assumes for the source. A second byte can be
// an ASCII code: the 0x5c in the sort labels below is the backslash.
constexpr char kForm[] = "\x8c\x60\x91\xd4";                                        // 形態
constexpr char kPos[] = "\x95\x69\x8e\x8c";                                         // 品詞
constexpr char kConj[] = "\x8a\x88\x97\x70";                                        // 活用
constexpr char kNormal[] = "\x95\x57\x8f\x80";                                      // 標準
constexpr char kSearch[] = "\x8c\x9f\x8d\xf5";                                      // 検索
constexpr char kByTermLabel[] = "\x8d\x80\x96\xda\x82\xc5\x83\x5c\x81\x5b\x83\x67"; // 項目でソート
constexpr char kByCountLabel[] = "\x8c\xc2\x90\x94\x82\xc5\x83\x5c\x81\x5b\x83\x67"; // 個数でソート

// Joins the recorded lines into one path. A start point is added only where it differs from the
// last end, so A-B, B-C gives A, B, C, while a line of no length leaves its point in the path
// twice.
std::vector<gfx::Point> lineTrace(const std::vector<gfx::DrawCall>& calls) {
    std::vector<gfx::Point> points;
    for (const gfx::DrawCall& c : only(calls, Op::LineTo)) {
        if (points.empty() || !(points.back() == c.from)) {
            points.push_back(c.from);
        }
        points.push_back(c.to);
    }
    return points;
}

// Gives each test a bitmap, a context that records its calls into calls_, and a view state for the
// bitmap's height. Tests check the recorded calls for what was asked of the context and the pixels
// for what came of it.
class Panes : public ::testing::Test {
protected:
    // Call this before setting anything in state_, which is replaced here. It leaves calls_ as it
    // is, so a test that makes a second canvas has to clear the calls itself. The fill colour is
    // one the tests look for afterwards to recognise pixels that no painter touched.
    void canvas(int w, int h) {
        bitmap_.resize(w, h, 0x00336699);
        dc_ = std::make_unique<gfx::DeviceContext>(bitmap_);
        dc_->setRecorder(&calls_);
        client_ = {w, h};
        state_ = initialViewState(h);
    }

    Theme theme_;
    // Declared before dc_, so it is destroyed after the context that was made on it.
    gfx::Bitmap bitmap_;
    std::unique_ptr<gfx::DeviceContext> dc_;
    std::vector<gfx::DrawCall> calls_;
    gfx::Size client_;
    AnalysisViewState state_;
};

// Tabs are 32 pixels wide and a label starts 6 in from its tab's left edge. The second tab
// therefore spans 32 to 64, with its label at 38. The outline runs along y = 64, climbs round that
// tab and comes down again, leaving its bottom open.
TEST_F(Panes, TheListTabStripOpensTheSelectedTabTowardsTheList) {
    canvas(130, 70);
    state_.listTab = kPosListTab;
    paintListTabStrip(*dc_, theme_, state_);
    EXPECT_EQ(fillsOf(calls_), (std::vector<Fill>{{{0, 40, 128, 65}, gfx::kFaceColor},
                                                  {{32, 48, 64, 64}, theme_.lightBrush.color}}));
    EXPECT_EQ(textsOf(calls_),
              (std::vector<Text>{
                  {6, 52, kForm}, {38, 52, kPos}, {70, 52, kConj}, {117, 52, "N", kLeft, kMain}}));
    EXPECT_EQ(lineTrace(calls_), (std::vector<gfx::Point>{
                                     {0, 64}, {32, 64}, {32, 48}, {64, 48}, {64, 64}, {128, 64}}));
    for (const gfx::DrawCall& c : only(calls_, Op::LineTo)) {
        EXPECT_EQ(c.pen, gfx::blackPen());
    }
    // Pixels: the outline is black, the open tab's bottom light.
    EXPECT_EQ(bitmap_.at(10, 64), 0u);
    // Row 63 is the last row of the light fill, whose bottom edge of 64 is exclusive, and no
    // outline runs along it inside the tab.
    EXPECT_EQ(bitmap_.at(40, 63), theme_.lightBrush.color);
    EXPECT_EQ(bitmap_.at(40, 48), 0u);
    EXPECT_EQ(bitmap_.at(32, 55), 0u);
    EXPECT_EQ(bitmap_.at(70, 64), 0u);
    EXPECT_EQ(bitmap_.at(10, 50), gfx::kFaceColor);
}

TEST_F(Panes, TheListTabIndicatorSaysPercentWhenSharesAreShown) {
    canvas(130, 70);
    state_.showCounts = false;
    paintListTabStrip(*dc_, theme_, state_);
    EXPECT_EQ(textsOf(calls_).back(), (Text{117, 52, "%", kLeft, kMain}));
}

TEST_F(Panes, TheViewTabStripClearsTheRightPaneAndDrawsItsOutlineToTheRightEdge) {
    canvas(400, 200);
    state_.viewMode = kStandardView;
    paintViewTabStrip(*dc_, theme_, state_, client_);
    EXPECT_EQ(fillsOf(calls_), (std::vector<Fill>{{{128, 0, 400, 200}, gfx::kFaceColor},
                                                  {{64, 0, 128, 48}, gfx::kFaceColor},
                                                  {{128, 48, 160, 64}, theme_.lightBrush.color}}));
    EXPECT_EQ(textsOf(calls_), (std::vector<Text>{{134, 52, kNormal}, {166, 52, kSearch}}));
    // Five lines make the outline and the sixth is the border down the left side. The sixth starts
    // back at (128, 64) and not where the outline ended, so it is checked apart from the trace.
    const auto lines = only(calls_, Op::LineTo);
    ASSERT_EQ(lines.size(), 6u);
    // The selected tab is the first one, so the run leading up to it has no length and (128, 64)
    // appears twice.
    EXPECT_EQ(lineTrace({lines.begin(), lines.begin() + 5}),
              (std::vector<gfx::Point>{
                  {128, 64}, {128, 64}, {128, 48}, {160, 48}, {160, 64}, {398, 64}}));
    EXPECT_EQ(lines[5].from, (gfx::Point{128, 64}));
    EXPECT_EQ(lines[5].to, (gfx::Point{128, 198}));
    // A line leaves out its end point, as GDI's LineTo does: drawn to x = 398, it inks 397 last.
    // The border to y = 198 ends at 197 in the same way.
    EXPECT_EQ(bitmap_.at(397, 64), 0u);
    EXPECT_EQ(bitmap_.at(398, 64), gfx::kFaceColor) << "the outline stops at W - 2";
    EXPECT_EQ(bitmap_.at(128, 197), 0u);
    EXPECT_EQ(bitmap_.at(128, 198), gfx::kFaceColor) << "where the left pane's border ends";
}

// The logo's box above the list tabs is the face round the bowl, whatever
// was drawn there before; the masked bowl leaves rows 40 and 41, the list
// tab strip's, as they are round it.
TEST_F(Panes, TheLogoShowsTheBowlOnTheFace) {
    canvas(70, 50);
    state_.paintScope = kPaintLogo;
    // Marks both strips as already drawn for the current tabs. Otherwise the renderer would draw
    // them in this call too, and there would be more than the logo's one fill and two blits.
    state_.drawnListTab = state_.listTab;
    state_.drawnViewMode = state_.viewMode;
    paintAnalysisWindow(*dc_, theme_, state_, Corpus{}, SearchState{}, client_);
    ASSERT_EQ(only(calls_, Op::BitBlt).size(), 2u);
    EXPECT_EQ(fillsOf(calls_), (std::vector<Fill>{{{0, 0, 64, 40}, gfx::kFaceColor}}));
    EXPECT_EQ(calls_.size(), 3u) << "kPaintLogo paints the logo only";
    EXPECT_EQ(bitmap_.at(0, 0), gfx::kFaceColor) << "the corner is outside the bowl";
    // One row below the filled box, which ends at y = 40, the canvas colour is still there; so it
    // is two columns past its right edge of 64.
    EXPECT_EQ(bitmap_.at(0, 41), 0x00336699u);
    EXPECT_EQ(bitmap_.at(66, 10), 0x00336699u);
}

TEST_F(Panes, TheFormTabIsLabelledBaseFormWhileItShowsThem) {
    canvas(130, 70);
    state_.showBaseForms = true;
    paintListTabStrip(*dc_, theme_, state_);
    EXPECT_EQ(textsOf(calls_), (std::vector<Text>{{6, 52, "\x8c\xb4\x8c\x60"}, // 原形
                                                  {38, 52, kPos},
                                                  {70, 52, kConj},
                                                  {117, 52, "N", kLeft, kMain}}));
}

class TermListPane : public Panes {
protected:
    TermListPaint paint(const Corpus& corpus) {
        return paintTermListPane(*dc_, theme_, state_, corpus, client_);
    }

    // The rows drawn: the DrawText boxes and the numbers beside them.
    std::vector<int> rowTops() const {
        std::vector<int> tops;
        for (const gfx::DrawCall& c : only(calls_, Op::DrawText)) {
            tops.push_back(c.rect.top);
        }
        return tops;
    }
};

// The counts run from 10 for "a" down to 1 for "j", which add up to the 55 in the heading. The
// other two lists are shorter and hold different words, so the first term drawn tells which list
// was used.
Corpus tenForms() {
    Corpus corpus;
    std::vector<TermEntry> entries;
    for (int i = 0; i < 10; ++i) {
        entries.push_back({std::string(1, static_cast<char>('a' + i)), 10 - i});
    }
    corpus.formList = termList(entries);
    corpus.posList = termList({{"noun", 3}, {"verb", 1}});
    corpus.conjList = termList({{"base", 1}});
    return corpus;
}

TEST_F(TermListPane, TheFormTabShowsTheBaseFormsWhileBHasThemShown) {
    canvas(130, 400);
    Corpus corpus = tenForms();
    corpus.baseList = termList({{"go", 4}, {"be", 2}});
    state_.showBaseForms = true;
    paint(corpus);
    const auto terms = only(calls_, Op::DrawText);
    ASSERT_EQ(terms.size(), 2u);
    EXPECT_EQ(terms[0].text, "go");
    EXPECT_EQ(terms[1].text, "be");
    EXPECT_EQ(terms[0].fontHeight, kMain);
    // The recorder appends, so without this the terms of the first paint would be counted with
    // those of the second.
    calls_.clear();
    state_.listTab = kPosListTab; // the other tabs are as they were
    paint(corpus);
    ASSERT_EQ(only(calls_, Op::DrawText).size(), 2u);
    EXPECT_EQ(only(calls_, Op::DrawText)[0].text, "noun");
}

TEST_F(TermListPane, HeadingRowsAndCounts) {
    canvas(130, 400);
    const Corpus corpus = tenForms();
    paint(corpus);
    const auto texts = textsOf(calls_);
    ASSERT_GE(texts.size(), 11u);
    EXPECT_EQ(texts[0],
              (Text{126, 68, " 10 \x8d\x80\x96\xda 55 \x8c\xc2", kRight, kSmall, kNumberColor}))
        << "\" %d 項目 %d 個\"";
    // Row k has its top at 81 + 13k, so the tenth is at 198. The term's box is 10 high and ends at
    // x = 110, while the count is aligned right at 126, clear of the box.
    for (int k = 0; k < 10; ++k) {
        EXPECT_EQ(texts[1 + k], (Text{126, 81 + 13 * k, std::to_string(10 - k) + ".", kRight,
                                      kSmall, kNumberColor}));
    }
    const auto terms = only(calls_, Op::DrawText);
    ASSERT_EQ(terms.size(), 10u);
    for (int k = 0; k < 10; ++k) {
        const gfx::DrawCall& t = terms[static_cast<std::size_t>(k)];
        EXPECT_EQ(t.rect, (gfx::Rect{4, 81 + 13 * k, 110, 91 + 13 * k}));
        EXPECT_EQ(t.text, std::string(1, static_cast<char>('a' + k)));
        EXPECT_EQ(t.flags, gfx::kDrawTextEndEllipsis | gfx::kDrawTextNoClip);
        EXPECT_EQ(t.fontHeight, kMain) << "形態 terms in the 9-point font";
        EXPECT_EQ(t.color, kText);
    }
    // The pane's fill and border.
    EXPECT_EQ(fillsOf(calls_).front(), (Fill{{0, 65, 129, 400}, gfx::kFaceColor}));
    // The border stands in column 128, the last one the fill covers, and ends at the height less
    // 2.
    const auto border = only(calls_, Op::LineTo);
    ASSERT_EQ(border.size(), 1u);
    EXPECT_EQ(border[0].from, (gfx::Point{128, 64}));
    EXPECT_EQ(border[0].to, (gfx::Point{128, 398}));
}

TEST_F(TermListPane, TheOtherTabsDrawTheirTermsInTheSmallFont) {
    canvas(130, 400);
    const Corpus corpus = tenForms();
    // Each pass clears the calls first, so the fonts checked belong to this tab's paint alone.
    for (ListTab tab : {kPosListTab, kConjListTab}) {
        calls_.clear();
        state_.listTab = tab;
        paint(corpus);
        const auto terms = only(calls_, Op::DrawText);
        ASSERT_FALSE(terms.empty());
        for (const gfx::DrawCall& t : terms) {
            EXPECT_EQ(t.fontHeight, kSmall) << int(tab);
        }
        EXPECT_EQ(terms[0].text, tab == 1 ? "noun" : "base");
    }
}

TEST_F(TermListPane, PercentagesHaveOneDecimalAndAtLeastOneTenth) {
    canvas(130, 400);
    Corpus corpus;
    // The total is 4000, so the shares are 50, 49.975 and 0.025 percent. The last would round to
    // 0.0 but is raised to 0.1, so the shares shown can add up to more than 100: here 100.1.
    corpus.formList = termList({{"half", 2000}, {"rest", 1999}, {"rare", 1}});
    state_.showCounts = false;
    paint(corpus);
    const auto texts = textsOf(calls_);
    // The heading, three shares and the three texts of the sort bar.
    ASSERT_EQ(texts.size(), 1u + 3u + 3u);
    EXPECT_EQ(texts[1].text, "50.0%") << "exactly 50";
    EXPECT_EQ(texts[2].text, "50.0%") << "49.975 rounds up";
    EXPECT_EQ(texts[3].text, "0.1%") << "0.025 is shown as 0.1";
}

TEST_F(TermListPane, AScrollPastTheEndComesBackToTheListsLengthAndANegativeOneToZero) {
    canvas(130, 400);
    const Corpus corpus = tenForms();
    // The limit is the list's length, 10, and not its last index, 9, so a list can be scrolled
    // until no row is left.
    state_.listScroll[0] = 12;
    EXPECT_EQ(paint(corpus).listScroll, 10);
    EXPECT_TRUE(rowTops().empty());
    EXPECT_EQ(textsOf(calls_)[0].text, " 10 \x8d\x80\x96\xda 55 \x8c\xc2") << "the heading stays";
    calls_.clear();
    state_.listScroll[0] = -5;
    EXPECT_EQ(paint(corpus).listScroll, 0);
    EXPECT_EQ(only(calls_, Op::DrawText)[0].text, "a");
    calls_.clear();
    state_.listScroll[0] = 7;
    EXPECT_EQ(paint(corpus).listScroll, 7);
    // Tops are counted from the first row shown: with a scroll of 7, "h", "i" and "j" take the
    // places that "a", "b" and "c" have at 0.
    EXPECT_EQ(rowTops(), (std::vector<int>{81, 94, 107}));
    EXPECT_EQ(only(calls_, Op::DrawText)[0].text, "h");
}

TEST_F(TermListPane, RowsStopAtTheBottomButTheFirstIsAlwaysDrawn) {
    const Corpus corpus = tenForms();
    struct HeightCase {
        int h;
        std::vector<int> rows;
    };
    // A further row is drawn only if its box ends within the height. The second box runs from 94
    // to 104, so it appears at H = 104 and not at 103. At 60 even the first box lies below the
    // client area, yet it is drawn.
    for (const HeightCase& c : {HeightCase{100, {81}}, HeightCase{60, {81}},
                                HeightCase{104, {81, 94}}, HeightCase{103, {81}}}) {
        canvas(130, c.h);
        // The calls outlast the canvas, so those of the previous height have to go.
        calls_.clear();
        paint(corpus);
        EXPECT_EQ(rowTops(), c.rows) << "H = " << c.h;
    }
}

// The bar runs from H - 18 to H - 4. At H = 200 the ninth row, 185 to 195, still fits the height
// and lies under the bar, so the bar has to be filled after the rows.
TEST_F(TermListPane, TheSortBarShowsTheOrderInForceInRed) {
    canvas(130, 200);
    const Corpus corpus = tenForms();
    for (SortOrder byTerm : {kByCount, kByTerm}) {
        calls_.clear();
        state_.sortByTerm = byTerm;
        const TermListPaint painted = paint(corpus);
        EXPECT_EQ(painted.sortBarRect, (gfx::Rect{4, 182, 122, 196}));
        EXPECT_EQ(fillsOf(calls_).back(), (Fill{{4, 182, 122, 196}, theme_.darkBrush.color}))
            << "drawn after the rows";
        const auto texts = textsOf(calls_);
        ASSERT_GE(texts.size(), 3u);
        // The bar's texts are the last three. The separator is centred on 63, the middle of 4 and
        // 122, with one label ending there and the other starting at 65.
        const std::vector<Text> bar(texts.end() - 3, texts.end());
        // The order serves as a condition here, which relies on kByCount being zero and kByTerm
        // not.
        const gfx::ColorRef termColour = byTerm ? kActiveColor : kInactiveColor;
        const gfx::ColorRef countColour = byTerm ? kInactiveColor : kActiveColor;
        EXPECT_EQ(bar, (std::vector<Text>{{63, 184, "|", kCentre, kSmall, kNumberColor},
                                          {63, 184, kByTermLabel, kRight, kSmall, termColour},
                                          {65, 184, kByCountLabel, kLeft, kSmall, countColour}}));
    }
}

TEST_F(TermListPane, AnEmptyListShowsItsHeadingAndTheSortBar) {
    canvas(130, 200);
    paint(Corpus{});
    const auto texts = textsOf(calls_);
    // The heading and the bar's three texts. The rule that the first row is always drawn needs a
    // row to draw.
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[0].text, " 0 \x8d\x80\x96\xda 0 \x8c\xc2");
    EXPECT_TRUE(rowTops().empty());
}

TEST_F(TermListPane, ALongTermEndsInAnEllipsisInsideItsBox) {
    canvas(130, 200);
    Corpus corpus;
    std::string longTerm;
    for (int i = 0; i < 700; ++i) {
        longTerm += "\x8a\xbf"; // 漢, 1400 bytes: more than the buffer holds
    }
    corpus.formList = termList({{longTerm, 1}});
    paint(corpus);
    const auto terms = only(calls_, Op::DrawText);
    ASSERT_EQ(terms.size(), 1u);
    // 1022 bytes are 511 whole two-byte characters; an odd length would leave half of one at the
    // end.
    EXPECT_EQ(terms[0].text.size(), 1022u) << "cut to the buffer at a character boundary";
    for (int y = 81; y < 93; ++y) {
        // The terms are drawn with the no-clip flag, so it is the ellipsis that has to keep the
        // ink left of x = 110. These columns lie between the box and the count.
        for (int x = 111; x < 115; ++x) { // the count "1." ends at 126
            ASSERT_EQ(bitmap_.at(x, y), gfx::kFaceColor) << "ink right of the box at " << x;
        }
    }
}

TEST_F(Panes, TheRendererClampsTheScrollAndMovesTheSortBarWithTheHeight) {
    canvas(300, 150);
    const Corpus corpus = tenForms();
    state_.paintScope = kPaintLeftPane;
    state_.listScroll[0] = 40;
    // A rectangle far below the 150-pixel client, so the value found afterwards must come from
    // this paint: 150 - 18 = 132 and 150 - 4 = 146.
    state_.sortBarRect = {4, 1000, 124, 1014};
    paintAnalysisWindow(*dc_, theme_, state_, corpus, SearchState{}, client_);
    EXPECT_EQ(state_.listScroll[0], 10);
    EXPECT_EQ(state_.sortBarRect, (gfx::Rect{4, 132, 122, 146}));
    EXPECT_EQ(state_.drawnListTab, kFormListTab) << "the stale strip was drawn in the same call";
    EXPECT_EQ(state_.drawnViewMode, kStandardView);
}

TEST_F(Panes, ARepaintWithAnUnchangedTabLeavesTheStripAlone) {
    canvas(300, 150);
    const Corpus corpus = tenForms();
    state_.paintScope = kPaintLeftPane;
    // Draws the strips once and records their tabs as drawn, which is what lets the next call pass
    // them over.
    paintAnalysisWindow(*dc_, theme_, state_, corpus, SearchState{}, client_);
    calls_.clear();
    paintAnalysisWindow(*dc_, theme_, state_, corpus, SearchState{}, client_);
    for (const Fill& f : fillsOf(calls_)) {
        EXPECT_NE(f.rect, (gfx::Rect{0, 40, 128, 65})) << "the strip was drawn again";
    }
    state_.listTab = kConjListTab;
    calls_.clear();
    paintAnalysisWindow(*dc_, theme_, state_, corpus, SearchState{}, client_);
    // The changed tab makes the strip stale, and it is drawn before the pane's own fill.
    EXPECT_EQ(fillsOf(calls_).front(), (Fill{{0, 40, 128, 65}, gfx::kFaceColor}));
    EXPECT_EQ(only(calls_, Op::DrawText).front().text, "base");
}

TEST_F(Panes, AFullRepaintIsFourCallsInTheStagedOrder) {
    canvas(400, 200);
    const Corpus corpus = tenForms();
    state_.pendingPaint = kRequestEverything;
    paintStaged(*dc_, theme_, state_, corpus, SearchState{}, client_);
    EXPECT_EQ(state_.paintScope, kPaintRightPane);
    EXPECT_EQ(state_.pendingPaint, kRequestNothing);
    // The strips, then the logo, then the left pane, then the right pane.
    const auto fills = fillsOf(calls_);
    // Gives the index of the first fill with exactly this rectangle, or -1 if there is none.
    auto at = [&](const gfx::Rect& r) {
        for (std::size_t i = 0; i < fills.size(); ++i) {
            if (fills[i].rect == r) {
                return static_cast<int>(i);
            }
        }
        return -1;
    };
    const int listStrip = at({0, 40, 128, 65});
    // This fill clears everything right of x = 128, so the right pane has to be painted after it
    // or be wiped out.
    const int viewStrip = at({128, 0, 400, 200});
    const int leftPane = at({0, 65, 129, 200});
    const int rightPane = at({129, 0, 400, 48});
    // Checking the first index is enough: each later one must be greater than the one before, so
    // none of them can be -1.
    ASSERT_GE(listStrip, 0);
    EXPECT_LT(listStrip, viewStrip);
    EXPECT_LT(viewStrip, leftPane);
    EXPECT_LT(leftPane, rightPane);
    int blits = 0;
    for (const gfx::DrawCall& c : calls_) {
        blits += c.op == Op::BitBlt;
    }
    // The logo takes two blits, so two in all means it was drawn once over all the stages.
    EXPECT_EQ(blits, 2);
}

} // namespace
} // namespace qelvon::testing
