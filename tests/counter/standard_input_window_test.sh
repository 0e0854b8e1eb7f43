#!/usr/bin/env bash
# "-" for the counter window on a real X server: the window cannot watch
# standard input, so the program says so and ends with status 2, opening
# no window; with --headless it prints the tally of standard input as
# `qelvon count -` does.
#   standard_input_window_test.sh QELVON SAMPLE
# Exits 77 (skipped) when no X server can be started here.
set -euo pipefail
source "$(dirname "$0")/../support/real_window.bash"
qelvon="$1"
sample="$2"

require_tools xdotool xwininfo
start_xvfb 640x480

status=0
bounded 20 "$qelvon" - < "$sample" > "$test_dir/out" 2> "$test_dir/err" || status=$?
[[ "$status" == 2 ]] || fail "qelvon - ended with status $status: $(cat "$test_dir/err")"
grep -q "cannot watch standard input" "$test_dir/err" ||
    fail "no word of standard input: $(cat "$test_dir/err")"
[[ ! -s "$test_dir/out" ]] || fail "qelvon - printed $(cat "$test_dir/out")"
[[ -z "$(find_windows '.')" ]] || fail "a window was left open"

bounded 20 "$qelvon" --headless - < "$sample" > "$test_dir/headless" ||
    fail "qelvon --headless - failed"
bounded 20 "$qelvon" count - < "$sample" > "$test_dir/count"
cmp -s "$test_dir/headless" "$test_dir/count" || fail "--headless - is not count -"
[[ "$(head -1 "$test_dir/count")" == "-" ]] || fail "the tally names $(head -1 "$test_dir/count")"
echo "PASSED: qelvon - is refused with status 2 on a display; --headless - counts standard input"
