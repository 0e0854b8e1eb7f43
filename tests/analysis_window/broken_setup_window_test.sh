#!/usr/bin/env bash
# The program on a real X server (Xvfb) with Debian's real ChaSen and a
# set-up it cannot read (CHASENRC names no file): the counter window opens
# and counts; Space opens the analysis window, which says in a box that the
# analyzer could not start, in two lines (the reason, the library's words);
# the counter window goes on counting meanwhile; OK closes both the box and
# the analysis window, and Esc in the counter window ends the program with
# status 0.
#   broken_setup_window_test.sh QELVON FIXTURE [SCREENSHOT.png]
# Exits 77 (skipped) when no X server can be started here.
set -euo pipefail
source "$(dirname "$0")/../support/real_window.bash"
source "$(dirname "$0")/search_view.bash"
qelvon="$1"
fixture="$2"
shot_copy="${3:-}"

require_tools xdotool xwininfo import convert compare
start_xvfb 1024x768
file="$test_dir/neko.txt"
cp "$fixture" "$file"
export CHASENRC=/nonexistent/chasenrc
start_counting "$qelvon" "$file"
wait_for_picture 30 "$counter" "$test_dir/counter-before.png" ||
    fail "the counter window's picture did not settle"

space_over_counter '^Qelvon$'
box="$window_id"
[[ -n "$(find_windows 'MorphologicalAnalysis')" ]] || fail "the box came without the analysis window"
# Ink in two text lines: the reason, then the library's words, which are
# wider than the box's least width.
ink() { # file x y width height: pixels that are not the face colour
    convert "$1" -crop "$4x$5+$2+$3" +repage -depth 8 txt:- |
        awk -v face="$face" 'NR > 1 && $3 != face { n++ } END { print n + 0 }'
}
_box_drawn() { [[ "$(ink "$1" 12 12 200 12)" -gt 50 && "$(ink "$1" 12 27 200 12)" -gt 50 ]]; }
wait_for_picture 30 "$box" "$test_dir/box.png" _box_drawn ||
    fail "the box shows no two lines of text"
[[ -n "$shot_copy" ]] && cp "$test_dir/box.png" "$shot_copy"
width="$(convert "$test_dir/box.png" -format '%w' info:)"
((width > 300)) || fail "the box is $width pixels wide: no room for the library's words"

# Counting does not wait for the analyzer: text appended now is counted.
printf 'abcdefghij\n' >> "$file"
_counted() {
    screenshot "$counter" "$test_dir/counter-after.png" || return 1
    convert "$test_dir/counter-before.png" -crop 58x12+64+32 +repage "$test_dir/a.png"
    convert "$test_dir/counter-after.png" -crop 58x12+64+32 +repage "$test_dir/b.png"
    local n
    n="$(compare -metric AE "$test_dir/a.png" "$test_dir/b.png" null: 2>&1 || true)"
    [[ "$n" =~ ^[0-9]+$ && "$n" -gt 0 ]]
}
wait_until 30 _counted || fail "the counter window did not count the appended text"

# OK (Enter) ends the box and the analysis window with it.
focus_window "$box"
bounded "$TOOL_LIMIT" xdotool key Return
_both_gone() { [[ -z "$(find_windows '^Qelvon$')" && -z "$(find_windows 'MorphologicalAnalysis')" ]]; }
wait_until 30 _both_gone || fail "the box or the analysis window stayed after OK"
is_running "$app_pid" || fail "the program ended with the analysis window"
focus_window "$counter"
bounded "$TOOL_LIMIT" xdotool key Escape
wait_for_exit 30 "$app_pid" || fail "Esc in the counter window did not end the program"
[[ "$exit_status" == 0 ]] || fail "the program ended with status $exit_status: $(cat "$test_dir/out")"
echo "PASSED: with CHASENRC naming no file the counter window counted, Space showed the box" \
    "($width px wide, two lines) over the analysis window, OK closed both, Esc ended with 0"
