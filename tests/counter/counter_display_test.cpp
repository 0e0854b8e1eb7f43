// The counter window's pictures on the headless backend, by recorded draw
// calls and by pixels.
#include "counter_window/counter_display.h"
#include "tests/counter/counter_fixture.h"

#include <map>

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

// The darkest channel value of the ink in a rectangle: the text colour
// where a glyph covers a pixel whole.
int darkestInk(const gfx::Bitmap& b, int left, int right, int top) {
    int darkest = 255;
    for (int y = top; y < top + 12 && y < b.height(); ++y) {
        for (int x = left; x < right && x < b.width(); ++x) {
            if (!isFace(b.at(x, y))) {
                darkest = std::min(darkest, static_cast<int>(gfx::redOf(b.at(x, y))));
            }
        }
    }
    return darkest;
}

class CounterPictures : public CounterWindowTest {
protected:
    void showResult(const CharTally& tally, text::Encoding encoding = text::Encoding::Cp932,
                    bool stale = false, const ManuscriptFigures& manuscript = {}) {
        counterState().tally = tally;
        counterState().manuscript = manuscript;
        counterState().fileEncoding = encoding;
        counterState().stale = stale;
        paintCounter(kResultLabels);
        paintCounter(kMainCounts);
        paintCounter(kBreakdown);
        paintCounter(kManuscript);
    }

    // The ink a text has when drawn by itself, far from any edge, with the
    // window's font and settings: what the window must show of it.
    int inkAlone(const std::string& text) {
        gfx::Bitmap bitmap(1000, 13, gfx::kFaceColor);
        gfx::DeviceContext dc(bitmap);
        dc.selectFont(theme_.mainFont);
        dc.setTextColor(theme_.textColor);
        dc.setBackgroundMode(gfx::BackgroundMode::Opaque);
        dc.setBackgroundColor(gfx::kFaceColor);
        dc.textOut(100, 0, text);
        return inkIn(bitmap, 0, bitmap.width(), 0);
    }

    // Every text the recorder saw is shown whole: the ink of each line's
    // twelve rows equals the ink of its texts drawn alone. A cut glyph or a
    // digit past the edge shows as missing ink. (A line 12 below another
    // covers the other's thirteenth row, which has no ink in these texts.)
    void expectEveryTextWhole(const std::vector<gfx::DrawCall>& calls) {
        std::map<int, int> expected;
        std::map<int, std::string> what;
        for (const DrawnText& t : textsOf(calls)) {
            expected[t.y] += inkAlone(t.text);
            what[t.y] += "[" + t.text + "]";
        }
        const gfx::Bitmap& b = pixels();
        for (const auto& [y, ink] : expected) {
            const int shown = inkIn(b, 0, b.width(), y);
            EXPECT_EQ(shown, ink) << "row at y " << y << ": " << what[y];
        }
    }
};

// The drop prompt's first line is wider than the 122 pixels the pictures
// were laid out in: the idle window is widened equally on both sides until
// every line is whole, its centre line moving with it.
TEST_F(CounterPictures, TheIdlePictureIsWholeInAWindowWidenedAroundItsCentre) {
    start();
    auto& calls = record();
    paintCounter(kIdlePicture);
    const gfx::Rect client = ui::getClientRect(window_);
    EXPECT_EQ(client.height(), 150);
    EXPECT_GT(client.width(), 122) << "the prompt does not fit in 122 pixels with this font";
    EXPECT_EQ((client.width() - 122) % 2, 0);
    const int centre = 63 + (client.width() - 122) / 2;
    for (const DrawnText& t : textsOf(calls)) {
        EXPECT_EQ(t.x, centre) << t.text;
    }
    expectEveryTextWhole(calls);
    // No wider than it takes: the prompt's first line comes close to both
    // edges, without touching them.
    const gfx::Bitmap& b = pixels();
    int left = b.width(), right = -1;
    for (int x = 0; x < b.width(); ++x) {
        if (inkIn(b, x, x + 1, 16) > 0) {
            left = std::min(left, x);
            right = x;
        }
    }
    EXPECT_GE(left, 1);
    EXPECT_LE(left, 10);
    EXPECT_LE(right, b.width() - 2);
    EXPECT_GE(right, b.width() - 10);
    EXPECT_EQ(ui::windowTitleUtf8(window_), "Qelvon");
}

