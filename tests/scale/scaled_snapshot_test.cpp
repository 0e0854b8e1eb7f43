// qelvon snapshot --scale N, run as the built program: each window's
// picture is exactly N times the size of its picture at scale 1, its
// lines and boxes at N times their coordinates and N times as thick, and
// its texts rendered in fonts N times the size, not enlarged.
#include "platform/gfx/device_context.h"
#include "tests/support/child_process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace qelvon {
namespace {

namespace fs = std::filesystem;

constexpr gfx::ColorRef kBlack = 0;
constexpr gfx::ColorRef kDark = gfx::rgb(0xC4, 0xC0, 0xB8); // the Theme's dark brush
constexpr char kCounted[] = QELVON_SOURCE_DIR "/tests/counting/sample.sjis";
constexpr char kNovel[] = QELVON_SOURCE_DIR "/tests/analysis_window/fixtures/neko.sjis";

struct Outcome {
    int status = -1;
    std::string err;
};

class ScaledSnapshotTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("qelvon-scaled-snapshot-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    Outcome run(const std::vector<std::string>& args) {
        std::vector<std::string> argv = {QELVON_PROGRAM, "snapshot"};
        argv.insert(argv.end(), args.begin(), args.end());
        const test_support::RunResult r = test_support::run(argv, std::chrono::seconds(60));
        EXPECT_FALSE(r.timedOut) << "the snapshot command ran past 60 s";
        return {r.exitCode, r.err};
    }

    // The picture of `snapshot --window WINDOW [--scale N] FILE OUT.png`.
    gfx::Bitmap window(const std::string& name, const std::string& file, int scale,
                       std::vector<std::string> extra = {}) {
        const std::string out = (dir_ / (name + std::to_string(scale) + ".png")).string();
        std::vector<std::string> args = {"--window", name, "--scale", std::to_string(scale)};
        args.insert(args.end(), extra.begin(), extra.end());
        args.push_back(file);
        args.push_back(out);
        const Outcome r = run(args);
        EXPECT_EQ(r.status, 0) << r.err;
        gfx::Bitmap picture;
        EXPECT_TRUE(gfx::readPng(out, picture)) << out;
        return picture;
    }

    fs::path dir_;
};

// The colours of a row of a picture from x to x + width.
std::vector<gfx::ColorRef> row(const gfx::Bitmap& b, int y, int x, int width) {
    std::vector<gfx::ColorRef> out;
    for (int i = 0; i < width; ++i) {
        out.push_back(b.at(x + i, y));
    }
    return out;
}

// Whether some 2 x 2 block, aligned to the logical grid, inside rect holds
// more than one colour: ink drawn at scale 2 in a font of twice the size,
// not a picture of scale 1 enlarged.
bool someBlockIsNotUniform(const gfx::Bitmap& b, const gfx::Rect& rect) {
    for (int y = rect.top; y + 1 < rect.bottom; y += 2) {
        for (int x = rect.left; x + 1 < rect.right; x += 2) {
            const gfx::ColorRef c = b.at(x, y);
            if (b.at(x + 1, y) != c || b.at(x, y + 1) != c || b.at(x + 1, y + 1) != c) {
                return true;
            }
        }
    }
    return false;
}

int inkIn(const gfx::Bitmap& b, const gfx::Rect& rect) {
    int n = 0;
    for (int y = rect.top; y < rect.bottom; ++y) {
        for (int x = rect.left; x < rect.right; ++x) {
            n += b.at(x, y) != gfx::kFaceColor;
        }
    }
    return n;
}

