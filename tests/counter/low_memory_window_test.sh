#!/usr/bin/env bash
# The counter window on a real X server (Xvfb) under a limit of its address
# space (ulimit -v) of 28 to 52 MB, in steps: wherever the count's blocks
# or tables cannot be had, the window reads in smaller blocks or says so in
# its title (メモリが足りません) and on stderr, and lives on; it never
# aborts, and never shows a title it could not convert. Esc then ends it
# with status 0. A limit under which the program cannot even load its
# libraries, build its tables, open the display or make its window is no
# failure, as long as it said so and no signal ended it; at least one limit
# must show the window. (Xlib itself asserts when libxcb cannot allocate a
# reply, and aborts: that abort, in the X library, is told apart and let
# pass.)
#   low_memory_window_test.sh QELVON
# Exits 77 (skipped) when no X server can be started here.
set -euo pipefail
source "$(dirname "$0")/../support/real_window.bash"
qelvon="$1"

require_tools xdotool xwininfo xprop
start_xvfb 640x480
file="$test_dir/big.txt"
# 4 MB of ASCII lines: read as possibly UTF-8, with the tables that takes.
{ yes 'The quick brown fox jumps over the lazy dog, again and again.' || true; } |
    head -c 4000000 > "$file"

shown=0
# The abort of Xlib's own assertion (xcb_io.c) under the limit.
xlib_asserted() { grep -q "xcb_io.c:.*Assertion" "$1"; }
for limit in $(seq 28000 2000 52000); do
    out="$test_dir/out-$limit"
    start_process bash -c "ulimit -v $limit && exec \"\$0\" \"\$1\"" "$qelvon" "$file" > "$out" 2>&1
    app_pid=$started_pid
    title=""
    _settled() {
        is_running "$app_pid" || return 0
        local w
        w="$(find_windows '^big.txt - ' | head -1)"
        [[ -n "$w" ]] || return 1
        title="$(LC_ALL=C.UTF-8 bounded "$TOOL_LIMIT" xprop -id "$w" _NET_WM_NAME 2> /dev/null)" || return 1
        title="${title#*= \"}"
        title="${title%\"}"
        [[ "$title" == "big.txt - 監視中" || "$title" == "big.txt - メモリが足りません" ]] ||
            return 1
        window_id="$w"
    }
    wait_until 30 _settled || fail "ulimit -v $limit: the title settled on none: '$title'"
    if ! is_running "$app_pid"; then
        wait_for_exit 5 "$app_pid"
        if xlib_asserted "$out"; then
            echo "ulimit -v $limit: Xlib asserted: $(grep -o 'Assertion.*' "$out")"
            continue
        fi
        ((exit_status < 128)) && ! grep -q 'terminate called' "$out" ||
            fail "ulimit -v $limit: the program died with status $exit_status: $(tail -3 "$out")"
        echo "ulimit -v $limit: could not start ($exit_status): $(tail -1 "$out")"
        continue
    fi
    if [[ "$title" == *メモリが足りません ]]; then
        grep -q 'big.txt: not enough memory to count it' "$out" ||
            fail "ulimit -v $limit: stderr did not say why: $(cat "$out")"
    fi
    focus_window "$window_id"
    bounded "$TOOL_LIMIT" xdotool key Escape
    wait_for_exit 20 "$app_pid" || fail "ulimit -v $limit: Esc did not end the program"
    if ((exit_status >= 128)) && xlib_asserted "$out"; then
        echo "ulimit -v $limit: Xlib asserted: $(grep -o 'Assertion.*' "$out")"
        continue
    fi
    [[ "$exit_status" == 0 ]] ||
        fail "ulimit -v $limit: the program ended with status $exit_status: $(tail -3 "$out")"
    echo "ulimit -v $limit: $title"
    shown=$((shown + 1))
done
((shown > 0)) || fail "no limit let the window show"
echo "PASSED: under every limit the window counted or said memory was short; $shown showed it"
