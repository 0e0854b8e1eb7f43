// qelvon snapshot --demo OUT.png: draws a demonstration canvas without any
// display and writes it as a PNG, so that a person can look at what the
// canvas and the Theme produce.
#include "app/commands.h"
#include "app/commands/spectrum_snapshot.h"
#include "common/theme.h"

#include <cstdio>
#include <string>

namespace qelvon {

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 176;
constexpr int kLogoWidth = 64;
constexpr int kLogoHeight = 42;

constexpr char kSampleText[] =
    "\x82\xb1\x82\xb1\x82\xc9\x92\xb2\x82\xd7\x82\xbd\x82\xa2\x83\x65\x83\x4c\x83\x58\x83\x67"
    "\x82\xf0"; // ここに調べたいテキストを
constexpr char kSampleLine2[] = "\x83\x68\x83\x8d\x83\x62\x83\x76\x82\xb5\x82\xc4\x89\xba\x82\xb3"
                                "\x82\xa2...";      // ドロップして下さい...
constexpr char kSearchLabel[] = "\x8c\x9f\x8d\xf5"; // 検索
constexpr char kToggleLabel[] = "\x8c\x60\x91\xd4"; // 形態

void drawLogo(gfx::DeviceContext& dc, const Theme& theme, int x, int y) {
    // The masked copy: the mask (rows 42-83) with AND, then the picture
    // (rows 0-41) with OR, which leaves the face colour around the bowl.
    dc.bitBlt(x, y, kLogoWidth, kLogoHeight, *theme.logoDC, 0, kLogoHeight, gfx::RasterOp::And);
    dc.bitBlt(x, y, kLogoWidth, kLogoHeight, *theme.logoDC, 0, 0, gfx::RasterOp::Or);
}

void drawSwatches(gfx::DeviceContext& dc, const Theme& theme, int x, int y) {
    struct Swatch {
        gfx::ColorRef color;
        const char* name;
    };
    const Swatch swatches[] = {
        {theme.faceBrush.color, "face"}, {theme.lightBrush.color, "light"},
        {theme.darkBrush.color, "dark"}, {theme.accentPen.color, "accent"},
        {theme.textColor, "text"},
    };
    dc.selectFont(theme.smallFont);
    dc.setTextColor(theme.textColor);
    dc.setBackgroundMode(gfx::BackgroundMode::Transparent);
    dc.setTextAlign(gfx::HorizontalAlign::Center);
    for (const Swatch& s : swatches) {
        gfx::Rect box{x, y, x + 40, y + 24};
        dc.fillRect(box, gfx::Brush::solid(s.color));
        dc.frameRect(box, gfx::blackBrush());
        dc.textOut(x + 20, y + 26, s.name);
        x += 46;
    }
}

void drawControls(gfx::DeviceContext& dc, const Theme& theme, int x, int y) {
    // A raised button and a toggle that is on, as the windows draw them.
    const gfx::Rect b{x, y, x + 32, y + 16};
    dc.setTextColor(theme.textColor);
    dc.setBackgroundMode(gfx::BackgroundMode::Transparent);
    dc.selectBrush(gfx::hollowBrush());
    dc.selectPen(theme.darkPen);
    dc.roundRect({b.left - 3, b.top - 3, b.right + 2, b.bottom + 2}, 4, 4);
    dc.selectPen(theme.lightPen);
    dc.roundRect({b.left - 1, b.top - 1, b.right + 4, b.bottom + 4}, 4, 4);
    dc.selectBrush(theme.faceBrush);
    dc.selectPen(gfx::blackPen());
    dc.roundRect(b, 4, 4);
    dc.selectFont(theme.smallFont);
    dc.setTextAlign(gfx::HorizontalAlign::Left);
    dc.textOut(b.left + 6, b.top + 3, kSearchLabel);

    const gfx::Rect t{x + 56, y + 4, x + 64, y + 12};
    dc.selectBrush(gfx::hollowBrush());
    dc.selectPen(theme.lightPen);
    dc.roundRect({t.left - 1, t.top - 1, t.right - 1, t.bottom - 1}, 4, 4);
    dc.selectPen(theme.darkPen);
    dc.roundRect({t.left + 1, t.top + 1, t.right + 2, t.bottom + 2}, 4, 4);
    dc.selectPen(gfx::blackPen());
    dc.roundRect(t, 4, 4);
    dc.textOut(t.right + 2, t.top, kToggleLabel);
    dc.selectPen(gfx::nullPen());
    dc.selectBrush(gfx::whiteBrush());
    dc.roundRect({t.left + 2, t.top + 2, t.right - 1, t.bottom - 1}, 1, 1);
}

void drawDemo(gfx::DeviceContext& dc, const Theme& theme) {
    dc.fillRect({0, 0, dc.width(), dc.height()}, theme.faceBrush);
    drawLogo(dc, theme, 8, 8);
    drawControls(dc, theme, 96, 16);
    drawSwatches(dc, theme, 8, 60);

    dc.setTextColor(theme.textColor);
    dc.setBackgroundMode(gfx::BackgroundMode::Opaque);
    dc.setBackgroundColor(theme.faceBrush.color);
    dc.setTextAlign(gfx::HorizontalAlign::Left);
    dc.selectFont(theme.mainFont);
    dc.textOut(8, 112, kSampleText);
    dc.textOut(8, 126, kSampleLine2);
    dc.selectFont(theme.smallFont);
    dc.textOut(8, 146, kSampleText);
    dc.textOut(8, 158, kSampleLine2);
    dc.selectPen(gfx::blackPen());
    dc.moveTo(8, 142);
    dc.lineTo(kWidth - 8, 142);
}

} // namespace

int runSnapshotCommand(const Args& args) {
    if (args.size() >= 2 && args[0] == "--window" && args[1] == "spectrum") {
        return runSpectrumSnapshot(Args(args.begin() + 2, args.end()));
    }
    if (args.size() != 2 || args[0] != "--demo" || args[1].empty()) {
        std::fputs("usage: qelvon snapshot --demo OUT.png\n"
                   "       qelvon snapshot --window spectrum [--encoding E] FILE OUT.png "
                   "[--pointer-x X]\n",
                   stderr);
        return 2;
    }
    const std::string& path = args[1];
    Theme theme;
    gfx::Bitmap canvas(kWidth, kHeight);
    {
        gfx::DeviceContext dc(canvas);
        drawDemo(dc, theme);
    }
    if (!gfx::writePng(canvas, path)) {
        std::fprintf(stderr, "qelvon: cannot write '%s'\n", path.c_str());
        return 1;
    }
    return 0;
}

} // namespace qelvon