TEST_F(ScaledSnapshotTest, EachPictureIsExactlyTheScaleTimesItsSize) {
    struct Case {
        const char* window;
        const char* file;
    };
    for (const Case& c :
         {Case{"counter", kCounted}, Case{"analysis", kNovel}, Case{"spectrum", kNovel}}) {
        const gfx::Bitmap one = window(c.window, c.file, 1);
        for (int n : {2, 3}) {
            const gfx::Bitmap scaled = window(c.window, c.file, n);
            EXPECT_EQ(scaled.width(), n * one.width()) << c.window << " at " << n;
            EXPECT_EQ(scaled.height(), n * one.height()) << c.window << " at " << n;
        }
    }
    // The analysis window at the size asked for, in logical pixels.
    const gfx::Bitmap sized = window("analysis", kNovel, 2, {"--size", "600x300"});
    EXPECT_EQ(sized.width(), 1200);
    EXPECT_EQ(sized.height(), 600);
    const std::string demo = (dir_ / "demo.png").string();
    ASSERT_EQ(run({"--scale", "2", "--demo", demo}).status, 0);
    gfx::Bitmap picture;
    ASSERT_TRUE(gfx::readPng(demo, picture));
    EXPECT_EQ(picture.width(), 640);
    EXPECT_EQ(picture.height(), 352);
}

// The rule under the totals runs at y 46 from x 16 to 116: at scale 2 it
// is rows 92 and 93 from x 32 to 232, face colour around it.
TEST_F(ScaledSnapshotTest, TheCountersRuleIsAtTwiceItsCoordinatesTwiceAsThick) {
    const gfx::Bitmap b = window("counter", kCounted, 2);
    for (int y : {92, 93}) {
        EXPECT_EQ(row(b, y, 32, 200), std::vector<gfx::ColorRef>(200, kBlack)) << "row " << y;
        EXPECT_EQ(b.at(31, y), gfx::kFaceColor) << "row " << y;
        EXPECT_EQ(b.at(232, y), gfx::kFaceColor) << "row " << y;
    }
    EXPECT_EQ(b.at(100, 91), gfx::kFaceColor);
    EXPECT_EQ(b.at(100, 94), gfx::kFaceColor);
    // The labels, right-aligned at x 64, end by x 128 in target pixels;
    // the counts begin there.
    for (int y : {4, 18, 32, 50}) {
        const gfx::Rect label{40, 2 * y, 128, 2 * y + 24};
        const gfx::Rect count{128, 2 * y, 200, 2 * y + 24};
        EXPECT_GT(inkIn(b, label), 0) << "no label at y " << y;
        EXPECT_GT(inkIn(b, count), 0) << "no count at y " << y;
        EXPECT_TRUE(someBlockIsNotUniform(b, label)) << "the label at y " << y << " is enlarged";
    }
}

// The analysis window's tab line at y 64, the left pane's border at x 128
// and the sort bar at (4, H - 18, 122, H - 4): at twice their coordinates.
TEST_F(ScaledSnapshotTest, TheAnalysisWindowsLinesAndBarsAreAtTwiceTheirCoordinates) {
    const gfx::Bitmap one = window("analysis", kNovel, 1);
    const gfx::Bitmap b = window("analysis", kNovel, 2);
    const int h = one.height();
    ASSERT_EQ(one.at(50, 64), kBlack);
    for (int y : {128, 129}) {
        EXPECT_EQ(b.at(100, y), kBlack) << "tab line, row " << y;
    }
    EXPECT_EQ(b.at(100, 127), one.at(50, 63));
    EXPECT_EQ(b.at(100, 130), one.at(50, 65));
    for (int x : {256, 257}) {
        EXPECT_EQ(b.at(x, 400), kBlack) << "pane border, column " << x;
    }
    EXPECT_EQ(b.at(255, 400), gfx::kFaceColor);
    EXPECT_EQ(b.at(258, 400), one.at(129, 200));
    // The sort bar's dark part at its left end, at scale 1 and at twice.
    ASSERT_EQ(one.at(5, h - 17), kDark);
    EXPECT_EQ(b.at(10, 2 * (h - 17)), kDark);
    EXPECT_EQ(b.at(8, 2 * (h - 18)), kDark);
    EXPECT_EQ(b.at(7, 2 * (h - 18)), gfx::kFaceColor);
    EXPECT_EQ(b.at(8, 2 * (h - 18) - 1), gfx::kFaceColor);
    // The count heading "55 項目 79 個" in the 12-pixel font at 24 pixels.
    EXPECT_TRUE(someBlockIsNotUniform(b, {100, 132, 250, 156}));
}

