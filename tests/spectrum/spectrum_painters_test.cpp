// The spectrum window's pictures, drawn on a canvas of the window's size
// and checked pixel by pixel: the graph's columns and frame, the readout's
// texts and what a hover leaves behind.
#include "common/color.h"
#include "spectrum/spectrum_layout.h"
#include "spectrum/spectrum_painters.h"

#include <gtest/gtest.h>

#include <numbers>
#include <string>
#include <vector>

namespace qelvon {
namespace {

// The canvas is larger than the graph, which takes columns 0 to 256 and rows 0 to 63, so drawing
// that strays past it lands on pixels a test can check.
constexpr int kWidth = 264;
constexpr int kHeight = 106;
constexpr gfx::ColorRef kWhite = gfx::rgb(255, 255, 255);
constexpr gfx::ColorRef kBlack = gfx::rgb(0, 0, 0);
constexpr double kPi = std::numbers::pi;

// The empty braces set every bin to zero, so a bin that a test leaves alone has magnitude 0 and
// gives no column.
SpectrumBins zeroBins() {
    SpectrumBins bins{};
    return bins;
}

// Saturation and value are fixed, so a column's colour depends on its hue alone.
gfx::ColorRef columnColor(float hue) {
    return hsvToRgb(hue, 0.7f, 0.999f);
}

class SpectrumPainters : public ::testing::Test {
protected:
    Theme theme;
    // Each test gets a fresh canvas filled with the face colour, which makes untouched pixels
    // recognisable.
    gfx::Bitmap canvas{kWidth, kHeight, gfx::kFaceColor};
};

// One column per case: its bin's magnitude and phase, the hue the phase
// must give and the top row of the column (64: no pixel at all).
struct ColumnCase {
    int bin;
    double magnitude;
    double phase;
    // The hue is the phase in degrees plus 180, held to at most 359: -pi/2 is -90 degrees and
    // gives 90.
    float hue;
    // The top is 63 less the truncated magnitude, and never above row 0. A magnitude of 40.0 gives
    // 23, while 0.99 gives 63, which is past the last column row, 62, so no pixel is expected.
    int top;
};

TEST_F(SpectrumPainters, ColumnsRiseFromRow62AsHighAsTheMagnitudeInThePhasesColour) {
    const ColumnCase cases[] = {
        {1, 10.7, 0.0, 180.0f, 53},     // truncated to 10 pixels, y 53 to 62
        {2, 300.0, -kPi / 2, 90.0f, 0}, // clamped: the top pixel over the border
        {3, 5.0, -kPi, 0.0f, 58},         {4, 0.99, 0.0, 180.0f, 63}, // truncated to nothing
        {5, 62.0, kPi / 2, 270.0f, 1},    {6, 63.0, kPi, 359.0f, 0},  // hue 360 is clamped to 359
        {7, 64.0, 0.0, 180.0f, 0},        {100, 1.0, -kPi / 2, 90.0f, 62},
        {255, 40.0, kPi / 2, 270.0f, 23},
    };
    SpectrumBins bins = zeroBins();
    // All cases go into one drawing. Bin numbers double as x positions, so neighbouring columns
    // also show that none spills into the next.
    for (const ColumnCase& c : cases) {
        bins[c.bin].magnitude = c.magnitude;
        bins[c.bin].phase = c.phase;
    }
    gfx::DeviceContext dc(canvas);
    drawSpectrumGraph(dc, theme, bins);

    for (const ColumnCase& c : cases) {
        gfx::ColorRef color = columnColor(c.hue);
        for (int y = 0; y <= 63; ++y) {
            // The column is tested before the border because it is drawn over row 0 when its top
            // is 0. Row 63 stays black for every case, as columns end at row 62.
            gfx::ColorRef expected = y >= c.top && y <= 62 ? color
                                     : (y == 0 || y == 63) ? kBlack
                                                           : kWhite;
            ASSERT_EQ(dc.getPixel(c.bin, y), expected) << "bin " << c.bin << " y " << y;
        }
    }
}

TEST_F(SpectrumPainters, PhaseHuesAreTheExactColours) {
    // The colours themselves, so that a hue scale or offset gone wrong
    // cannot hide behind the same helper in test and code.
    SpectrumBin bin{1.0, 0.0, 0.0};
    EXPECT_EQ(spectrumColumnColor(bin), columnColor(180.0f));
    bin.phase = -kPi / 2;
    EXPECT_EQ(spectrumColumnColor(bin), columnColor(90.0f));
    bin.phase = -kPi;
    EXPECT_EQ(spectrumColumnColor(bin), columnColor(0.0f));
    // These literals check columnColor itself, since the comparisons above would still hold if
    // hsvToRgb were wrong on both sides.
    EXPECT_EQ(columnColor(0.0f), gfx::rgb(255, 76, 76));
    EXPECT_EQ(columnColor(180.0f), gfx::rgb(76, 255, 255));
}

TEST_F(SpectrumPainters, FrameIsBlackAndBinZeroAndTheUpperHalfAreNotDrawn) {
    SpectrumBins bins = zeroBins();
    // If one of these bins were drawn, its 40 pixels would fill rows 23 to 62 in a hue that is
    // neither the frame's black nor the white inside it.
    for (int k : {0, 256, 257, 300, 511}) {
        bins[k].magnitude = 40.0;
        bins[k].phase = -kPi / 2;
    }
    gfx::DeviceContext dc(canvas);
    drawSpectrumGraph(dc, theme, bins);
    for (int y = 0; y < 64; ++y) {
        EXPECT_EQ(dc.getPixel(0, y), kBlack) << "column 0, y " << y;
        EXPECT_EQ(dc.getPixel(256, y), kBlack) << "column 256, y " << y;
    }
    for (int x = 0; x < 257; ++x) {
        EXPECT_EQ(dc.getPixel(x, 0), kBlack) << "row 0, x " << x;
        EXPECT_EQ(dc.getPixel(x, 63), kBlack) << "row 63, x " << x;
    }
    // All the bins of the inner columns are zero, so any colour here would come from a bin drawn
    // in the wrong place.
    for (int x = 1; x < 256; ++x) {
        for (int y = 1; y < 63; ++y) {
            ASSERT_EQ(dc.getPixel(x, y), kWhite) << "(" << x << ", " << y << ")";
        }
    }
    // Nothing outside the graph's rectangle.
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            if (x > 256 || y > 63) {
                ASSERT_EQ(dc.getPixel(x, y), gfx::kFaceColor) << "(" << x << ", " << y << ")";
            }
        }
    }
}

