// The search view's result list, drawn on a bitmap from a search of a
// small corpus: its rows, the colours of the matching tokens by term, the
// numbers, the rule, the footer and the clamped scroll position.
#include "analysis/corpus/field_rule.h"
#include "analysis_window/panes.h"
#include "common/color.h"
#include "tests/analysis/sjis.h"
#include "tests/analysis_window/corpus_fixture.h"
#include "tests/analysis_window/painter_calls.h"

#include <gtest/gtest.h>

namespace qelvon::testing {
namespace {

// Builds a corpus from token lines, searches it, and looks at a paint both as recorded calls and
// as pixels. The fixture holds corpus, search, scroll position and last paint, so a test sets the
// corpus, searches, paints, and then asks for the texts of a row by its y. Rows start at 92 and
// are 14 apart. Within a row the tokens are drawn before the number, and the footer stands 14
// below the place where the next row would be.
constexpr int kWidth = 766;
constexpr int kHeight = 382;
constexpr gfx::ColorRef kText = 0x00404040;
constexpr int kMainFont = -12;
constexpr int kSmallFont = -11;
constexpr char kLineHeading[] = "\x89\xf0\x90\xcd\x8ds";                 // 解析行
constexpr char kTextHeading[] = "\x93\x96\x8aY\x95\xb6\x8e\x9a\x97\xf1"; // 当該文字列

// The count takes at least four places and a blank follows it, so footer(3) ends in "   3 "; the
// row numbers have the same layout.
std::string footer(int count) {
    char text[64];
    std::snprintf(text, sizeof text, "\x8c\x9f\x8d\xf5\x8c\x8b\x89\xca: %4d ", count); // 検索結果
    return text;
}

class Results : public ::testing::Test {
protected:
    // Sentences given as their token lines; each gets its closing line.
    void setCorpus(const std::vector<std::string>& sentences) {
        std::vector<Sentence> records;
        for (const std::string& tokens : sentences) {
            records.push_back({"text", tokens + "EOS\n"});
        }
        corpus_ = corpusOf(records);
    }

    // Commas separate the terms, and a term's place among them picks its colour. The corpus must
    // be set first, as the search runs here.
    void searchFor(const std::string& text, int field = kSurfaceField) {
        search_.searchField = field;
        runSearch(search_, corpus_, text);
    }

    // Paints the list into a fresh canvas of kWidth x height; what it
    // returned.
    std::int32_t paint(int height = kHeight) {
        // Canvas and record start anew, so a test sees one paint alone. Only the canvas and the
        // size passed follow height; state_ stays as made for kHeight.
        canvas_.resize(kWidth, height, gfx::kFaceColor);
        calls_.clear();
        gfx::DeviceContext dc(canvas_);
        dc.setRecorder(&calls_);
        return paintSearchResults(dc, theme_, state_, search_, corpus_, {kWidth, height});
    }

    // The texts drawn in the row at y (tokens and the number).
    std::vector<Text> row(int y) const {
        std::vector<Text> texts;
        for (const Text& t : textsOf(calls_)) {
            if (t.y == y) {
                texts.push_back(t);
            }
        }
        return texts;
    }

    // The colours of the tokens drawn in the row at y, in order.
    std::vector<gfx::ColorRef> tokenColours(int y) const {
        std::vector<gfx::ColorRef> colours;
        for (const Text& t : row(y)) {
            // The row's number is in the small font and drops out here. The footer is in the main
            // font, so at its y its colour is returned too.
            if (t.fontHeight == kMainFont) {
                colours.push_back(t.color);
            }
        }
        return colours;
    }

    int widthOf(const std::string& text) const {
        // One pixel is enough because nothing is drawn, but the font must be the tokens' own for
        // the width to agree.
        gfx::Bitmap scratch(1, 1);
        gfx::DeviceContext dc(scratch);
        dc.selectFont(theme_.mainFont);
        return dc.textExtent(text).cx;
    }