// Text at scale 2 is not the picture of scale 1 enlarged: somewhere in the
// counter's labels a pixel of the enlarged picture differs.
TEST_F(ScaledSnapshotTest, TextIsRenderedAtTwiceItsSizeNotEnlarged) {
    const gfx::Bitmap one = window("counter", kCounted, 1);
    const gfx::Bitmap two = window("counter", kCounted, 2);
    int differing = 0;
    for (int y = 0; y < two.height(); ++y) {
        for (int x = 0; x < two.width(); ++x) {
            differing += two.at(x, y) != one.at(x / 2, y / 2);
        }
    }
    EXPECT_GT(differing, 100);
    // The lines and fills are the same: the rule row is the enlarged one.
    for (int x = 0; x < two.width(); ++x) {
        ASSERT_EQ(two.at(x, 92), one.at(x / 2, 46)) << x;
    }
}

// A count of eight digits widens the window; at every scale the widened
// window holds the whole line, its margin kept (the layout is made from
// text extents in logical units, rounded up).
TEST_F(ScaledSnapshotTest, AWidenedWindowHoldsItsLongestLineAtEveryScale) {
    const std::string eight = (dir_ / "eight.txt").string();
    {
        std::ofstream out(eight, std::ios::binary);
        const std::string block(1 << 20, 'a');
        for (int i = 0; i < 11; ++i) {
            out << block;
        }
        out << std::string(12345678 - 11 * (1 << 20), 'a');
    }
    const int logicalWidth = window("counter", eight, 1).width();
    EXPECT_GT(logicalWidth, 122);
    // The last column of ink on the line at y, at scale n.
    auto lastInk = [](const gfx::Bitmap& b, int n, int y) {
        int last = -1;
        for (int py = n * y; py < n * (y + 12); ++py) {
            for (int x = 0; x < b.width(); ++x) {
                if (b.at(x, py) != gfx::kFaceColor) {
                    last = std::max(last, x);
                }
            }
        }
        return last;
    };
    const gfx::Bitmap one = window("counter", eight, 1);
    for (int n : {1, 2, 3}) {
        const gfx::Bitmap b = window("counter", eight, n);
        // The lines of ASCII and the total: their digits reach as far as at
        // scale 1, N times over (the larger glyphs may end a pixel or two
        // elsewhere), and not the window's edge.
        for (int y : {32, 50}) {
            const int last = lastInk(b, n, y);
            EXPECT_GT(lastInk(one, 1, y), 64 + 30) << "y " << y << ": the count's digits";
            EXPECT_GT(last, n * (lastInk(one, 1, y) - 2)) << "scale " << n << ", y " << y;
            EXPECT_LT(last, b.width() - 2 * n) << "scale " << n << ", y " << y << ": the line "
                                               << "reaches the window's edge";
        }
    }
}

TEST_F(ScaledSnapshotTest, AScaleThatIsNotOneTwoOrThreeIsAUsageError) {
    const std::string out = (dir_ / "out.png").string();
    const std::vector<std::vector<std::string>> calls = {
        {"--window", "counter", "--scale", "4", kCounted, out},
        {"--window", "counter", "--scale", "abc", kCounted, out},
        {"--window", "analysis", "--scale", "0", kNovel, out},
        {"--window", "spectrum", "--scale", "2.5", kNovel, out},
        {"--scale", "4", "--demo", out},
    };
    for (const auto& args : calls) {
        const Outcome r = run(args);
        EXPECT_EQ(r.status, 2) << args[1] << " " << args[3];
        EXPECT_NE(r.err.find("--scale takes 1, 2 or 3"), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(out));
    }
    const Outcome missing = run({"--window", "counter", (dir_ / "missing.txt").string(), out});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("missing.txt"), std::string::npos) << missing.err;
    EXPECT_FALSE(fs::exists(out));
}

} // namespace
} // namespace qelvon
