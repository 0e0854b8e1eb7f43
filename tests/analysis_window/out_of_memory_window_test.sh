#!/usr/bin/env bash
# The program on a real X server (Xvfb) under a limit on its address space
# (ulimit -v), watching a sparse file larger than that limit: the counter
# window counts it; Space opens no analysis window but a box that says
# memory ran out, and the program lives on: OK closes the box, and Esc in
# the counter window ends the program with status 0.
#   out_of_memory_window_test.sh QELVON [SCREENSHOT.png]
# Exits 77 (skipped) when no X server can be started here, and in the
# sanitizer build, whose runtime reserves more address space than the limit.
set -euo pipefail
source "$(dirname "$0")/../support/real_window.bash"
source "$(dirname "$0")/search_view.bash"
qelvon="$1"
shot_copy="${2:-}"

[[ "${QELVON_SANITIZED:-0}" == 1 ]] && skip "the sanitizers reserve more address space than the limit"
require_tools xdotool xwininfo import convert
start_xvfb 1024x768
# A line of text, then holes up to 1 GiB: the image of the file cannot be had
# within 700 MB of address space.
file="$test_dir/large.txt"
printf 'abc\n' > "$file"
truncate -s 1G "$file"
start_process bash -c 'ulimit -v 700000 && exec "$0" "$@"' "$qelvon" "$file" > "$test_dir/out" 2>&1
app_pid=$started_pid
_counter_shown() {
    is_running "$app_pid" || fail "qelvon ended: $(cat "$test_dir/out")"
    wait_for_window 1 '^large\.txt - '
}
wait_until 40 _counter_shown || fail "no counter window appeared within 40 s"
counter="$window_id"

space_over_counter '^Qelvon$'
box="$window_id"
# Pixels of a rectangle of a screenshot that are not the face colour.
ink() { # file x y width height
    pixels "$@" | awk -v face="$face" '$3 != face { n++ } END { print n + 0 }'
}
_box_drawn() { [[ "$(ink "$1" 12 12 200 12)" -gt 50 ]]; }
wait_for_picture 30 "$box" "$test_dir/box.png" _box_drawn || fail "the box shows no text"
[[ -n "$shot_copy" ]] && cp "$test_dir/box.png" "$shot_copy"
[[ -z "$(find_windows 'MorphologicalAnalysis')" ]] || fail "an analysis window opened"
is_running "$app_pid" || fail "qelvon ended: $(cat "$test_dir/out")"

# OK (Enter) closes the box; the counter window is still there and takes Esc.
focus_window "$box"
bounded "$TOOL_LIMIT" xdotool key Return
_box_gone() { [[ -z "$(find_windows '^Qelvon$')" ]]; }
wait_until 30 _box_gone || fail "the box stayed after OK"
is_running "$app_pid" || fail "qelvon ended with the box: $(cat "$test_dir/out")"
[[ -n "$(find_windows '^large\.txt - ')" ]] || fail "the counter window went"
focus_window "$counter"
bounded "$TOOL_LIMIT" xdotool key Escape
wait_for_exit 30 "$app_pid" || fail "Esc in the counter window did not end the program"
[[ "$exit_status" == 0 ]] || fail "the program ended with status $exit_status: $(cat "$test_dir/out")"
echo "PASSED: under ulimit -v 700000 Space over a 1 GiB sparse file showed a box and no" \
    "analysis window, OK closed it, Esc ended the program with 0"