TEST_F(CounterWindowTest, IdlePictureWithoutAnAnalyzer) {
    analyzer_ = AnalyzerBinding::standIn(AnalyzerKind::None, {});
    start();
    auto& calls = record();
    paintCounter(kIdlePicture);
    const gfx::Rect client = ui::getClientRect(window_);
    const int centre = 63 + (client.width() - 122) / 2;
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls[0].op, gfx::DrawCall::Op::FillRect);
    EXPECT_EQ(calls[0].rect, client);
    EXPECT_EQ(calls[0].color, gfx::kFaceColor);
    EXPECT_EQ(textsOf(calls), (std::vector<DrawnText>{{kCentre, centre, 16, kPrompt1},
                                                      {kCentre, centre, 30, kPrompt2},
                                                      {kCentre, centre, 110, "Ver1.3"}}));
    // Drawn opaque on the face colour, in the text colour, with the 9-point font.
    for (const gfx::DrawCall& call : only(calls, gfx::DrawCall::Op::TextOut)) {
        EXPECT_EQ(call.backgroundMode, gfx::BackgroundMode::Opaque);
        EXPECT_EQ(call.backgroundColor, gfx::kFaceColor);
        EXPECT_EQ(call.color, 0x00404040u);
        EXPECT_EQ(call.fontHeight, -12);
    }
    EXPECT_EQ(inkIn(pixels(), 0, client.width(), 60), 0) << "no PlugIn line";
    EXPECT_GT(inkIn(pixels(), 0, client.width(), 16), 0);
}

TEST_F(CounterWindowTest, IdlePictureWithTheNewerAnalyzer) {
    start();
    ASSERT_TRUE(analyzer_->loaded()) << "the stand-in library is first on the search path";
    ASSERT_EQ(analyzer_->kind(), AnalyzerKind::Newer);
    auto& calls = record();
    paintCounter(kIdlePicture);
    const int centre = 63 + (ui::getClientRect(window_).width() - 122) / 2;
    EXPECT_EQ(textsOf(calls), (std::vector<DrawnText>{{kCentre, centre, 16, kPrompt1},
                                                      {kCentre, centre, 30, kPrompt2},
                                                      {kRight, centre, 64, "PlugIn:"},
                                                      {kLeft, centre, 64, "\x92\x83\xe2\xa3v2.3"},
                                                      {kCentre, centre, 110, "Ver1.3"}}))
        << "茶筌v2.3";
    const int plugInEnd = rightmostInk(pixels(), 64, centre);
    EXPECT_GE(plugInEnd, centre - 8);
    EXPECT_GT(inkIn(pixels(), centre, centre + 60, 64), 0) << "the label starts at the centre";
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
    showResult(t, text::Encoding::Cp932, false, {1300, 1290, 70});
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
                  {kRight, 64, 155, "\x96\x7b\x95\xb6 :"},                 // 本文 :
                  {kLeft, 64, 155, " 1300 \x8e\x9a"},                      // 1300 字
                  {kRight, 64, 169, "\x8b\xf3\x94\x92\x8f\x9c\x82\xad :"}, // 空白除く :
                  {kLeft, 64, 169, " 1290 \x8e\x9a"},
                  {kRight, 64, 183, "\x8c\xb4\x8d\x65\x97\x70\x8e\x86 :"}, // 原稿用紙 :
                  {kLeft, 64, 183, " 4 \x96\x87 (70 \x8d\x73)"},           // 4 枚 (70 行)
                  {kRight, 64, 197, "\x93\xc7\x97\xb9 :"},                 // 読了 :
                  {kLeft, 64, 197, " \x96\xf1 3 \x95\xaa"},                // 約 3 分
              }));
    EXPECT_EQ(ui::getClientRect(window_).height(), 211);
    const gfx::Bitmap& b = pixels();
    for (int y : {4, 18, 32, 50, 88, 100, 112, 124, 136, 155, 169, 183, 197}) {
        const int labelEnd = rightmostInk(b, y, 64);
        EXPECT_GE(labelEnd, 58) << "label at y " << y;
        EXPECT_GT(inkIn(b, 64, 122, y), 0) << "number at y " << y;
    }
}

