// The costs of the counter window's redraws: a short text and a clear.
#include "platform/gfx/device_context.h"
#include "theme/theme.h"

#include <benchmark/benchmark.h>

namespace {

// The bytes are CP932, the encoding of the window's own texts, so drawing goes through double-byte
// characters as well as the ASCII blank and colon.
constexpr char kShortText[] = "\x82\xd0\x82\xe7\x82\xaa\x82\xc8 :"; // ひらがな :
// The trailing blanks belong to the cost: drawn opaque, they paint background over what a longer
// number left behind.
constexpr char kNumber[] = " 1357 \x8e\x9a        ";                // " 1357 字        "

// The context draws into the canvas, so canvas must stay declared before dc: members are built in
// this order and destroyed in reverse.
struct Window {
    qelvon::Theme theme;
    gfx::Bitmap canvas{766, 382, gfx::kFaceColor}; // the analysis window's size
    gfx::DeviceContext dc{canvas};
    Window() {
        dc.selectFont(theme.mainFont);
        dc.setTextColor(theme.textColor);
        dc.setBackgroundColor(gfx::kFaceColor);
    }
};

// Mode and alignment are set once outside the loop, so an iteration times only textOut. Passing
// the pixel pointer to DoNotOptimize keeps the drawing from counting as unused work.
void textOutShortJapanese(benchmark::State& state, gfx::BackgroundMode mode,
                          gfx::HorizontalAlign align, const char* text) {
    Window w;
    w.dc.setBackgroundMode(mode);
    w.dc.setTextAlign(align);
    w.dc.textOut(64, 88, text); // glyphs rendered once, as on the first paint
    for (auto _ : state) {
        w.dc.textOut(64, 88, text);
        benchmark::DoNotOptimize(w.canvas.data());
    }
}

void BM_TextOutOpaqueRight(benchmark::State& state) {
    textOutShortJapanese(state, gfx::BackgroundMode::Opaque, gfx::HorizontalAlign::Right,
                         kShortText);
}
void BM_TextOutTransparentLeft(benchmark::State& state) {
    textOutShortJapanese(state, gfx::BackgroundMode::Transparent, gfx::HorizontalAlign::Left,
                         kShortText);
}
void BM_TextOutNumberOpaque(benchmark::State& state) {
    textOutShortJapanese(state, gfx::BackgroundMode::Opaque, gfx::HorizontalAlign::Left, kNumber);
}

// Nothing is drawn here, so the measured size itself goes to DoNotOptimize; otherwise the call
// could be dropped as having no effect.
void BM_TextExtent(benchmark::State& state) {
    Window w;
    for (auto _ : state) {
        benchmark::DoNotOptimize(w.dc.textExtent(kShortText));
    }
}

void BM_FillRect128x150(benchmark::State& state) {
    Window w;
    for (auto _ : state) {
        w.dc.fillRect({0, 0, 128, 150}, w.theme.faceBrush);
        benchmark::DoNotOptimize(w.canvas.data());
    }
}

// Pen and brush are selected before the loop, leaving just the outline and fill of a 37 x 21
// button to be timed.
void BM_RoundRectButton(benchmark::State& state) {
    Window w;
    w.dc.selectPen(w.theme.darkPen);
    w.dc.selectBrush(w.theme.faceBrush);
    for (auto _ : state) {
        w.dc.roundRect({524, 5, 561, 26}, 4, 4);
        benchmark::DoNotOptimize(w.canvas.data());
    }
}

} // namespace

BENCHMARK(BM_TextOutOpaqueRight);
BENCHMARK(BM_TextOutTransparentLeft);
BENCHMARK(BM_TextOutNumberOpaque);
BENCHMARK(BM_TextExtent);
BENCHMARK(BM_FillRect128x150);
BENCHMARK(BM_RoundRectButton);