    Theme theme_;
    Corpus corpus_;
    SearchState search_;
    AnalysisViewState state_ = initialViewState(kHeight);
    gfx::Bitmap canvas_;
    std::vector<gfx::DrawCall> calls_;
};

// Saturation 0.8 at full value leaves 255 * (1 - 0.8) = 51 in the channels the hue lacks.
const gfx::ColorRef kRed = gfx::rgb(255, 51, 51);   // hue 0
const gfx::ColorRef kGreen = gfx::rgb(51, 255, 51); // hue 120
const gfx::ColorRef kCyan = gfx::rgb(51, 255, 255); // hue 180
const gfx::ColorRef kBlue = gfx::rgb(51, 51, 255);  // hue 240

TEST(TermColours, HuesSpreadEvenlyFromRed) {
    EXPECT_EQ(termColor(0, 1), kRed);
    EXPECT_EQ(termColor(0, 2), kRed);
    EXPECT_EQ(termColor(1, 2), kCyan);
    EXPECT_EQ(termColor(0, 3), kRed);
    EXPECT_EQ(termColor(1, 3), kGreen);
    EXPECT_EQ(termColor(2, 3), kBlue);
    // Term i of n gets the hue 360 * i / n, here 360 * 3 / 5 = 216.
    EXPECT_EQ(termColor(3, 5), hsvToRgb(216.0f, 0.8f, 1.0f));
}

TEST_F(Results, NothingIsDrawnBeforeTheFirstSearch) {
    setCorpus({token("a")});
    // Before a search the position comes back unchanged; clamped to a count of 0 hits it would be
    // lost.
    state_.hitScroll = 4;
    EXPECT_EQ(paint(), 4);
    EXPECT_TRUE(calls_.empty());
}

TEST_F(Results, MatchingTokensTakeTheColourOfTheirTerm) {
    setCorpus({token("A") + token("B") + token("C") + token("D")});
    struct Case {
        const char* terms;
        std::vector<gfx::ColorRef> colours; // of A, B, C and D
    };
    // The last case shows that the order of the terms decides, not that of the tokens: C is term 0
    // and red, A term 1 of 3 and green, B term 2 and blue.
    for (const Case& c :
         {Case{"A", {kRed, kText, kText, kText}}, Case{"A,B", {kRed, kCyan, kText, kText}},
          Case{"A,B,C", {kRed, kGreen, kBlue, kText}},
          Case{"C,A,B", {kGreen, kBlue, kRed, kText}}}) {
        searchFor(c.terms);
        paint();
        EXPECT_EQ(tokenColours(92), c.colours) << c.terms;
    }
}

TEST_F(Results, ATokenMatchingSeveralTermsTakesTheFirstTermsColour) {
    // The first token's part of speech begins with both terms and takes term 0, red; the second's
    // begins with 名詞 alone, term 1 of 2, cyan.
    setCorpus({token("a", "r", sj("名詞/固有名詞")) + token("b", "r", sj("名詞/一般"))});
    searchFor(sj("名詞/固有,名詞"), kPartOfSpeechField);
    paint();
    EXPECT_EQ(tokenColours(92), (std::vector<gfx::ColorRef>{kRed, kCyan}));
}

TEST_F(Results, TheSurfaceFormMatchesByEqualityTheOtherFieldsByTheirBeginning) {
    // 猫舌 begins with 猫 but does not equal it, so the surface search leaves it uncoloured. 名詞/一般
    // contains 一般, but not at its beginning, so that search colours the second token alone.
    setCorpus({token(sj("猫"), "r", sj("名詞/一般"), sj("五段・ラ行")) +
               token(sj("猫舌"), "r", sj("一般"), sj("一段"))});
    struct Case {
        std::string terms;
        int field;
        std::vector<gfx::ColorRef> colours;
    };
    for (const Case& c : {Case{sj("猫"), kSurfaceField, {kRed, kText}},
                          Case{sj("名詞"), kPartOfSpeechField, {kRed, kText}},
                          Case{sj("一般"), kPartOfSpeechField, {kText, kRed}},
                          // Compared with ・ as '/'.
                          Case{sj("五段/"), kConjugationField, {kRed, kText}}}) {
        searchFor(c.terms, c.field);
        paint();
        EXPECT_EQ(tokenColours(92), c.colours) << c.field;
    }
}

TEST_F(Results, AnEmptyTermMatchesEveryTokenButInTheSurfaceFormOnlyAnEmptyOne) {
    setCorpus({token("x") + token("") + token("y")});
    // These are three terms, the middle one empty: term 1 of 3, hue 120, green. Any field begins
    // with an empty term, while equality needs a token without text.
    searchFor("q,,z", kPartOfSpeechField);
    paint();
    EXPECT_EQ(tokenColours(92), (std::vector<gfx::ColorRef>{kGreen, kGreen, kGreen}));
    searchFor("q,,z", kSurfaceField);
    paint();
    EXPECT_EQ(tokenColours(92), (std::vector<gfx::ColorRef>{kText, kGreen, kText}));
}

TEST_F(Results, RowsFollowEachOtherWithTheirNumbersOnDarkBlocks) {
    // The second sentence has no "a", so the rows carry the sentence numbers 1, 3 and 4, not a
    // running count of hits.
    setCorpus({token("a"), token("b"), token("a") + token(sj("猫")), token("a")});
    searchFor("a");
    ASSERT_EQ(search_.hitCount, 3);
    EXPECT_EQ(paint(), 0);
    // The x of a right-aligned text is its right edge: the first token ends at 170 + wa and the
    // next one its own width further on.
    const int wa = widthOf("a");
    // Tokens right-aligned one after another from x 170.
    EXPECT_EQ(row(106), (std::vector<Text>{
                            {170 + wa, 106, "a", gfx::HorizontalAlign::Right, kMainFont, kRed},
                            {170 + wa + widthOf(sj("猫")), 106, sj("猫"),
                             gfx::HorizontalAlign::Right, kMainFont, kText},
                            {169, 106, "   3 ", gfx::HorizontalAlign::Right, kSmallFont, kText},
                        }));
    // The order counts: the two clearing fills must come before the dark blocks, or they would
    // wipe them out.
    const std::vector<Fill> fills = fillsOf(calls_);
    EXPECT_EQ(fills, (std::vector<Fill>{{{129, 76, kWidth, 92}, theme_.faceBrush.color},
                                        {{129, 92, kWidth, kHeight}, theme_.faceBrush.color},
                                        {{138, 92, 168, 104}, theme_.darkBrush.color},
                                        {{138, 106, 168, 118}, theme_.darkBrush.color},
                                        {{138, 120, 168, 132}, theme_.darkBrush.color}}));
    EXPECT_EQ(row(120).back().text, "   4 ");
    // The footer 28 pixels below the last row.
    EXPECT_EQ(row(148), (std::vector<Text>{
                            {169, 148, footer(3), gfx::HorizontalAlign::Left, kMainFont, kText}}));
    // One rule at x 168 from the headings down past the last row.
    EXPECT_EQ(canvas_.at(168, 78), 0u);
    // The rule is drawn to 92 + 14 * 3 = 134, and a line leaves out its end point, so 133 is its
    // last pixel.
    EXPECT_EQ(canvas_.at(168, 133), 0u);
    EXPECT_EQ(canvas_.at(168, 134), gfx::kFaceColor);
    EXPECT_EQ(canvas_.at(140, 100), theme_.darkBrush.color);
    EXPECT_EQ(canvas_.at(140, 104), gfx::kFaceColor) << "the block is 12 pixels high";
}

TEST_F(Results, RepeatedSearchesDrawTheSamePicture) {
    setCorpus({token("a") + token("b"), token("a")});
    searchFor("a");
    // One bitmap is used throughout instead of paint(), which would give each paint a fresh
    // canvas. Smoothed text laid over itself without clearing blends its edges again, and that has
    // to show here.
    gfx::Bitmap window(kWidth, kHeight, gfx::kFaceColor);
    gfx::DeviceContext dc(window);
    paintSearchResults(dc, theme_, state_, search_, corpus_, {kWidth, kHeight});
    const gfx::Bitmap once = window;
    for (int i = 0; i < 5; ++i) {
        paintSearchResults(dc, theme_, state_, search_, corpus_, {kWidth, kHeight});
    }
    int changed = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            changed += window.at(x, y) != once.at(x, y);
        }
    }
    EXPECT_EQ(changed, 0) << "no text drawn over itself grows darker";
}