struct Text {
    gfx::HorizontalAlign align;
    int x, y;
    std::string text;
    // The defaulted comparison lets a whole list of texts be checked at once, with order, position
    // and alignment included.
    friend bool operator==(const Text&, const Text&) = default;
};

// Calls other than text are left out and the order is kept. A readout therefore gives its two
// labels first, then the magnitude at index 2 and the phase at index 3.
std::vector<Text> textsOf(const std::vector<gfx::DrawCall>& calls) {
    std::vector<Text> texts;
    for (const gfx::DrawCall& call : calls) {
        if (call.op == gfx::DrawCall::Op::TextOut) {
            texts.push_back({call.align, call.to.x, call.to.y, call.text});
        }
    }
    return texts;
}

TEST_F(SpectrumPainters, ReadoutShowsMagnitudeAndPhaseInDegreesPlus180) {
    SpectrumBins bins = zeroBins();
    // The third member is the phase, so pi/2 must read as 90 + 180 = 270.00.
    bins[7] = {2.0, 0.0, kPi / 2};
    bins[255] = {12.34567, 0.0, -kPi};
    gfx::DeviceContext dc(canvas);
    std::vector<gfx::DrawCall> calls;
    dc.setRecorder(&calls);
    const auto right = gfx::HorizontalAlign::Right;
    const auto left = gfx::HorizontalAlign::Left;

    drawSpectrumReadout(dc, theme, bins, 7, kWidth);
    // Labels are right-aligned and values left-aligned at the same x of 32, so they meet there
    // however wide the font is.
    EXPECT_EQ(textsOf(calls), (std::vector<Text>{{right, 32, 70, "Abs : "},
                                                 {right, 32, 80, "Ang : "},
                                                 {left, 32, 70, "2.0000"},
                                                 {left, 32, 80, "270.00"}}));
    for (const gfx::DrawCall& call : calls) {
        if (call.op == gfx::DrawCall::Op::TextOut) {
            EXPECT_EQ(call.color, kBlack) << "the context's own text colour";
            EXPECT_EQ(call.fontHeight, theme.mainFont.params.height);
            EXPECT_EQ(call.fontFace, theme.mainFont.params.faceName);
        }
    }
    // The recorder appends, so without this the indexes below would still find the texts of bin 7.
    calls.clear();
    drawSpectrumReadout(dc, theme, bins, 255, kWidth);
    // Four decimals round 12.34567 up to 12.3457, and a phase of -pi gives -180 + 180 = 0.00.
    EXPECT_EQ(textsOf(calls)[2].text, "12.3457");
    EXPECT_EQ(textsOf(calls)[3].text, "0.00");
}

