#!/usr/bin/env bash
# `qelvon FILE` on a real X server (Xvfb): the counter window opens with the
# result picture (the rule's pixels, ink at the labels and the numbers),
# and Esc ends the process with status 0.
#   real_window_test.sh QELVON FILE [SCREENSHOT.png]
# Exits 77 (skipped) when no X server can be started here.
set -euo pipefail
source "$(dirname "$0")/../support/real_window.bash"
qelvon="$1"
file="$2"
shot_copy="${3:-}"

require_tools xdotool xwininfo import convert
start_xvfb 640x480

start_process "$qelvon" "$file" > "$test_dir/out" 2>&1
app_pid=$started_pid
# The counter window: viewable, named Qelvon, with its 122 x 150 client area
# (the toolkit may make other windows of the same name that never show).
has_started() {
    is_running "$app_pid" ||
        fail "qelvon ended before its window showed: $(cat "$test_dir/out"); Xvfb: $(tail -3 "$test_dir/xvfb.log")"
    wait_for_window 1 '^Qelvon$' 122 150
}
wait_until 30 has_started || fail "no viewable 122x150 window titled Qelvon appeared within 30 s"
wid="$window_id"

# The pixels of a rectangle of the screenshot as one "x y #RRGGBB" line each.
pixels() { # x y width height [FILE]
    convert "${5:-$test_dir/shot.png}" -crop "$3x$4+$1+$2" +repage -depth 8 txt:- |
        awk -v ox="$1" -v oy="$2" 'NR > 1 { split($1, p, /[,:]/); print p[1] + ox, p[2] + oy, $3 }'
}
black_on_row_46() { pixels 0 46 122 1 "${1:-}" | awk '$3 == "#000000" { n++ } END { print n + 0 }'; }
# The window is mapped before the program has painted it; on a busy machine
# the first paint may come much later. The picture counts once it has its
# rule and has stopped changing.
painted() { [[ $(black_on_row_46 "$1") == 100 ]]; }
wait_for_picture 30 "$wid" "$test_dir/shot.png" painted ||
    fail "window $wid showed no settled picture with its rule within 30 s (row 46: $(black_on_row_46) black pixels): $(cat "$test_dir/import.log")"
[[ -n "$shot_copy" ]] && cp "$test_dir/shot.png" "$shot_copy"
size="$(convert "$test_dir/shot.png" -format '%wx%h' info:)"
[[ "$size" == "122x150" ]] || fail "client area is $size, not 122x150"

face="#D4D0C8"
ink() { pixels "$@" | awk -v face="$face" '$3 != face { n++ } END { print n + 0 }'; }

# The rule: black from x 16 to x 115 on row 46, face colour either side.
black=$(black_on_row_46)
[[ "$black" == 100 ]] || fail "row 46 has $black black pixels, not 100"
row46="$(pixels 0 46 122 1)"
for x in 16 115; do
    grep -q "^$x 46 #000000$" <<< "$row46" || fail "rule pixel ($x, 46) is not black"
done
for x in 15 116; do
    grep -q "^$x 46 $face$" <<< "$row46" || fail "pixel ($x, 46) beside the rule is not the face colour"
done

# Labels end at x 64 and numbers start there: ink on both sides of each row.
for y in 4 18 32 50 88 100 112 124 136; do
    left=$(ink 20 "$y" 44 12)
    right=$(ink 64 "$y" 40 12)
    [[ "$left" -gt 0 ]] || fail "no label drawn left of x 64 at y $y"
    [[ "$right" -gt 0 ]] || fail "no number drawn right of x 64 at y $y"
done
# The heading "- SJISの解析 -" around x 64 at y 73.
[[ $(ink 20 73 88 12) -gt 0 ]] || fail "no heading at y 73"

# Esc, as real key input to the focused window, ends the program with 0.
focus_window "$wid"
bounded "$TOOL_LIMIT" xdotool key Escape
wait_for_exit 30 "$app_pid" || fail "Esc did not end the program within 30 s"
[[ "$exit_status" == 0 ]] || fail "the program ended with status $exit_status: $(cat "$test_dir/out")"
echo "PASSED: window opened with the result picture; Esc ended it with status 0"
