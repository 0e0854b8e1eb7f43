#!/usr/bin/env bash
# The counter window on a real X server (Xvfb) given a file whose name holds
# an escape sequence and a bell (e ESC ]0;PWNED BEL ESC [31m red.txt): the
# title the server gets (_NET_WM_NAME, read back with xprop) shows them as
# control pictures (␛, ␇), never as the raw bytes a window manager or a
# terminal showing the title would act on.
#   control_title_test.sh QELVON
# Exits 77 (skipped) when no X server can be started here.
set -euo pipefail
source "$(dirname "$0")/../support/real_window.bash"
qelvon="$1"

require_tools xdotool xwininfo xprop
start_xvfb 640x480
name=$'e\e]0;PWNED\a\e[31mred.txt'
printf 'abc\n' > "$test_dir/$name"
start_process "$qelvon" "$test_dir/$name" > "$test_dir/out" 2>&1
app_pid=$started_pid
_shown() {
    is_running "$app_pid" || fail "qelvon ended: $(cat "$test_dir/out")"
    wait_for_window 1 '^e.*red\.txt - '
}
wait_until 30 _shown || fail "no window titled after the file within 30 s"
expected='_NET_WM_NAME(UTF8_STRING) = "e␛]0;PWNED␇␛[31mred.txt - 監視中"'
_titled() {
    title="$(LC_ALL=C.UTF-8 bounded "$TOOL_LIMIT" xprop -id "$window_id" _NET_WM_NAME)"
    [[ "$title" == "$expected" ]]
}
wait_until 10 _titled || fail "the title is $(printf '%q' "$title")"
focus_window "$window_id"
bounded "$TOOL_LIMIT" xdotool key Escape
wait_for_exit 20 "$app_pid" || fail "Esc did not end the program"
[[ "$exit_status" == 0 ]] || fail "the program ended with status $exit_status: $(cat "$test_dir/out")"
echo "PASSED: the title shows the name's controls as ␛ and ␇"