TEST_F(SpectrumPainters, ReadoutOutsideTheColumnsDrawsNothing) {
    SpectrumBins bins = zeroBins();
    gfx::DeviceContext dc(canvas);
    std::vector<gfx::DrawCall> calls;
    dc.setRecorder(&calls);
    // Only bins 1 to 255 have columns. The list takes both neighbours of that range, positions
    // that are still inside the bins, such as 511, and some that would index outside them.
    for (int x : {0, 256, 257, 511, 512, 40000, -1}) {
        drawSpectrumReadout(dc, theme, bins, x, kWidth);
        // No call of any kind may be recorded, so the band is not cleared either and an earlier
        // readout stays visible.
        EXPECT_TRUE(calls.empty()) << "x " << x;
    }
}

// The face-coloured canvas with only the readout of one bin on it.
gfx::Bitmap readoutAlone(const Theme& theme, const SpectrumBins& bins, int x, int valuesRight) {
    gfx::Bitmap alone(kWidth, kHeight, gfx::kFaceColor);
    gfx::DeviceContext dc(alone);
    drawSpectrumReadout(dc, theme, bins, x, valuesRight);
    return alone;
}

// Both bitmaps must have the canvas size, as the loops read that area from each; 0 means they are
// identical.
int differingPixels(const gfx::Bitmap& a, const gfx::Bitmap& b) {
    int differing = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            differing += a.at(x, y) != b.at(x, y);
        }
    }
    return differing;
}

TEST_F(SpectrumPainters, AShortValueAfterALongOneShowsOnlyItself) {
    SpectrumBins bins = zeroBins();
    bins[10] = {12.3456, 0.0, kPi * 0.9};    // 12.3456, 342.00
    bins[11] = {2.0, 0.0, -kPi / 2};         // 2.0000, 90.00
    bins[12] = {123456.789, 0.0, kPi * 0.1}; // longer still
    gfx::DeviceContext dc(canvas);
    // The longest value is drawn first, so each later readout has to clear ink that its own text
    // does not cover. The result must match a readout drawn on a clean canvas.
    drawSpectrumReadout(dc, theme, bins, 12, kWidth);
    drawSpectrumReadout(dc, theme, bins, 10, kWidth);
    drawSpectrumReadout(dc, theme, bins, 11, kWidth);
    EXPECT_EQ(differingPixels(canvas, readoutAlone(theme, bins, 11, kWidth)), 0);
    // And the same bin again changes nothing.
    drawSpectrumReadout(dc, theme, bins, 11, kWidth);
    EXPECT_EQ(differingPixels(canvas, readoutAlone(theme, bins, 11, kWidth)), 0);
}

// The face-coloured canvas with one text drawn on it at (32, y).
gfx::Bitmap lineAlone(const Theme& theme, int y, const std::string& text) {
    gfx::Bitmap line(kWidth, kHeight, gfx::kFaceColor);
    gfx::DeviceContext dc(line);
    dc.selectFont(theme.mainFont);
    dc.setBackgroundMode(gfx::BackgroundMode::Transparent);
    dc.textOut(32, y, text);
    return line;
}

// The first and last rows holding ink of a picture's columns from x 32.
std::pair<int, int> inkRows(const gfx::Bitmap& b) {
    int first = kHeight;
    int last = -1;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 32; x < kWidth; ++x) {
            if (b.at(x, y) != gfx::kFaceColor) {
                first = std::min(first, y);
                last = std::max(last, y);
            }
        }
    }
    return {first, last};
}

