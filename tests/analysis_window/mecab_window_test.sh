#!/usr/bin/env bash
# The program on a real X server (Xvfb) with Debian's real MeCab, chosen
# with --analyzer mecab and IPAdic named with --dictionary:
#   no file       the idle picture's PlugIn line names "MeCab 0.996", every
#                 pixel of it inside the window, wider than ChaSen's label in
#                 the same place;
#   FILE, Space   the analysis window's title begins "MeCab 0.996 - ", and
#                 its standard view is drawn;
#   a dictionary  that is not there: Space shows the box that says why, in
#                 two lines (MeCab is named, then its words);
#   no MeCab      (QELVON_CHASEN_ONLY_PATH first on the library path):
#                 standard error says what to install, no PlugIn line.
# The home is a folder of the test's own: MeCab reads ~/.mecabrc first.
#   mecab_window_test.sh QELVON FIXTURE [SCREENSHOT.png]
# The idle picture is kept as SCREENSHOT.png, the analysis window beside it
# (-analysis). Exits 77 (skipped) when no X server can be started here.
set -euo pipefail
source "$(dirname "$0")/../support/real_window.bash"
source "$(dirname "$0")/search_view.bash"
qelvon="$1"
fixture="$2"
shot_copy="${3:-}"
ipadic=/var/lib/mecab/dic/ipadic-utf8

require_tools xdotool xwininfo import convert
[[ -d $ipadic ]] || fail "install mecab-ipadic-utf8"
start_xvfb 1024x768
export HOME="$test_dir/home"
mkdir -p "$HOME"
export MECABRC=/etc/mecabrc
file="$test_dir/neko.txt"
cp "$fixture" "$file"

# The first and last columns with ink in rows [y, y + 12), "-1 -1" for none.
ink_span() { # FILE y
    pixels "$1" 0 "$2" "$(convert "$1" -format '%w' info:)" 12 |
        awk -v face="$face" '$3 != face { if (min == "" || $1 < min) min = $1; if ($1 > max) max = $1 }
                             END { if (min == "") print "-1 -1"; else print min, max }'
}

# idle_plugin_line ANALYZER SHOT: the idle picture with --analyzer ANALYZER;
# prints "first last width" of its PlugIn line, then ends the program.
idle_plugin_line() {
    local dictionary=()
    [[ $1 == mecab ]] && dictionary=(--dictionary "$ipadic")
    start_process "$qelvon" --analyzer "$1" "${dictionary[@]}" > "$test_dir/out-$1" 2>&1
    app_pid=$started_pid
    _idle_shown() {
        is_running "$app_pid" || fail "qelvon ended: $(cat "$test_dir/out-$1")"
        wait_for_window 1 '^Qelvon$'
    }
    wait_until 30 _idle_shown || fail "no idle window appeared within 30 s"
    local wid="$window_id"
    _prompted() { [[ "$(ink_span "$1" 16)" != "-1 -1" && "$(ink_span "$1" 64)" != "-1 -1" ]]; }
    wait_for_picture 30 "$wid" "$2" _prompted || fail "the idle picture with $1 did not show"
    echo "$(ink_span "$2" 64) $(convert "$2" -format '%w' info:)"
    focus_window "$wid"
    bounded "$TOOL_LIMIT" xdotool key Escape
    wait_for_exit 30 "$app_pid" || fail "Esc did not end the program"
}

# --- The idle picture: MeCab's label inside the window.
read -r first last width <<< "$(idle_plugin_line mecab "$test_dir/idle-mecab.png")"
[[ -n "$shot_copy" ]] && cp "$test_dir/idle-mecab.png" "$shot_copy"
((first >= 1 && last <= width - 2)) ||
    fail "the PlugIn line runs from x $first to $last in a window $width wide"
read -r chasen_first chasen_last chasen_width <<< "$(idle_plugin_line chasen "$test_dir/idle-chasen.png")"
((last - first > chasen_last - chasen_first)) ||
    fail "MeCab's PlugIn line ($first-$last) is no wider than ChaSen's ($chasen_first-$chasen_last)"

