// qelvon snapshot [--scale N] --demo OUT.png: draws a demonstration canvas
// without any display and writes it as a PNG, so that a person can look at
// what the canvas and the Theme produce, at the display scale given (the
// picture is N times its size). --window passes on to the window's own
// snapshot.
#include "analysis_window/control_painters.h"
#include "app/commands.h"
#include "app/commands/counter_snapshot.h"
#include "app/commands/engine_command_support.h"
#include "app/commands/spectrum_snapshot.h"
#include "app/display_scale.h"
#include "app/program.h"
#include "theme/theme.h"

#include <cerrno>
#include <cstdio>
#include <string>

namespace qelvon {

namespace {

// The size at scale 1. The coordinates in drawDemo are in these units whatever the scale.
constexpr int kWidth = 320;
constexpr int kHeight = 176;

// The Japanese texts are CP932 bytes written as escapes, so they do not depend on the encoding of
// the source.
constexpr char kSampleText[] =
    "\x82\xb1\x82\xb1\x82\xc9\x92\xb2\x82\xd7\x82\xbd\x82\xa2\x83\x65\x83\x4c\x83\x58\x83\x67"
    "\x82\xf0"; // ここに調べたいテキストを
constexpr char kSampleLine2[] = "\x83\x68\x83\x8d\x83\x62\x83\x76\x82\xb5\x82\xc4\x89\xba\x82\xb3"
                                "\x82\xa2...";      // ドロップして下さい...
constexpr char kSearchLabel[] = "\x8c\x9f\x8d\xf5"; // 検索
constexpr char kToggleLabel[] = "\x8c\x60\x91\xd4"; // 形態

// Draws the boxes in a row from x, each 40 wide with a gap of 6. From x 8 they start at 8, 54,
// 100, 146 and 192, so the last ends at 232, well inside the canvas.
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
    // Centred text makes x + 20 below the middle of the 40 wide box.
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
    drawSearchButton(dc, theme, {x, y, x + 32, y + 16}, kSearchLabel, true);
    // With y 16 the button covers y 16 to 32 and the toggle 20 to 28, so both are centred on y 24.
    drawToggle(dc, theme, {x + 56, y + 4, x + 64, y + 12}, kToggleLabel, true);
}

void drawDemo(gfx::DeviceContext& dc, const Theme& theme) {
    // The background goes first, since all the rest is drawn over it.
    dc.fillRect({0, 0, dc.width(), dc.height()}, theme.faceBrush);
    drawMaskedLogo(dc, theme, 8, 8);
    drawControls(dc, theme, 96, 16);
    drawSwatches(dc, theme, 8, 60);

    // drawSwatches leaves centred text, a transparent background and the small font behind, so the
    // text state is set anew here.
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
    // The line at y 142 parts the samples in the main font, at 112 and 126, from those in the
    // small font, at 146 and 158.
    dc.selectPen(gfx::blackPen());
    dc.moveTo(8, 142);
    dc.lineTo(kWidth - 8, 142);
}

} // namespace

// Passes on to a window's snapshot only when --window and its name are the first two arguments,
// and hands over what follows them. With --scale in front of --window the arguments go to the demo
// branch instead, which answers with the usage.
int runSnapshotCommand(Program& program, const Args& args) {
    if (args.size() >= 2 && args[0] == "--window" && args[1] == "analysis") {
        return runAnalysisSnapshot(program, Args(args.begin() + 2, args.end()));
    }
    if (args.size() >= 2 && args[0] == "--window" && args[1] == "spectrum") {
        return runSpectrumSnapshot(program, Args(args.begin() + 2, args.end()));
    }
    if (args.size() >= 2 && args[0] == "--window" && args[1] == "counter") {
        return runCounterSnapshot(program, Args(args.begin() + 2, args.end()));
    }
    // A copy, because the scale option is cut off the front before the rest is checked.
    Args demo = args;
    int scale = 1;
    if (demo.size() >= 2 && demo[0] == "--scale") {
        const std::optional<int> given = parseScaleOption(demo[1]);
        if (!given) {
            return 2;
        }
        scale = *given;
        // "--scale 2 --demo a.png" is now "--demo a.png", the exact form that the check below
        // wants.
        demo.erase(demo.begin(), demo.begin() + 2);
    }
    if (demo.size() != 2 || demo[0] != "--demo" || demo[1].empty()) {
        std::fputs("usage: qelvon snapshot [--scale N] --demo OUT.png\n"
                   "       qelvon snapshot --window counter [--encoding E] [--scale N] FILE "
                   "OUT.png\n"
                   "       qelvon snapshot --window analysis [options] FILE OUT.png\n"
                   "       qelvon snapshot --window spectrum [--encoding E] [--scale N] FILE "
                   "OUT.png [--pointer-x X]\n",
                   stderr);
        return 2;
    }
    const std::string& path = demo[1];
    // The bitmap is in real pixels: scale 2 makes it 640 by 352, while the device scale lets
    // drawDemo go on using 320 by 176.
    gfx::Bitmap canvas(kWidth * scale, kHeight * scale);
    {
        // The context lives only in this scope, so it is gone before the canvas is written.
        gfx::DeviceContext dc(canvas);
        dc.setDeviceScale(scale);
        drawDemo(dc, program.theme());
    }
    if (!gfx::writePng(canvas, path)) {
        return cannotWrite(path, errno);
    }
    return 0;
}

} // namespace qelvon