TEST_F(SpectrumPainters, TheSecondLineDoesNotEraseTheFirstLinesLowestRow) {
    // The rows above the second line's ink hold only the first line's: they
    // must be as the magnitude alone draws them, down to its lowest row of
    // ink (the decimal point's, in some fonts in the second line's cell).
    SpectrumBins bins = zeroBins();
    bins[20] = {5.407, 0.0, 1.3222};
    gfx::Bitmap readout = readoutAlone(theme, bins, 20, kWidth);
    gfx::Bitmap line = lineAlone(theme, 70, "5.4070");
    const auto [firstOfFirst, lastOfFirst] = inkRows(line);
    const int firstOfSecond = inkRows(lineAlone(theme, 80, "255.76")).first;
    ASSERT_LT(lastOfFirst, firstOfSecond) << "the two lines' ink shares no row";
    ASSERT_GE(firstOfFirst, 70);
    for (int y = 70; y < firstOfSecond; ++y) {
        for (int x = 32; x < kWidth; ++x) {
            ASSERT_EQ(readout.at(x, y), line.at(x, y)) << "(" << x << ", " << y << ")";
        }
    }
    int inkOnLowestRow = 0;
    for (int x = 32; x < kWidth; ++x) {
        inkOnLowestRow += readout.at(x, lastOfFirst) != gfx::kFaceColor;
    }
    EXPECT_GT(inkOnLowestRow, 0) << "the first line's lowest row of ink is gone";
}

TEST_F(SpectrumPainters, ReadoutClearsItsBandAndNothingElse) {
    SpectrumBins bins = zeroBins();
    bins[3] = {1.0, 0.0, 0.0};
    constexpr gfx::ColorRef kMarker = gfx::rgb(200, 0, 200);
    // The second line starts at row 80 and is one font cell high, so a 13-pixel font ends the band
    // before row 93.
    const int bandBottom = 80 + gfx::metricsOf(theme.mainFont).height;
    gfx::DeviceContext dc(canvas);
    // The marker differs from the face colour and from black text, so a pixel that still has it
    // was not drawn on.
    dc.fillRect({0, 0, kWidth, kHeight}, gfx::Brush::solid(kMarker));
    drawSpectrumReadout(dc, theme, bins, 3, 150);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            bool inBand = x < 150 && y >= 70 && y < bandBottom;
            // One comparison covers both directions: inside the band no marker may be left, and
            // outside it every pixel must still be the marker. The right edge is exclusive, so
            // with 150 the last cleared column is 149.
            ASSERT_EQ(dc.getPixel(x, y) == kMarker, !inBand) << "(" << x << ", " << y << ")";
        }
    }
    EXPECT_EQ(dc.getPixel(149, 70), gfx::kFaceColor);
    EXPECT_EQ(dc.getPixel(149, bandBottom - 1), gfx::kFaceColor);
}

// An empty button rectangle stands for a window without a button and puts no demand on the size.
struct ClientCase {
    gfx::Size fromTemplate;
    gfx::Rect button;
    int cellHeight;
    gfx::Size expected;
};

TEST(SpectrumLayout, ClientAreaIsWidenedToHoldTheGraphTheReadoutAndTheButton) {
    const ClientCase cases[] = {
        {{264, 106}, {193, 73, 254, 104}, 13, {264, 106}}, // large enough as it is
        {{227, 98}, {165, 68, 218, 97}, 12, {257, 98}},    // a narrower font: widened
        {{240, 85}, {170, 60, 220, 84}, 13, {257, 93}},    // and made taller for the readout
        {{200, 90}, {150, 60, 280, 95}, 12, {280, 95}},    // the button stays inside
        {{300, 120}, {}, 13, {300, 120}},
    };
    for (const ClientCase& c : cases) {
        // Each expected width is the largest of the template's width, the graph's 257 and the
        // button's right edge. The height is the largest of the template's height, 80 plus the
        // cell height and the button's bottom: in the third case 85, 80 + 13 = 93 and 84 give 93.
        EXPECT_EQ(spectrumClientSize(c.fromTemplate, c.button, c.cellHeight), c.expected)
            << c.fromTemplate.cx << " x " << c.fromTemplate.cy;
    }
}

TEST(SpectrumLayout, ReadoutBandStopsAtTheButtonWhereTheyShareRows) {
    // With a 13-pixel cell the band covers rows 70 to 92. Rectangle bottoms are exclusive, so a
    // button ending at 71 still covers row 70 and limits the band, while one ending at 70 or
    // starting at 93 leaves it the full 264.
    EXPECT_EQ(readoutValuesRight(264, {193, 73, 254, 104}, 13), 193);
    EXPECT_EQ(readoutValuesRight(264, {193, 40, 254, 71}, 13), 193);  // meets row 70
    EXPECT_EQ(readoutValuesRight(264, {193, 93, 254, 120}, 13), 264); // below the band
    EXPECT_EQ(readoutValuesRight(264, {193, 20, 254, 70}, 13), 264);  // above it
    EXPECT_EQ(readoutValuesRight(264, {}, 13), 264);
}

} // namespace
} // namespace qelvon