# --- MeCab asked for where only ChaSen is: said on standard error, and the
# idle picture has no PlugIn line.
if [[ -n ${QELVON_CHASEN_ONLY_PATH:-} ]]; then
    LD_LIBRARY_PATH="$QELVON_CHASEN_ONLY_PATH" start_process "$qelvon" --analyzer mecab \
        > "$test_dir/out-missing" 2>&1
    app_pid=$started_pid
    _missing_shown() {
        is_running "$app_pid" || fail "qelvon ended: $(cat "$test_dir/out-missing")"
        wait_for_window 1 '^Qelvon$'
    }
    wait_until 30 _missing_shown || fail "no idle window appeared within 30 s"
    _prompted() { [[ "$(ink_span "$1" 16)" != "-1 -1" ]]; }
    wait_for_picture 30 "$window_id" "$test_dir/idle-missing.png" _prompted ||
        fail "the idle picture without MeCab did not show"
    [[ "$(ink_span "$test_dir/idle-missing.png" 64)" == "-1 -1" ]] ||
        fail "the idle picture has a PlugIn line without MeCab"
    grep -q "no MeCab analyzer found (libmecab.so.2)" "$test_dir/out-missing" ||
        fail "standard error does not say that MeCab is missing: $(cat "$test_dir/out-missing")"
    focus_window "$window_id"
    bounded "$TOOL_LIMIT" xdotool key Escape
    wait_for_exit 30 "$app_pid" || fail "Esc did not end the program"
fi

# --- The analysis window's title.
start_process "$qelvon" --analyzer mecab --dictionary "$ipadic" "$file" > "$test_dir/out" 2>&1
app_pid=$started_pid
counted_name="$(basename "$file")"
_counter_shown() {
    is_running "$app_pid" || fail "qelvon ended: $(cat "$test_dir/out")"
    wait_for_window 1 "^$counted_name - "
}
wait_until 30 _counter_shown || fail "no counter window appeared within 30 s"
counter="$window_id"
open_analysis_window
[[ -n "$shot_copy" ]] && cp "$test_dir/standard.png" "${shot_copy%.png}-analysis.png"
title="$(bounded "$TOOL_LIMIT" xdotool getwindowname "$analysis")"
[[ "$title" == "MeCab 0.996 - MorphologicalAnalysis - "* ]] ||
    fail "the analysis window's title is '$title'"
close_both

# --- A dictionary that is not there: the box says why.
start_process "$qelvon" --analyzer mecab --dictionary /nonexistent/dic "$file" \
    > "$test_dir/out" 2>&1
app_pid=$started_pid
wait_until 30 _counter_shown || fail "no counter window appeared within 30 s"
counter="$window_id"
space_over_counter '^Qelvon$'
box="$window_id"
_two_lines() { [[ "$(ink_span "$1" 12)" != "-1 -1" && "$(ink_span "$1" 27)" != "-1 -1" ]]; }
wait_for_picture 30 "$box" "$test_dir/box.png" _two_lines || fail "the box shows no two lines"
focus_window "$box"
bounded "$TOOL_LIMIT" xdotool key Return
_both_gone() { [[ -z "$(find_windows '^Qelvon$')" && -z "$(find_windows 'MorphologicalAnalysis')" ]]; }
wait_until 30 _both_gone || fail "the box or the analysis window stayed after OK"
focus_window "$counter"
bounded "$TOOL_LIMIT" xdotool key Escape
wait_for_exit 30 "$app_pid" || fail "Esc in the counter window did not end the program"
[[ "$exit_status" == 0 ]] || fail "the program ended with status $exit_status: $(cat "$test_dir/out")"
echo "PASSED: MeCab's PlugIn line x $first-$last in a window $width wide (ChaSen's" \
    "$chasen_first-$chasen_last in $chasen_width), the title '$title', the box for a missing" \
    "dictionary"
