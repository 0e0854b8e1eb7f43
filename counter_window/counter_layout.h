// Where the counter window's pictures put their lines, and the client area
// that shows every line of a picture whole. The positions are those of a
// client area of 122 x 150. A picture with a line that does not fit there
// gets a wider client area: the result picture's lines keep their places
// (labels end at x 64, numbers start there) and the window grows to the
// right; the idle picture, whose lines are centred, grows by the same on
// both sides, its centre line moving with it. Lines the result picture
// only has for some files (the characters CP932 has no code for, the
// encoding) make it taller. Under all of them, the manuscript figures
// (manuscript_counter.h) make it taller still.
#pragma once

#include "counting/counting.h"
#include "platform/gfx/device_context.h"
#include "platform/gfx/geometry.h"
#include "platform/text/encoding.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace qelvon {

// What the pictures show: the counts of the last run, the encoding the
// file was read in, whether they are stale (the file has gone or can no
// longer be read since they were counted), and why the path cannot be
// counted (an errno, 0 when it can), which the idle picture says under
// its prompt; and the manuscript figures of the counts.
struct CounterPicture {
    CharTally tally;
    text::Encoding encoding = text::Encoding::Cp932;
    bool stale = false;
    int failure = 0;
    ManuscriptFigures manuscript;
};

// The pictures' own texts (CP932).
inline constexpr char kDropPrompt1[] =
    "\x82\xb1\x82\xb1\x82\xc9\x92\xb2\x82\xd7\x82\xbd\x82\xa2\x83\x65"
    "\x83\x4c\x83\x58\x83\x67\x82\xf0"; // ここに調べたいテキストを
inline constexpr char kDropPrompt2[] =
    "\x83\x68\x83\x8d\x83\x62\x83\x76\x82\xb5\x82\xc4\x89\xba\x82\xb3"
    "\x82\xa2..."; // ドロップして下さい...
inline constexpr char kPlugInLabel[] = "PlugIn:";
inline constexpr char kVersionText[] = "Ver1.3";
inline constexpr char kAnalysisHeading[] = "- SJIS\x82\xcc\x89\xf0\x90\xcd -"; // - SJISの解析 -

inline constexpr gfx::Size kBaseClientSize{122, 150};
inline constexpr int kLabelRight = 64;  // result labels end here, numbers start here
inline constexpr int kMainCountTop = 4; // the first main count; then every 14
inline constexpr int kMainCountStep = 14;
inline constexpr int kBreakdownTop = 88; // the first breakdown line; then every 12
inline constexpr int kBreakdownStep = 12;
// The least distance from a line's ends to the client area's edges.
inline constexpr int kEdgeMargin = 4;
// The manuscript figures' lines: a rule like the total's one pixel under the
// cell of the line above, the first line 4 under the rule, then every 14
// (the parentheses of 原稿用紙's reach into a thirteenth row).
inline constexpr int kManuscriptRuleGap = 1;
inline constexpr int kManuscriptTop = 4;
inline constexpr int kManuscriptStep = 14;

struct ResultLayout {
    // "その他 :" under "ASCII :", where a fourth main count goes; the rule,
    // the total, the heading and the breakdown move down by shift (one main
    // count's step) to make room.
    bool unmappedLine = false;
    int shift = 0;
    // The line under the breakdown that names the encoding the counts were
    // read from (for a file not in CP932); -1 when there is none.
    int encodingTop = -1;
    // The rule over the manuscript figures, under the breakdown and the
    // encoding line; their lines are at manuscriptLineTop. -1 for counts
    // of nothing, which are never shown: no figures then.
    int manuscriptRule = -1;
    // The least client area that shows every line whole; never smaller
    // than kBaseClientSize.
    gfx::Size client = kBaseClientSize;
};
// The context must hold the font the picture is drawn in.
ResultLayout layoutResult(const gfx::DeviceContext& dc, const CounterPicture& picture);
// The top of the manuscript figures' line i (0: 本文, ..., 3: 読了).
inline int manuscriptLineTop(const ResultLayout& layout, int i) {
    return layout.manuscriptRule + kManuscriptTop + i * kManuscriptStep;
}

// The idle picture's line that says what is wrong with the path.
inline constexpr int kIdleFailureTop = 88;

// The client area the idle picture needs; analyzerLabel is empty when no
// analyzer is loaded (no "PlugIn:" line), failureText when nothing is
// wrong with the path.
gfx::Size idleClientSize(const gfx::DeviceContext& dc, std::string_view analyzerLabel,
                         std::string_view failureText = {});
// The idle picture's centre line in a client area of that width: x 63 in
// the base width, half of any widening further right.
int idleCentreLine(int clientWidth);

// The client width the three main counts need, as a counting run shows
// them while it counts.
int mainCountsWidth(const gfx::DeviceContext& dc, const CharTally& tally);

// The number texts as the pictures draw them: a space, the number, and
// spaces that wipe the digits of a longer number drawn there before (the
// text is drawn opaque). Every count is shown exactly, whatever its size.
std::string countText(std::int64_t count);
// The total: " 1357 字" and spaces.
std::string totalText(std::int64_t total);
// "UTF-8 から変換": the line that names what a file not in CP932 was read in.
std::string encodingText(text::Encoding encoding);
// A manuscript figure's value as drawn, after a space: " 161482 字".
std::string manuscriptValueText(const std::string& value);

} // namespace qelvon
