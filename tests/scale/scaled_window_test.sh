#!/usr/bin/env bash
# The program's real windows at display scale 2 on a real X server (Xvfb),
# with the real SDL2 backend and the real ChaSen:
#   - how the scale is chosen: --scale, QELVON_SCALE (a bad value warned
#     about, and 1), GDK_SCALE, the X resource Xft.dpi (192: 2, 288: 3),
#     --scale over the environment; the counter window's client area is
#     150 x N high;
#   - the counter window at --scale 2 is, pixel for pixel, its snapshot
#     at --scale 2;
#   - Space opens the analysis window at twice its size; the pointer at its
#     tab 品詞's own coordinates (40, 55) is not on the tab, at twice them it
#     selects it;
#   - S opens the spectrum window, pixel for pixel its snapshot at scale 2;
#     the pointer over twice column 100 shows column 100's readout; a click
#     at twice the centre of 終了 closes it;
#   - Esc closes the analysis window, Esc in the counter window ends the
#     program with status 0.
#   scaled_window_test.sh QELVON COUNTED NOVEL [SCREENSHOT.png]
# Exits 77 (skipped) when no X server can be started here.
set -euo pipefail
source "$(dirname "$0")/../support/real_window.bash"
# start_counting, space_over_counter, pixel
source "$(dirname "$0")/../analysis_window/search_view.bash"
qelvon="$1"
counted="$2"
novel="$3"
shot_copy="${4:-}"

require_tools xdotool xwininfo import convert compare xprop
start_xvfb 1920x1200

light="#E4E0D8"

# snapshot OUT.png ARGS...: qelvon snapshot ARGS at scale 2, as the program
# draws it headless.
snapshot() {
    local out="$1"
    shift
    bounded 60 "$qelvon" snapshot "$@" "$out" > "$test_dir/snapshot.log" 2>&1 ||
        fail "qelvon snapshot $* failed: $(cat "$test_dir/snapshot.log")"
}
differing() { # A.png B.png: pixels that differ, "size" when the sizes do
    local a="$test_dir/differing-a.png" b="$test_dir/differing-b.png"
    convert "$1" -alpha off -depth 8 "$a"
    convert "$2" -alpha off -depth 8 "$b"
    [[ "$(identify -format '%wx%h' "$a")" == "$(identify -format '%wx%h' "$b")" ]] ||
        { echo size; return; }
    compare -metric AE "$a" "$b" null: 2>&1 || true
}
same_pixels() { [[ "$(differing "$@")" == 0 ]]; } # reference shot
height_of() { convert "$1" -format '%h' info:; }

# The pointer away from where the windows open.
bounded "$TOOL_LIMIT" xdotool mousemove 1919 1199

# --- The choice of the scale: the idle counter window's height, 150 x N.
# idle_height VARIABLE=VALUE... -- ARGS...: starts the program with the
# environment and arguments given, waits for its idle window and puts its
# client height in $idle; Esc ends it.
idle_height() {
    local environment=()
    while [[ "$1" != -- ]]; do
        environment+=("$1")
        shift
    done
    shift
    start_process env "${environment[@]}" "$qelvon" "$@" > "$test_dir/idle.log" 2>&1
    app_pid=$started_pid
    _idle_shown() {
        is_running "$app_pid" || fail "qelvon ${environment[*]} $* ended: $(cat "$test_dir/idle.log")"
        wait_for_window 1 '^Qelvon$'
    }
    wait_until 30 _idle_shown || fail "no idle window for ${environment[*]} $*"
    local w="$window_id"
    idle="$(bounded "$TOOL_LIMIT" xwininfo -id "$w" | awk '/Height:/ { print $2 }')"
    focus_window "$w"
    bounded "$TOOL_LIMIT" xdotool key Escape
    wait_for_exit 30 "$app_pid" || fail "Esc did not end qelvon ${environment[*]} $*"
}
set_xft_dpi() { # DPI, or "" for none
    if [[ -n "$1" ]]; then
        bounded "$TOOL_LIMIT" xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "Xft.dpi:	$1"
    else
        bounded "$TOOL_LIMIT" xprop -root -remove RESOURCE_MANAGER
    fi
}
# expect_height HEIGHT VARIABLE=VALUE... -- ARGS...
expect_height() {
    local expected="$1"
    shift
    idle_height "$@"
    [[ "$idle" == "$expected" ]] || fail "with $* the window is $idle high, not $expected"
}
unset QELVON_SCALE GDK_SCALE
expect_height 150 -- --scale 1
expect_height 300 -- --scale 2
expect_height 450 -- --scale 3
expect_height 300 QELVON_SCALE=2 --
expect_height 150 QELVON_SCALE=3 -- --scale 1
expect_height 150 QELVON_SCALE=abc GDK_SCALE=2 --
grep -q "QELVON_SCALE must be 1, 2 or 3, not 'abc'" "$test_dir/idle.log" ||
    fail "a bad QELVON_SCALE was not warned about: $(cat "$test_dir/idle.log")"