// The total's rule, and the manuscript figures' under the breakdown.
TEST_F(CounterPictures, TheRulesAreBlackFrom16To116AndOnePixelHigh) {
    start();
    auto& calls = record();
    showResult({1, 0, 0, 0, 0, 0, 0, 0});
    const auto lines = only(calls, gfx::DrawCall::Op::LineTo);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].from, (gfx::Point{16, 46}));
    EXPECT_EQ(lines[0].to, (gfx::Point{116, 46}));
    EXPECT_EQ(lines[1].from, (gfx::Point{16, 151}));
    EXPECT_EQ(lines[1].to, (gfx::Point{116, 151}));
    const gfx::Bitmap& b = pixels();
    for (int y : {46, 151}) {
        int black = 0;
        for (int x = 0; x < b.width(); ++x) {
            black += b.at(x, y) == 0;
        }
        EXPECT_EQ(black, 100) << "row " << y;
        EXPECT_EQ(b.at(16, y), 0u);
        EXPECT_EQ(b.at(115, y), 0u);
        EXPECT_TRUE(isFace(b.at(15, y)));
        EXPECT_TRUE(isFace(b.at(116, y)));
    }
    for (const gfx::DrawCall& line : lines) {
        EXPECT_EQ(line.pen, gfx::blackPen());
    }
}

// " 12345      ": a count as drawn, every digit of it.
std::string numberText(std::int64_t n) {
    std::string text(" ");
    text.append(std::to_string(n));
    text.append(6, ' ');
    return text;
}