TEST_F(Results, AColouredTokenShowsInItsColour) {
    setCorpus({token(sj("猫"))});
    searchFor(sj("猫"));
    paint();
    // The strokes of 猫 as the font smooths them in full red: the same
    // pixels as 猫 drawn alone in red at the row's first place.
    gfx::Bitmap alone(kWidth, kHeight, gfx::kFaceColor);
    {
        gfx::DeviceContext dc(alone);
        dc.selectFont(theme_.mainFont);
        dc.setBackgroundMode(gfx::BackgroundMode::Transparent);
        dc.setTextColor(kRed);
        dc.textOut(170, 92, sj("猫"));
    }
    int ink = 0;
    for (int y = 92; y < 106; ++y) {
        for (int x = 170; x < 170 + widthOf(sj("猫")); ++x) {
            ASSERT_EQ(canvas_.at(x, y), alone.at(x, y)) << x << "," << y;
            ink += alone.at(x, y) != gfx::kFaceColor;
        }
    }
    // Two blank areas would agree as well, so some pixels must differ from the face colour for the
    // comparison to mean anything.
    EXPECT_GT(ink, 10);
}

TEST_F(Results, WithNoHitsTheHeadingsTheRuleToRow92AndTheCountZero) {
    setCorpus({token("a")});
    searchFor("zzz");
    EXPECT_EQ(paint(), 0);
    EXPECT_EQ(
        textsOf(calls_),
        (std::vector<Text>{{168, 78, kLineHeading, gfx::HorizontalAlign::Right, kSmallFont, kText},
                           {170, 78, kTextHeading, gfx::HorizontalAlign::Left, kSmallFont, kText},
                           {169, 106, footer(0), gfx::HorizontalAlign::Left, kMainFont, kText}}));
    const auto lines = only(calls_, Op::LineTo);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].from, (gfx::Point{168, 78}));
    EXPECT_EQ(lines[0].to, (gfx::Point{168, 92}));
    EXPECT_EQ(fillsOf(calls_),
              (std::vector<Fill>{{{129, 76, kWidth, 92}, theme_.faceBrush.color},
                                 {{129, 92, kWidth, kHeight}, theme_.faceBrush.color}}));
}