expect_height 300 GDK_SCALE=2 --
expect_height 150 --
set_xft_dpi 192
expect_height 300 --
set_xft_dpi 288
expect_height 450 --
expect_height 150 GDK_SCALE=1 --
set_xft_dpi ""
echo "the scale: --scale, QELVON_SCALE, GDK_SCALE and Xft.dpi chose it"

# --- The counter window at scale 2 is its snapshot at scale 2.
file="$test_dir/$(basename "$counted")"
cp "$counted" "$file"
snapshot "$test_dir/counter-snapshot.png" --window counter --scale 2 "$file"
start_process "$qelvon" --scale 2 "$file" > "$test_dir/out" 2>&1
app_pid=$started_pid
_counter_shown() {
    is_running "$app_pid" || fail "qelvon ended: $(cat "$test_dir/out")"
    wait_for_window 1 "^$(basename "$file") - "
}
wait_until 30 _counter_shown || fail "no counter window at scale 2"
counter="$window_id"
wait_for_picture 30 "$counter" "$test_dir/counter.png" same_pixels "$test_dir/counter-snapshot.png" ||
    fail "the counter window at scale 2 is not its snapshot:" \
        "$(differing "$test_dir/counter-snapshot.png" "$test_dir/counter.png") pixels differ"
[[ -n "$shot_copy" ]] && cp "$test_dir/counter.png" "${shot_copy%.png}-counter.png"
focus_window "$counter"
bounded "$TOOL_LIMIT" xdotool key Escape
wait_for_exit 30 "$app_pid" || fail "Esc did not end the counter window at scale 2"

# --- The analysis window at scale 2: twice its size; the pointer's
# screen position is halved before the window's hit tests.
file="$test_dir/neko.txt"
cp "$novel" "$file"
start_process "$qelvon" --scale 2 "$file" > "$test_dir/out" 2>&1
app_pid=$started_pid
wait_until 30 _counter_shown || fail "no counter window for the novel at scale 2"
counter="$window_id"
space_over_counter 'MorphologicalAnalysis'
analysis="$window_id"
# The corpus built, the standard view drawn: the grid's light strip at
# twice (140, 70).
_standard_view() { [[ "$(pixel "$1" 280 140)" == "$light" ]]; }
wait_for_picture 30 "$analysis" "$test_dir/standard.png" _standard_view ||
    fail "the analysis window showed no standard view at scale 2"
# The window's size at scale 1 is its template's, in the font's units.
"$qelvon" snapshot --window analysis "$file" "$test_dir/analysis-one.png" > /dev/null 2>&1 ||
    fail "no snapshot of the analysis window at scale 1"
one="$(convert "$test_dir/analysis-one.png" -format '%w %h' info:)"
twice="$((2 * ${one% *}))x$((2 * ${one#* }))"
size="$(convert "$test_dir/standard.png" -format '%wx%h' info:)"
[[ "$size" == "$twice" ]] || fail "the analysis window is $size, not twice ${one/ / x }"
# The tab line at twice y 64, two rows thick; 形態 lit.
for y in 128 129; do
    [[ "$(pixel "$test_dir/standard.png" 100 "$y")" == "#000000" ]] || fail "no tab line on row $y"