// No count is ever cut or capped: past the 32-bit limit (a file over 4 GB)
// it is shown exactly, and the window widens to the right to show every
// digit and the 字 after the total and the manuscript figures, its labels
// and numbers staying at x 64.
TEST_F(CounterPictures, EveryCountIsShownExactlyAndWhole) {
    struct Case {
        const char* what;
        CharTally tally;
        const char* total;
        ManuscriptFigures manuscript;
        const char* body;
        const char* sheets;
    };
    CharTally eightDigits;
    eightDigits.asciiCount = 12'345'678;
    CharTally novel; // 吾輩は猫である, as counted
    novel.doubleByteCount = 365'000;
    novel.asciiCount = 6'771;
    novel.hiraganaCount = 200'000;
    novel.level1Count = 100'000;
    novel.nonKanjiCount = 260'000;
    CharTally limit;
    limit.asciiCount = 4'294'967'295;
    CharTally beyond;
    beyond.asciiCount = 3'000'000'000;
    beyond.doubleByteCount = 1'500'000'000;
    beyond.kanaCount = 7;
    beyond.hiraganaCount = 1'234'567'890'123;
    CharTally sevenDigits; // a long novel: a body of seven digits
    sevenDigits.doubleByteCount = 1'300'000;
    const Case cases[] = {
        {"eight digits",
         eightDigits,
         " 12345678 \x8e\x9a        ",
         {12'345'678, 12'345'678, 617'284},
         " 12345678 \x8e\x9a",
         " 30865 \x96\x87 (617284 \x8d\x73)"},
        {"six digits",
         novel,
         " 371771 \x8e\x9a        ",
         {350'000, 345'000, 17'500},
         " 350000 \x8e\x9a",
         " 875 \x96\x87 (17500 \x8d\x73)"},
        {"a seven-digit body",
         sevenDigits,
         " 1300000 \x8e\x9a        ",
         {1'234'567, 1'200'000, 65'000},
         " 1234567 \x8e\x9a",
         " 3250 \x96\x87 (65000 \x8d\x73)"},
        {"the 32-bit limit",
         limit,
         " 4294967295 \x8e\x9a        ",
         {4'294'967'295, 4'294'967'295, 214'748'365},
         " 4294967295 \x8e\x9a",
         " 10737419 \x96\x87 (214748365 \x8d\x73)"},
        {"past it",
         beyond,
         " 4500000007 \x8e\x9a        ",
         {4'500'000'007, 4'000'000'000, 225'000'001},
         " 4500000007 \x8e\x9a",
         " 11250001 \x96\x87 (225000001 \x8d\x73)"},
    };
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto& calls = record();
        showResult(c.tally, text::Encoding::Cp932, false, c.manuscript);
        const std::vector<DrawnText> texts = textsOf(calls);
        ASSERT_EQ(texts.size(), 27u);
        EXPECT_EQ(texts[3].text, numberText(c.tally.kanaCount));
        EXPECT_EQ(texts[4].text, numberText(c.tally.doubleByteCount));
        EXPECT_EQ(texts[5].text, numberText(c.tally.asciiCount));
        EXPECT_EQ(texts[7], (DrawnText{kLeft, 64, 50, c.total}));
        EXPECT_EQ(texts[10].text, numberText(c.tally.hiraganaCount));
        EXPECT_EQ(texts[20], (DrawnText{kLeft, 64, 155, c.body}));
        EXPECT_EQ(texts[24], (DrawnText{kLeft, 64, 183, c.sheets}));
        for (const DrawnText& t : texts) {
            EXPECT_TRUE(t.x == 64) << "at x " << t.x << ": " << t.text;
        }
        expectEveryTextWhole(calls);
        EXPECT_EQ(ui::getClientRect(window_).height(), 211);
    }
    // The window narrows again for smaller counts, but never below the idle
    // picture's width (the manuscript figures' lines may need a little more
    // than it, which the idle picture gives back).
    const int widest = ui::getClientRect(window_).width();
    showResult({1, 0, 0, 0, 0, 0, 0, 0});
    const int resultWidth = ui::getClientRect(window_).width();
    EXPECT_LT(resultWidth, widest);
    paintCounter(kIdlePicture);
    EXPECT_GE(resultWidth, ui::getClientRect(window_).width());
}

TEST_F(CounterWindowTest, OtherStagesDrawNothing) {
    start();
    auto& calls = record();
    EXPECT_TRUE(paintCounter(static_cast<CounterStage>(5)));
    EXPECT_TRUE(paintCounter(static_cast<CounterStage>(255)));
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
    EXPECT_EQ(texts[0], (DrawnText{kCentre, 63 + (ui::getClientRect(window_).width() - 122) / 2, 16,
                                   kPrompt1}));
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
    ASSERT_EQ(texts.size(), 27u);
    EXPECT_EQ(texts[4], (DrawnText{kLeft, 64, 18, " 1      "}));
    EXPECT_EQ(texts[7], (DrawnText{kLeft, 64, 50, " 2 \x8e\x9a        "}));
    EXPECT_EQ(texts[18], (DrawnText{kLeft, 64, 136, " 0      "}));
    EXPECT_EQ(texts[20], (DrawnText{kLeft, 64, 155, " 2 \x8e\x9a"}));
    EXPECT_EQ(texts[26], (DrawnText{kLeft, 64, 197, " \x96\xf1 1 \x95\xaa"})); // 約 1 分
}

// A file not in CP932 is counted by the CP932 codes of its characters; the
// characters CP932 has none for are in the total, so they get a line of
// their own among the counts the total adds up (the rule and what follows
// move down one step), and a line under the breakdown names the encoding.
TEST_F(CounterPictures, AFileInAnotherEncodingShowsItAndWhatCp932CannotHold) {
    start();
    CharTally t{.doubleByteCount = 20,
                .asciiCount = 3,
                .hiraganaCount = 12,
                .level1Count = 5,
                .nonKanjiCount = 15,
                .unmappedCount = 2};
    auto& calls = record();
    showResult(t, text::Encoding::Utf8, false, {25, 25, 2});
    EXPECT_EQ(textsOf(calls),
              (std::vector<DrawnText>{
                  {kRight, 64, 4, "\x94\xbc\x8a\x70\xb6\xc5 :"},
                  {kRight, 64, 18, "SJIS :"},
                  {kRight, 64, 32, "ASCII :"},
                  {kLeft, 64, 4, " 0      "},
                  {kLeft, 64, 18, " 20      "},
                  {kLeft, 64, 32, " 3      "},
                  {kRight, 64, 46, "\x82\xbb\x82\xcc\x91\xbc :"}, // その他 :
                  {kLeft, 64, 46, " 2      "},
                  {kRight, 64, 64, "\x8d\x87\x8c\x76 :"},
                  {kLeft, 64, 64, " 25 \x8e\x9a        "}, // 0 + 20 + 3 + 2
                  {kCentre, 64, 87, "- SJIS\x82\xcc\x89\xf0\x90\xcd -"},
                  {kRight, 64, 102, "\x82\xd0\x82\xe7\x82\xaa\x82\xc8 :"},
                  {kLeft, 64, 102, " 12      "},
                  {kRight, 64, 114, "\x91\xe6\x88\xea\x90\x85\x8f\x80 :"},
                  {kLeft, 64, 114, " 5      "},
                  {kRight, 64, 126, "\x91\xe6\x93\xf1\x90\x85\x8f\x80 :"},
                  {kLeft, 64, 126, " 0      "},
                  {kRight, 64, 138, "\x83\x4a\x83\x5e\x83\x4a\x83\x69 :"},
                  {kLeft, 64, 138, " 0      "},
                  {kRight, 64, 150, "\x89\x70\x90\x94\x8b\x4c\x8d\x86 :"},
                  {kLeft, 64, 150, " 3      "},
                  {kCentre, 64, 164, "UTF-8 \x82\xa9\x82\xe7\x95\xcf\x8a\xb7"}, // UTF-8 から変換
                  {kRight, 64, 183, "\x96\x7b\x95\xb6 :"},
                  {kLeft, 64, 183, " 25 \x8e\x9a"},
                  {kRight, 64, 197, "\x8b\xf3\x94\x92\x8f\x9c\x82\xad :"},
                  {kLeft, 64, 197, " 25 \x8e\x9a"},
                  {kRight, 64, 211, "\x8c\xb4\x8d\x65\x97\x70\x8e\x86 :"},
                  {kLeft, 64, 211, " 1 \x96\x87 (2 \x8d\x73)"},
                  {kRight, 64, 225, "\x93\xc7\x97\xb9 :"},
                  {kLeft, 64, 225, " \x96\xf1 1 \x95\xaa"},
              }));
    const auto lines = only(calls, gfx::DrawCall::Op::LineTo);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].from, (gfx::Point{16, 60}));
    EXPECT_EQ(lines[1].from, (gfx::Point{16, 179})) << "under the encoding line";
    EXPECT_EQ(ui::getClientRect(window_).height(), 239) << "the last line whole";
    expectEveryTextWhole(calls);

    // Without unmapped characters only the encoding line is added, under the
    // breakdown at its own place; a CP932 file has neither.
    t.unmappedCount = 0;
    auto& utf16 = record();
    showResult(t, text::Encoding::Utf16Be, false, {23, 23, 2});
    EXPECT_EQ(only(utf16, gfx::DrawCall::Op::LineTo)[0].from, (gfx::Point{16, 46}));
    EXPECT_EQ(only(utf16, gfx::DrawCall::Op::LineTo)[1].from, (gfx::Point{16, 165}));
    EXPECT_EQ(textsOf(utf16)[19],
              (DrawnText{kCentre, 64, 150, "UTF-16BE \x82\xa9\x82\xe7\x95\xcf\x8a\xb7"}));
    EXPECT_EQ(textsOf(utf16).back().y, 211);
    EXPECT_EQ(ui::getClientRect(window_).height(), 225);
    expectEveryTextWhole(utf16);
    auto& cp932 = record();
    showResult(t, text::Encoding::Cp932, false, {23, 23, 2});
    EXPECT_EQ(textsOf(cp932).size(), 27u);
    EXPECT_EQ(textsOf(cp932).back().y, 197);
    EXPECT_EQ(ui::getClientRect(window_).height(), 211);
}

