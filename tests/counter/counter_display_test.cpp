// The counter window's pictures on the headless backend, by recorded draw
// calls and by pixels.
#include "app/counter_display.h"
#include "tests/counter/counter_fixture.h"

namespace qelvon::testing {
namespace {

using gfx::HorizontalAlign;
constexpr HorizontalAlign kLeft = HorizontalAlign::Left;
constexpr HorizontalAlign kRight = HorizontalAlign::Right;
constexpr HorizontalAlign kCentre = HorizontalAlign::Center;

// ここに調べたいテキストを
constexpr char kPrompt1[] = "\x82\xb1\x82\xb1\x82\xc9\x92\xb2\x82\xd7\x82\xbd\x82\xa2\x83\x65"
                            "\x83\x4c\x83\x58\x83\x67\x82\xf0";
// ドロップして下さい...
constexpr char kPrompt2[] =
    "\x83\x68\x83\x8d\x83\x62\x83\x76\x82\xb5\x82\xc4\x89\xba\x82\xb3\x82\xa2...";

bool isFace(gfx::ColorRef c) {
    return c == gfx::kFaceColor;
}

// Columns in [left, right) of rows [top, top + 12) that are not face-coloured.
int inkIn(const gfx::Bitmap& b, int left, int right, int top) {
    int ink = 0;
    for (int y = top; y < top + 12 && y < b.height(); ++y) {
        for (int x = left; x < right && x < b.width(); ++x) {
            ink += !isFace(b.at(x, y));
        }
    }
    return ink;
}

// The rightmost column with ink in rows [top, top + 12), or -1.
int rightmostInk(const gfx::Bitmap& b, int top, int before) {
    for (int x = before - 1; x >= 0; --x) {
        for (int y = top; y < top + 12; ++y) {
            if (!isFace(b.at(x, y))) {
                return x;
            }
        }
    }
    return -1;
}

class CounterPictures : public CounterWindowTest {
protected:
    void showResult(const CharTally& tally) {
        counterState().tally = tally;
        paintCounter(1);
        paintCounter(2);
        paintCounter(3);
    }
};

TEST_F(CounterWindowTest, TheWindowHasTheClientAreaThePicturesAreMadeFor) {
    start();
    EXPECT_EQ(ui::getClientRect(window_), (gfx::Rect{0, 0, 122, 150}));
    EXPECT_EQ(ui::windowTitleUtf8(window_), "Qelvon");
}

TEST_F(CounterWindowTest, IdlePictureWithoutAnAnalyzer) {
    analyzer_ = AnalyzerBinding::standIn(AnalyzerKind::None, {});
    start();
    auto& calls = record();
    paintCounter(0);
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls[0].op, gfx::DrawCall::Op::FillRect);
    EXPECT_EQ(calls[0].rect, (gfx::Rect{0, 0, 122, 150}));
    EXPECT_EQ(calls[0].color, gfx::kFaceColor);
    EXPECT_EQ(textsOf(calls), (std::vector<DrawnText>{{kCentre, 63, 16, kPrompt1},
                                                      {kCentre, 63, 30, kPrompt2},
                                                      {kCentre, 63, 110, "Ver1.3"}}));
    // Drawn opaque on the face colour, in the text colour, with the 9-point font.
    for (const gfx::DrawCall& call : only(calls, gfx::DrawCall::Op::TextOut)) {
        EXPECT_EQ(call.backgroundMode, gfx::BackgroundMode::Opaque);
        EXPECT_EQ(call.backgroundColor, gfx::kFaceColor);
        EXPECT_EQ(call.color, 0x00404040u);
        EXPECT_EQ(call.fontHeight, -12);
    }
    EXPECT_EQ(inkIn(pixels(), 0, 122, 60), 0) << "no PlugIn line";
    EXPECT_GT(inkIn(pixels(), 0, 122, 16), 0);
}

TEST_F(CounterWindowTest, IdlePictureWithTheNewerAnalyzer) {
    start();
    ASSERT_TRUE(analyzer_->loaded()) << "the stand-in library is first on the search path";
    ASSERT_EQ(analyzer_->kind(), AnalyzerKind::Newer);
    auto& calls = record();
    paintCounter(0);
    EXPECT_EQ(textsOf(calls), (std::vector<DrawnText>{{kCentre, 63, 16, kPrompt1},
                                                      {kCentre, 63, 30, kPrompt2},
                                                      {kRight, 63, 64, "PlugIn:"},
                                                      {kLeft, 63, 64, "\x92\x83\xe2\xa3v2.3"},
                                                      {kCentre, 63, 110, "Ver1.3"}}))
        << "茶筌v2.3";
    const int plugInEnd = rightmostInk(pixels(), 64, 63);
    EXPECT_GE(plugInEnd, 55);
    EXPECT_GT(inkIn(pixels(), 63, 122, 64), 0) << "the label starts at x 63";
}

TEST_F(CounterPictures, ResultPictureLabelsEndAtX64AndNumbersStartThere) {
    start();
    auto& calls = record();
    CharTally t;
    t.kanaCount = 12;
    t.doubleByteCount = 1000;
    t.asciiCount = 345;
    t.hiraganaCount = 400;
    t.level1Count = 300;
    t.level2Count = 20;
    t.katakanaCount = 100;
    t.nonKanjiCount = 680;
    showResult(t);
    EXPECT_EQ(textsOf(calls),
              (std::vector<DrawnText>{
                  {kRight, 64, 4, "\x94\xbc\x8a\x70\xb6\xc5 :"}, // 半角ｶﾅ :
                  {kRight, 64, 18, "SJIS :"},
                  {kRight, 64, 32, "ASCII :"},
                  {kLeft, 64, 4, " 12      "},
                  {kLeft, 64, 18, " 1000      "},
                  {kLeft, 64, 32, " 345      "},
                  {kRight, 64, 50, "\x8d\x87\x8c\x76 :"},                 // 合計 :
                  {kLeft, 64, 50, " 1357 \x8e\x9a        "},              // 1357 字
                  {kCentre, 64, 73, "- SJIS\x82\xcc\x89\xf0\x90\xcd -"},  // - SJISの解析 -
                  {kRight, 64, 88, "\x82\xd0\x82\xe7\x82\xaa\x82\xc8 :"}, // ひらがな :
                  {kLeft, 64, 88, " 400      "},
                  {kRight, 64, 100, "\x91\xe6\x88\xea\x90\x85\x8f\x80 :"}, // 第一水準 :
                  {kLeft, 64, 100, " 300      "},
                  {kRight, 64, 112, "\x91\xe6\x93\xf1\x90\x85\x8f\x80 :"}, // 第二水準 :
                  {kLeft, 64, 112, " 20      "},
                  {kRight, 64, 124, "\x83\x4a\x83\x5e\x83\x4a\x83\x69 :"}, // カタカナ :
                  {kLeft, 64, 124, " 100      "},
                  {kRight, 64, 136, "\x89\x70\x90\x94\x8b\x4c\x8d\x86 :"}, // 英数記号 :
                  {kLeft, 64, 136, " 180      "},                          // 680 - 400 - 100
              }));
    const gfx::Bitmap& b = pixels();
    for (int y : {4, 18, 32, 50, 88, 100, 112, 124, 136}) {
        const int labelEnd = rightmostInk(b, y, 64);
        EXPECT_GE(labelEnd, 58) << "label at y " << y;
        EXPECT_GT(inkIn(b, 64, 122, y), 0) << "number at y " << y;
    }
}

TEST_F(CounterPictures, TheRuleIsBlackFrom16To116AndOnePixelHigh) {
    start();
    auto& calls = record();
    showResult({1, 0, 0, 0, 0, 0, 0, 0});
    const auto lines = only(calls, gfx::DrawCall::Op::LineTo);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].from, (gfx::Point{16, 46}));
    EXPECT_EQ(lines[0].to, (gfx::Point{116, 46}));
    EXPECT_EQ(lines[0].pen, gfx::blackPen());
    const gfx::Bitmap& b = pixels();
    int black = 0;
    for (int x = 0; x < b.width(); ++x) {
        black += b.at(x, 46) == 0;
    }
    EXPECT_EQ(black, 100);
    EXPECT_EQ(b.at(16, 46), 0u);
    EXPECT_EQ(b.at(115, 46), 0u);
    EXPECT_TRUE(isFace(b.at(15, 46)));
    EXPECT_TRUE(isFace(b.at(116, 46)));
}

