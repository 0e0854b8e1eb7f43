#!/usr/bin/env bash
# A window that grows under a still pointer, on a real X server (Xvfb) with
# the real SDL2 backend and the real ChaSen: the analysis window at the
# screen's corner, the pointer outside it where the window will reach;
# `xdotool windowsize` makes it 1000 x 700, the pointer enters it (a move
# behind the new size), and the window shows, pixel for pixel, what
# `qelvon snapshot --window analysis --size 1000x700` draws of the same
# file: the whole window at its new size, not the right pane alone. Then the
# same smaller, the pointer over the left pane.
#   resize_under_pointer_test.sh QELVON FIXTURE [SCREENSHOT.png]
# Exits 77 (skipped) when no X server can be started here.
set -euo pipefail
source "$(dirname "$0")/../support/real_window.bash"
# start_counting, open_analysis_window, close_both
source "$(dirname "$0")/search_view.bash"
qelvon="$1"
fixture="$2"
shot_copy="${3:-}"

require_tools xdotool xwininfo import convert compare identify
start_xvfb 1280x1024

file="$test_dir/neko.txt"
cp "$fixture" "$file"

# differing A.png B.png: how many pixels of the two pictures differ; "size"
# when their sizes differ.
differing() {
    local a="$test_dir/differing-a.png" b="$test_dir/differing-b.png"
    convert "$1" -alpha off -depth 8 "$a"
    convert "$2" -alpha off -depth 8 "$b"
    [[ "$(identify -format '%wx%h' "$a")" == "$(identify -format '%wx%h' "$b")" ]] ||
        { echo size; return; }
    compare -metric AE "$a" "$b" null: 2>&1 || true
}
# grow_to W H POINTER_X POINTER_Y: the pointer to the screen point (outside
# the window or not), then the window to W x H; waits until its picture at
# that size has settled and compares it with the snapshot at that size.
grow_to() {
    local w="$1" h="$2"
    bounded "$TOOL_LIMIT" xdotool mousemove "$3" "$4"
    sleep 0.3
    bounded "$TOOL_LIMIT" xdotool windowsize "$analysis" "$w" "$h"
    _at_size() { [[ "$(identify -format '%wx%h' "$1")" == "${w}x${h}" ]]; }
    wait_for_picture 30 "$analysis" "$test_dir/grown-${w}x${h}.png" _at_size ||
        fail "the window did not settle at ${w}x${h}"
    bounded 60 "$qelvon" snapshot --window analysis --size "${w}x${h}" "$file" \
        "$test_dir/snapshot-${w}x${h}.png" > "$test_dir/snapshot.log" 2>&1 ||
        fail "qelvon snapshot failed: $(cat "$test_dir/snapshot.log")"
    local n
    n="$(differing "$test_dir/grown-${w}x${h}.png" "$test_dir/snapshot-${w}x${h}.png")"
    [[ "$n" == 0 ]] ||
        fail "at ${w}x${h} under the pointer at ($3, $4) the window differs from the snapshot" \
            "at that size in $n pixels"
}

start_counting "$qelvon" "$file"
open_analysis_window
# At the screen's corner, so that its client area and the screen share
# their coordinates (bare Xvfb has no window manager and no frame).
bounded "$TOOL_LIMIT" xdotool windowmove --sync "$analysis" 0 0 2> /dev/null ||
    bounded "$TOOL_LIMIT" xdotool windowmove "$analysis" 0 0
wait_for_picture 30 "$analysis" "$test_dir/moved.png" || fail "the window did not settle"
size="$(identify -format '%wx%h' "$test_dir/moved.png")"
(( ${size%x*} < 900 && ${size#*x} < 600 )) || fail "the window opened at $size, not smaller"

# The pointer right of and below the window, where the right pane will be.
grow_to 1000 700 900 600
[[ -n "$shot_copy" ]] && cp "$test_dir/grown-1000x700.png" "$shot_copy"
# Smaller again, the pointer outside, then over the left pane as it comes.
grow_to 700 400 60 300

close_both
echo "PASSED: grown to 1000x700 under the entering pointer and shrunk to 700x400, the window" \
    "showed the snapshot at each size"