TEST_F(Results, AScrollBeyondTheHitsDrawsNoRowAndComesBackToTheirCount) {
    setCorpus({token("a"), token("a"), token("a")});
    searchFor("a");
    // With 3 hits, position 5 leaves no row to draw; the footer still gives the whole count, and
    // the painter returns the position brought down to 3.
    state_.hitScroll = 5;
    EXPECT_EQ(paint(), 3);
    EXPECT_TRUE(tokenColours(92).empty());
    EXPECT_EQ(row(106).size(), 1u);
    EXPECT_EQ(row(106)[0].text, footer(3));
    state_.hitScroll = 2;
    EXPECT_EQ(paint(), 2) << "within the list it stays";
    EXPECT_EQ(row(92).back().text, "   3 ");
}

TEST_F(Results, TheFirstRowIsDrawnWhileTheHeadingsLineIsAboveTheBottomEdge) {
    setCorpus({token("a"), token("a"), token("a")});
    searchFor("a");
    // The row at 92 lies below each of these canvases, so only the recorded calls can show it. The
    // limit is the headings' y: at 78 the row is drawn, at 77 it is not, and at 91 there is still
    // no second one.
    for (int height : {78, 85, 91}) {
        paint(height);
        EXPECT_EQ(tokenColours(92).size(), 1u) << "H " << height;
        EXPECT_TRUE(tokenColours(106).empty()) << "H " << height;
    }
    paint(77);
    EXPECT_TRUE(tokenColours(92).empty());
    EXPECT_EQ(row(106)[0].text, footer(3));
}

TEST_F(Results, TheWordEosInTheTextIsDrawnInItsRow) {
    // The closing line is passed over; a token EOS or GEOS is a token.
    setCorpus({token("GEOS") + token("EOS") + token("x")});
    // A closing line is the bare word, while a token line goes on with its fields, which tells
    // them apart. GEOS ends in the term but does not equal it, so it stays uncoloured.
    searchFor("EOS");
    ASSERT_EQ(search_.hitCount, 1);
    paint();
    std::vector<std::string> drawn;
    for (const Text& t : row(92)) {
        drawn.push_back(t.text);
    }
    EXPECT_EQ(drawn, (std::vector<std::string>{"GEOS", "EOS", "x", "   1 "}));
    EXPECT_EQ(tokenColours(92), (std::vector<gfx::ColorRef>{kText, kRed, kText}));
}

} // namespace
} // namespace qelvon::testing
