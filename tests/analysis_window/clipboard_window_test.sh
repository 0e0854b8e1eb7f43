#!/usr/bin/env bash
# Ctrl+C in the analysis window on a real X server (Xvfb) with the real
# SDL2 backend and the real ChaSen, read back by a real X client (xclip):
# over the term list it copies the whole list shown as `qelvon analyze
# --list` prints it, after B the base forms as `--list base` prints them;
# over the standard view the sentence's token lines; in the search view the
# hits as `qelvon search` prints them.
#   clipboard_window_test.sh QELVON FIXTURE [SCREENSHOT.png]
# Exits 77 (skipped) when no X server can be started here.
set -euo pipefail
source "$(dirname "$0")/../support/real_window.bash"
source "$(dirname "$0")/search_view.bash"
qelvon="$1"
fixture="$2"
shot_copy="${3:-}"

require_tools xdotool xwininfo import convert xclip
start_xvfb 1024x768
start_counting "$qelvon" "$fixture"
open_analysis_window

clipboard() { bounded 5 xclip -o -selection clipboard 2> /dev/null; }
# copy X Y EXPECTED WHAT: the pointer to (X, Y), Ctrl+C, and the clipboard
# holds EXPECTED (compared as $(...) gives both: without the last line end).
copy() {
    bounded "$TOOL_LIMIT" xdotool mousemove --window "$analysis" "$1" "$2"
    focus_window "$analysis"
    # Keys closer than 100 ms are one key to the window.
    sleep 0.2
    bounded "$TOOL_LIMIT" xdotool key ctrl+c
    _copied() { [[ "$(clipboard)" == "$1" ]]; }
    wait_until 20 _copied "$3" ||
        fail "Ctrl+C over $4 gave '$(clipboard | head -3)', not '$(head -3 <<< "$3")'"
}

copy 60 150 "$("$qelvon" analyze --list form "$fixture")" "the term list"

focus_window "$analysis"
sleep 0.2
bounded "$TOOL_LIMIT" xdotool key b
copy 60 160 "$("$qelvon" analyze --list base "$fixture")" "the base-form list (B)"

tokens=$'吾輩\tワガハイ\t名詞/代名詞/一般\t\t \nは\tハ\t助詞/係助詞\t\t \n猫\tネコ\t名詞/一般\t\t \n'
tokens+=$'で\tデ\t助動詞\t特殊・ダ\t連用形 \nある\tアル\t助動詞\t五段・ラ行アル\t基本形 \n'
tokens+=$'。\t。\t記号/句点\t\t '
copy 400 250 "$tokens" "the standard view"

# The search view, 人間 pasted and searched.
bounded "$TOOL_LIMIT" xdotool mousemove --window "$analysis" 170 55
serve_clipboard '人間'
focus_window "$analysis"
sleep 0.2
bounded "$TOOL_LIMIT" xdotool key ctrl+v
wait_for_picture 30 "$analysis" "$test_dir/pasted.png" box_has_text ||
    fail "Ctrl+V put no text into the edit box"
sleep 0.2
bounded "$TOOL_LIMIT" xdotool key Return
_listed() { [[ "$(pixel "$1" 140 96)" == "$dark" ]]; }
wait_for_picture 30 "$analysis" "$test_dir/hits.png" _listed || fail "Enter listed no hits"
copy 400 110 "$("$qelvon" search 人間 "$fixture" | head -n -1)" "the search results"
[[ -n "$shot_copy" ]] && cp "$test_dir/hits.png" "$shot_copy"

sleep 0.2
close_both
echo "PASSED: Ctrl+C copied the term list, the base forms after B, the sentence's tokens and" \
    "the hits, each as the commands print them"