TEST_F(CounterWindowTest, CountsBeyondTheWindowsCountersShowTheirLimit) {
    start();
    auto& calls = record();
    CharTally t;
    t.asciiCount = 3'000'000'000;
    t.doubleByteCount = 1'500'000'000;
    counterState().tally = t;
    paintCounter(2);
    paintCounter(3);
    const auto texts = textsOf(calls);
    EXPECT_EQ(texts[1].text, " 1500000000      ");
    EXPECT_EQ(texts[2].text, " 2147483647      ");
    EXPECT_EQ(texts[4].text, " 2147483647 \x8e\x9a        ");
}

TEST_F(CounterWindowTest, OtherStagesDrawNothing) {
    start();
    auto& calls = record();
    EXPECT_TRUE(paintCounter(4));
    EXPECT_TRUE(paintCounter(255));
    EXPECT_TRUE(calls.empty());
}

TEST_F(CounterWindowTest, AFileOfControlBytesShowsTheIdlePictureAtTheNextPaint) {
    start();
    const std::string path = write("controls.txt", "\r\n\t\x7f\r\n");
    ui::headless::dropFiles(window_, {path});
    ui::headless::runUntilIdle();
    EXPECT_EQ(ui::windowTitleUtf8(window_), "controls.txt - 監視中");
    auto& calls = record();
    ui::sendMessage(window_, ui::WM_PAINT, 0, 0);
    const auto texts = textsOf(calls);
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts[0], (DrawnText{kCentre, 63, 16, kPrompt1}));
    EXPECT_EQ(ui::windowTitleUtf8(window_), "Qelvon");
}

TEST_F(CounterWindowTest, PaintShowsTheLastResult) {
    start();
    ui::headless::dropFiles(window_, {write("a.txt", "\x82\xa0"
                                                     "a")});
    ui::headless::runUntilIdle();
    auto& calls = record();
    ui::sendMessage(window_, ui::WM_PAINT, 0, 0);
    const auto texts = textsOf(calls);
    ASSERT_EQ(texts.size(), 19u);
    EXPECT_EQ(texts[4], (DrawnText{kLeft, 64, 18, " 1      "}));
    EXPECT_EQ(texts[7], (DrawnText{kLeft, 64, 50, " 2 \x8e\x9a        "}));
    EXPECT_EQ(texts[18], (DrawnText{kLeft, 64, 136, " 0      "}));
}

} // namespace
} // namespace qelvon::testing
