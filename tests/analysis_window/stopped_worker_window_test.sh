#!/usr/bin/env bash
# The program on a real X server (Xvfb) with Debian's real ChaSen: Space
# opens the analysis window on a long text, and while its corpus is built
# the one analyzer worker is stopped (SIGSTOP), so that the build waits for
# it (30 s before it would take the worker for one that stopped answering).
# Esc in the analysis window then ends the build and closes the window at
# once, well under a second after the key; the worker is gone, and the
# counter window goes on: Esc there ends the program with status 0.
#   stopped_worker_window_test.sh QELVON FIXTURE [SCREENSHOT.png]
# SCREENSHOT.png: the analysis window while the build waits.
# Exits 77 (skipped) when no X server can be started here.
set -euo pipefail
source "$(dirname "$0")/../support/real_window.bash"
source "$(dirname "$0")/search_view.bash"
qelvon="$1"
fixture="$2"
shot_copy="${3:-}"

require_tools xdotool xwininfo import pgrep
start_xvfb 1024x768
# About 8 MB: one worker takes seconds over it.
file="$test_dir/long.txt"
cp "$fixture" "$file"
for _ in $(seq 15); do
    cat "$file" "$file" > "$test_dir/twice.txt"
    mv "$test_dir/twice.txt" "$file"
done
export QELVON_JOBS=1
start_counting "$qelvon" "$file"
space_over_counter 'MorphologicalAnalysis'
analysis="$window_id"

workers() { pgrep -P "$app_pid" -f -- '--analyzer-worker' || true; }
_worker_started() { worker="$(workers | head -1)"; [[ -n "$worker" ]]; }
wait_until 30 _worker_started || fail "the build started no analyzer worker"
kill -STOP "$worker"
_stopped() { read -r stat < "/proc/$worker/stat" && [[ "${stat##*) }" == T* ]]; }
wait_until 5 _stopped || fail "the worker $worker did not stop"
# The build now waits for the worker.
sleep 0.5
[[ -n "$(find_windows 'MorphologicalAnalysis')" ]] ||
    fail "the analysis window was gone before Esc: the build did not wait for the worker"
if [[ -n "$shot_copy" ]]; then
    screenshot "$analysis" "$test_dir/waiting.png" && cp "$test_dir/waiting.png" "$shot_copy"
fi

focus_window "$analysis"
pressed=$(_now_ms)
bounded "$TOOL_LIMIT" xdotool key Escape
_closed() { [[ -z "$(find_windows 'MorphologicalAnalysis')" ]]; }
wait_until 10 _closed || fail "Esc did not close the analysis window within 10 s"
took=$(($(_now_ms) - pressed))
((took < 1000)) || fail "the analysis window closed $took ms after Esc"
wait_until 5 eval '[[ -z "$(workers)" ]]' || fail "workers left after Esc: $(workers)"
[[ ! -e "/proc/$worker" ]] || fail "the stopped worker $worker was not reaped"
is_running "$app_pid" || fail "the program ended with the analysis window: $(cat "$test_dir/out")"

focus_window "$counter"
bounded "$TOOL_LIMIT" xdotool key Escape
wait_for_exit 30 "$app_pid" || fail "Esc in the counter window did not end the program"
[[ "$exit_status" == 0 ]] || fail "the program ended with status $exit_status: $(cat "$test_dir/out")"
echo "PASSED: Esc during a build waiting on a stopped worker closed the analysis window" \
    "$took ms after the key, no worker left; the program ended with 0"