// The red channel of the colour c blended over the face at the coverage
// alpha, as the canvas blends a glyph's pixel.
int blendedOverFace(int c, int alpha) {
    const int face = static_cast<int>(gfx::redOf(gfx::kFaceColor));
    return (c * alpha + face * (255 - alpha) + 127) / 255;
}

// The coverages at which the colour c over the face gives the red value d.
std::vector<int> coveragesGiving(int c, int d) {
    std::vector<int> alphas;
    for (int alpha = 0; alpha <= 255; ++alpha) {
        if (blendedOverFace(c, alpha) == d) {
            alphas.push_back(alpha);
        }
    }
    return alphas;
}

// Counts whose file has gone are kept but drawn grey: the labels stay in
// the text colour, every number, the encoding and the manuscript figures
// turn grey. Glyphs are smoothed: a text's darkest pixel is its colour at
// the greatest coverage of its glyphs, which the font decides; the stale
// picture's darkest pixel of a number must be grey at the coverage the
// fresh one shows.
TEST_F(CounterPictures, StaleCountsAreDrawnGrey) {
    start();
    const CharTally t{.doubleByteCount = 1000, .asciiCount = 345, .unmappedCount = 9};
    struct Place {
        int left, right, top;
        bool number;
    };
    std::vector<Place> places;
    for (int y : {18, 32, 46, 64, 102}) {
        places.push_back({64, 0, y, true});
        places.push_back({0, 64, y, false});
    }
    places.push_back({0, 0, 164, true}); // the encoding
    for (int y : {183, 197, 211, 225}) { // the manuscript figures
        places.push_back({64, 0, y, true});
        places.push_back({0, 64, y, false});
    }
    std::vector<int> fresh;
    for (bool stale : {false, true}) {
        showResult(t, text::Encoding::Utf8, stale, {1300, 1300, 70});
        const gfx::Bitmap& b = pixels();
        for (std::size_t i = 0; i < places.size(); ++i) {
            const Place& p = places[i];
            const int darkest = darkestInk(b, p.left, p.right ? p.right : b.width(), p.top);
            if (!stale) {
                // Drawn in the text colour, at a coverage of at least 3/4.
                const std::vector<int> alphas = coveragesGiving(0x40, darkest);
                EXPECT_TRUE(!alphas.empty() && alphas.back() >= 192)
                    << "darkest " << darkest << " at " << p.left << "," << p.top;
                fresh.push_back(darkest);
                continue;
            }
            if (!p.number) {
                EXPECT_EQ(darkest, fresh[i]) << "label at y " << p.top;
                continue;
            }
            bool grey = false;
            for (int alpha : coveragesGiving(0x40, fresh[i])) {
                grey = grey || blendedOverFace(0x80, alpha) == darkest;
            }
            EXPECT_TRUE(grey) << "number at " << p.left << "," << p.top << ": " << darkest
                              << " after " << fresh[i];
        }
    }
}

} // namespace
} // namespace qelvon::testing
