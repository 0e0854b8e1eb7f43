#!/usr/bin/env bash
# The X server going away under the program (Xvfb killed), with each of its
# windows open in turn: the counter window alone, the analysis window, the
# spectrum window over it, the F1 box, the box that says the analyzer could
# not start, and the analysis window while its corpus is being built by the
# analyzer's workers. Each time the program must end within a second with
# status 1 and "qelvon: the display went away" on stderr, and leave no
# worker behind; before, Xlib's handler called exit() and the clean-up
# spun for ever on the dead connection.
#   display_lost_test.sh QELVON FIXTURE
# Exits 77 (skipped) when no X server can be started here.
set -euo pipefail
source "$(dirname "$0")/../support/real_window.bash"
source "$(dirname "$0")/search_view.bash"
qelvon="$1"
fixture="$2"

require_tools xdotool xwininfo import convert pgrep
file="$test_dir/neko.txt"
cp "$fixture" "$file"

# The ids of the viewable windows, one a line.
viewable() { find_windows '.*'; }

# A window shown after the ones listed in $before; its id in $window_id.
_new_window() {
    is_running "$app_pid" || fail "qelvon ended: $(cat "$test_dir/out")"
    local w
    for w in $(viewable); do
        grep -qx "$w" <<< "$before" || { window_id="$w"; return 0; }
    done
    return 1
}
wait_for_new_window() { # SECONDS WHAT
    wait_until "$1" _new_window || fail "no $2 appeared within $1 s"
}

# Kills the server and checks how the program ended.
kill_the_display() { # WHAT
    local workers
    workers="$(pgrep -P "$app_pid" || true)"
    _signal KILL "$xvfb_pid"
    wait_for_exit 1 "$app_pid" ||
        fail "$1: the program still ran 1 s after the display went away: $(top -b -n 1 -p "$app_pid" | tail -2)"
    [[ "$exit_status" == 1 ]] || fail "$1: the program ended with status $exit_status"
    grep -qx 'qelvon: the display went away' "$test_dir/out" ||
        fail "$1: stderr did not say the display went away: $(cat "$test_dir/out")"
    wait_for_exit 5 "$xvfb_pid" || true
    _gone() {
        local pid state
        for pid in $workers; do
            state="$(awk '{ print $3 }' "/proc/$pid/stat" 2> /dev/null || true)"
            [[ -z "$state" || "$state" == Z ]] || return 1
        done
    }
    wait_until 1 _gone || fail "$1: workers left behind: $workers"
    echo "$1: ended with status 1 at once${workers:+, its workers with it ($(wc -w <<< "$workers"))}"
}

start_xvfb 1024x768
start_counting "$qelvon" "$file"
kill_the_display "the counter window"

start_xvfb 1024x768
start_counting "$qelvon" "$file"
open_analysis_window
kill_the_display "the analysis window"

start_xvfb 1024x768
start_counting "$qelvon" "$file"
open_analysis_window
focus_window "$analysis"
before="$(viewable)"
bounded "$TOOL_LIMIT" xdotool key s
wait_for_new_window 30 "spectrum window after S"
kill_the_display "the spectrum window"

start_xvfb 1024x768
start_counting "$qelvon" "$file"
open_analysis_window
focus_window "$analysis"
before="$(viewable)"
bounded "$TOOL_LIMIT" xdotool key F1
wait_for_new_window 30 "box after F1"
kill_the_display "the F1 box"

start_xvfb 1024x768
CHASENRC=/nonexistent/chasenrc start_counting "$qelvon" "$file"
space_over_counter '^Qelvon$'
kill_the_display "the box that the analyzer could not start"

# A file large enough that one worker takes seconds over it.
large="$test_dir/large.txt"
for _ in $(seq 4000); do cat "$fixture"; done > "$large"
start_xvfb 1024x768
QELVON_JOBS=1 start_counting "$qelvon" "$large"
focus_window "$counter"
bounded "$TOOL_LIMIT" xdotool key space
_building() { [[ -n "$(pgrep -P "$app_pid" -f -- --analyzer-worker)" ]]; }
wait_until 30 _building || fail "no worker started after Space"
kill_the_display "the analysis window building its corpus"
echo "PASSED: the program ended at once with status 1 and its message whichever window was open"