done
[[ "$(pixel "$test_dir/standard.png" 6 100)" == "$light" ]] || fail "形態 is not the lit tab"

# The pointer at 品詞's own coordinates is at (20, 27) in the window: on no
# tab, 形態 stays lit.
bounded "$TOOL_LIMIT" xdotool mousemove --window "$analysis" 40 55
wait_for_picture 30 "$analysis" "$test_dir/half-way.png" ||
    fail "the analysis window did not settle after the pointer moved"
[[ "$(pixel "$test_dir/half-way.png" 6 100)" == "$light" &&
    "$(pixel "$test_dir/half-way.png" 70 100)" != "$light" ]] ||
    fail "the pointer at (40, 55) on the screen changed the list tab"
# At twice them it is on 品詞.
bounded "$TOOL_LIMIT" xdotool mousemove --window "$analysis" 80 110
_pos_lit() { [[ "$(pixel "$1" 70 100)" == "$light" && "$(pixel "$1" 6 100)" != "$light" ]]; }
wait_for_picture 30 "$analysis" "$test_dir/pos.png" _pos_lit ||
    fail "the pointer at twice 品詞's coordinates did not select it"
[[ -n "$shot_copy" ]] && cp "$test_dir/pos.png" "$shot_copy"

# --- S: the spectrum window at scale 2, its snapshot's pixels.
lengths="$test_dir/neko-spectrum.txt"
cp "$novel" "$lengths"
snapshot "$test_dir/spectrum-snapshot.png" --window spectrum --scale 2 "$lengths"
snapshot "$test_dir/readout-snapshot.png" --window spectrum --scale 2 --pointer-x 100 "$lengths"
bounded "$TOOL_LIMIT" xdotool mousemove 1919 1199
focus_window "$analysis"
bounded "$TOOL_LIMIT" xdotool key s
# The window is its snapshot's size: the template's, in the font's units.
spectrum_size="$(convert "$test_dir/spectrum-snapshot.png" -format '%w %h' info:)"
wait_for_window 30 '^ Spectre$' $spectrum_size ||
    fail "S opened no ${spectrum_size/ / x } spectrum window"
spectrum="$window_id"
wait_for_picture 30 "$spectrum" "$test_dir/spectrum.png" same_pixels \
    "$test_dir/spectrum-snapshot.png" ||
    fail "the spectrum window at scale 2 is not its snapshot:" \
        "$(differing "$test_dir/spectrum-snapshot.png" "$test_dir/spectrum.png") pixels differ"
# The pointer over twice column 100 shows column 100's readout.
bounded "$TOOL_LIMIT" xdotool mousemove --window "$spectrum" 200 60
wait_for_picture 30 "$spectrum" "$test_dir/readout.png" same_pixels \
    "$test_dir/readout-snapshot.png" ||
    fail "the pointer at x 200 did not show column 100's readout:" \
        "$(differing "$test_dir/readout-snapshot.png" "$test_dir/readout.png") pixels differ"
# 終了 spans x 193 to 254 at scale 1, its top and foot as the template's
# units fall in the font: the column through its middle, twice x 223, goes
# from the button's white top edge to its dark foot in the snapshot.
button_y="$(convert "$test_dir/spectrum-snapshot.png" -crop 1x+446+128 +repage -depth 8 txt:- |
    awk -F'[,:]' 'NR > 1 && /#FFFFFF/ && !top {top = $2} NR > 1 && /#404040/ {foot = $2}
                  END {print 128 + int((top + foot) / 2)}')"
bounded "$TOOL_LIMIT" xdotool mousemove --window "$spectrum" 446 "$button_y" click 1
_spectrum_closed() { [[ -z "$(find_windows '^ Spectre$')" ]]; }
wait_until 30 _spectrum_closed || fail "a click at twice 終了's centre did not close the spectrum window"

close_both
echo "PASSED: at scale 2 the counter and spectrum windows are their snapshots, the analysis" \
    "window ($size) selects 品詞 at twice its coordinates and not at them, a click at twice" \
    "終了's centre closes the spectrum window"
