// The panes of the analysis window. Each is a painter of (device context,
// Theme, view state[, corpus]) that only draws: what a paint changes in the
// state (the drawn-tab marks, the clamped scroll positions, the sort bar's
// place) it returns, and the renderer stores it. Each leaves the context's
// state as it found it.
//
// The regions, in client pixels of a client area W x H:
//   logo            (0, 0) to (64, 42)
//   list tab strip  the band (0, 40) to (128, 65), tabs at y 48 to 64
//   view tab strip  tabs at (128, 48) to (192, 64), outline running to W - 2
//   left pane       (0, 65) to (129, H)
//   right pane      x from 129 to W: the standard view or the search view
#pragma once

#include "analysis/corpus/corpus.h"
#include "analysis/corpus/search.h"
#include "analysis_window/analysis_view_state.h"
#include "platform/gfx/device_context.h"
#include "theme/theme.h"

#include <cstdint>
#include <optional>

namespace qelvon {

// The labels of the three term lists, as their tabs and the search view's
// field toggles show them: 形態, 品詞, 活用.
inline constexpr char kTermListLabels[3][5] = {"\x8c\x60\x91\xd4", "\x95\x69\x8e\x8c",
                                               "\x8a\x88\x97\x70"};

// How many rows above its cell a glyph's ink may reach: hinted outlines of
// some fonts rise a row above the 11-pixel cell (Ume UI Gothic's kana and
// kanji do). A text drawn again over itself is cleared from this high, so
// that its smoothed edges do not darken.
inline constexpr int kGlyphRise = 2;

// Colours of the panes besides the Theme's.
inline constexpr gfx::ColorRef kNumberColor = 0x00202020;   // heading, numbers, divider
inline constexpr gfx::ColorRef kActiveColor = 0x004040FF;   // the order in force, marks
inline constexpr gfx::ColorRef kInactiveColor = 0x00808080; // the other order

// The logo: the bowl's masked copy at (0, 0).
void paintLogo(gfx::DeviceContext& dc, const Theme& theme);

// The list tab strip 形態 / 品詞 / 活用 with the selected tab open towards
// the list, and the indicator "N" (counts) or "%" (percentages).
void paintListTabStrip(gfx::DeviceContext& dc, const Theme& theme, const AnalysisViewState& state);

// The view tab strip 標準 / 検索, after clearing the whole right pane and
// the space between the logo and the tabs.
void paintViewTabStrip(gfx::DeviceContext& dc, const Theme& theme, const AnalysisViewState& state,
                       gfx::Size client);

// What a left-pane paint found.
struct TermListPaint {
    std::int32_t listScroll; // the selected list's scroll, clamped to 0 ... entries
    gfx::Rect sortBarRect;   // where the sort bar was drawn
};

// The selected term list from its scroll position: heading, one row per
// entry (term and count or share) from y 81 every 13 pixels while rows fit,
// the sort bar at the foot. The number is right-aligned at x 126; the
// term's ellipsis box runs from x 4 to 110, or to a pixel before the
// number where the number, measured in its font, starts left of 111.
TermListPaint paintTermListPane(gfx::DeviceContext& dc, const Theme& theme,
                                const AnalysisViewState& state, const Corpus& corpus,
                                gfx::Size client);

// How many entries the term list shows whole above the sort bar in a
// client area that size, at least one: a page for Page Up and Page Down.
int termListRowsShown(gfx::Size client);

// The entry (its place in the list shown) whose row is at (x, y) of the
// left pane, among the rows shown whole above the sort bar: a row and the
// gap below it; nothing elsewhere.
std::optional<std::size_t> termListEntryAt(const AnalysisViewState& state, const Corpus& corpus,
                                           gfx::Size client, int x, int y);

// The standard view: the previous, current and next sentence, the counter
// "n/count" in the view tab strip 8 pixels right of the view tabs (its cell
// ending on the strip's outline at y 64), the current sentence's tokens in
// the grid, whose area (129, 65) to (W, H) it clears first. Returns the
// current sentence as the view clamps it (to 1 ... sentenceCount, 0 for an
// empty corpus).
std::int32_t paintStandardView(gfx::DeviceContext& dc, const Theme& theme,
                               const AnalysisViewState& state, const Corpus& corpus,
                               gfx::Size client);

// The search view: the edit box, the search button and the three toggles,
// then the result list. Returns the hit scroll position as the list clamps
// it.
std::int32_t paintSearchView(gfx::DeviceContext& dc, const Theme& theme,
                             const AnalysisViewState& state, const SearchState& search,
                             const Corpus& corpus, gfx::Size client);

// The result list of the last search under the search view's controls
// (with showKwic, the keyword-in-context rows below):
// nothing before the first search; else the headings "解析行" and
// "当該文字列" at y 78, from y 92 one row every 14 pixels for each hit from
// hitScroll on (while the row before began no lower than H): the
// sentence's tokens one after another from the rule + 2, those that match a
// term in the colour of the first such term, and its number on a dark
// block from x 138 to the rule; a rule beside the rows, at x 168 or as far
// right as the corpus's largest sentence number needs, and "検索結果: N"
// 28 pixels below the last row; all clipped to the pane. With showKwic the
// rows are the search's keys (keyHits) from hitScroll on: each key's left
// edge in the middle of the room right of the rule, the words before it
// right-aligned to it and those after it following it, clipped to that
// room, coloured as the sentence rows; the number is the key's sentence's
// and N the number of keys. Returns the hit scroll position clamped to the
// number of rows.
std::int32_t paintSearchResults(gfx::DeviceContext& dc, const Theme& theme,
                                const AnalysisViewState& state, const SearchState& search,
                                const Corpus& corpus, gfx::Size client);

// How many hits the result list shows whole in a client area that size,
// at least one: a page for Page Up and Page Down.
int resultRowsShown(gfx::Size client);
// The rows the result list has: the search's hits, or with showKwic its
// keys.
std::int32_t resultRowCount(const AnalysisViewState& state, const SearchState& search);

// The colour of the tokens that match term t of termCount terms: hues
// spread evenly round the circle from red, saturation 0.8, value 1.0.
gfx::ColorRef termColor(std::size_t t, std::size_t termCount);

} // namespace qelvon
