#!/usr/bin/env bash
# The search view's new ways on a real X server (Xvfb) with the real SDL2
# backend and the real ChaSen:
#   - a double click (xdotool's two clicks) on 吾輩 in the 形態 list, with
#     the standard view shown, shows the search view with 吾輩 in the edit
#     box and its two sentences listed;
#   - 吾輩+人間 pasted and searched lists the one sentence with both, each
#     term in its colour;
#   - K shows a row for each key of 人間, every key's ink starting at one x,
#     the middle of the room right of the rule, the words before it to its
#     left; K again the sentence rows.
#   kwic_window_test.sh QELVON FIXTURE(neko.sjis) [SCREENSHOT.png]
# Exits 77 (skipped) when no X server can be started here.
set -euo pipefail
source "$(dirname "$0")/../support/real_window.bash"
source "$(dirname "$0")/search_view.bash"
qelvon="$1"
fixture="$2"
shot_copy="${3:-}"

require_tools xdotool xwininfo import convert xclip identify
start_xvfb 1024x768
start_counting "$qelvon" "$fixture"
open_analysis_window

# Rows of the results: a number block at y 92, 106, 120, ...
rows_listed() { # file: how many rows have their block
    local n=0 y=96
    while [[ "$(pixel "$1" 140 "$y")" == "$dark" ]]; do
        n=$((n + 1))
        y=$((y + 14))
    done
    echo "$n"
}
# The leftmost column of a colour's ink in a row of the results, right of
# the rule (x 170 on).
first_ink() { # file red|cyan row
    local top=$((92 + 14 * $3))
    pixels "$1" 170 "$top" 700 12 | awk -v hue="$2" '
        function digit(h, i) { return index("0123456789ABCDEF", substr(h, i, 1)) - 1 }
        function byte(h) { return digit(h, 1) * 16 + digit(h, 2) }
        { r = byte(substr($3, 2, 2)); g = byte(substr($3, 4, 2)); b = byte(substr($3, 6, 2))
          red = r - (g > b ? g : b) >= 48; cyan = (g < b ? g : b) - r >= 48
          if ((hue == "red" && red) || (hue == "cyan" && cyan)) { if (min == "" || $1 < min) min = $1 } }
        END { print min == "" ? -1 : min }'
}

# 1. The double click on 吾輩, the 8th entry of the list by count.
line="$("$qelvon" analyze "$fixture" | grep -n $'^吾輩\t' | cut -d: -f1)"
row=$((line - 1))
y=$((81 + 13 * row + 5))
bounded "$TOOL_LIMIT" xdotool mousemove --window "$analysis" 40 "$y"
bounded "$TOOL_LIMIT" xdotool click --repeat 2 --delay 80 1
_searched() { box_has_text "$1" && [[ "$(rows_listed "$1")" == 2 ]]; }
wait_for_picture 30 "$analysis" "$test_dir/double.png" _searched ||
    fail "the double click on 吾輩 did not list its 2 sentences (rows: $(rows_listed "$test_dir/double.png"))"
[[ "$(first_ink "$test_dir/double.png" red 0)" -ge 0 && "$(first_ink "$test_dir/double.png" red 1)" -ge 0 ]] ||
    fail "吾輩 is not coloured in both rows"

# 2. 吾輩+人間: one sentence, both colours.
bounded "$TOOL_LIMIT" xdotool mousemove --window "$analysis" 400 20
bounded "$TOOL_LIMIT" xdotool click 1 # the caret into the box, at the end of 吾輩
focus_window "$analysis"
for _ in 1 2; do
    sleep 0.2
    bounded "$TOOL_LIMIT" xdotool key BackSpace
done
serve_clipboard '吾輩+人間'
sleep 0.2
bounded "$TOOL_LIMIT" xdotool key ctrl+v
sleep 0.2
bounded "$TOOL_LIMIT" xdotool key Return
_both() {
    [[ "$(rows_listed "$1")" == 1 && "$(first_ink "$1" red 0)" -ge 0 &&
        "$(first_ink "$1" cyan 0)" -ge 0 ]]
}
wait_for_picture 30 "$analysis" "$test_dir/both.png" _both ||
    fail "吾輩+人間 did not list the one sentence with both (rows: $(rows_listed "$test_dir/both.png"))"

# 3. 人間 alone, then K: two rows, each key's ink at one x.
for _ in 1 2 3 4 5; do
    sleep 0.2
    bounded "$TOOL_LIMIT" xdotool key BackSpace
done
serve_clipboard '人間'
sleep 0.2
bounded "$TOOL_LIMIT" xdotool key ctrl+v
sleep 0.2
bounded "$TOOL_LIMIT" xdotool key Return
_two() { [[ "$(rows_listed "$1")" == 2 ]]; }
wait_for_picture 30 "$analysis" "$test_dir/sentences.png" _two || fail "人間 did not list 2 sentences"
before="$(first_ink "$test_dir/sentences.png" red 0),$(first_ink "$test_dir/sentences.png" red 1)"
bounded "$TOOL_LIMIT" xdotool mousemove --window "$analysis" 400 200
sleep 0.2
bounded "$TOOL_LIMIT" xdotool key k
width="$(identify -format %w "$test_dir/sentences.png")"
key_x=$(((170 + width) / 2))
_lined_up() {
    local a b
    a="$(first_ink "$1" red 0)"
    b="$(first_ink "$1" red 1)"
    [[ "$(rows_listed "$1")" == 2 && "$a" -ge "$key_x" && "$a" -le $((key_x + 2)) && "$a" == "$b" ]]
}
wait_for_picture 30 "$analysis" "$test_dir/kwic.png" _lined_up ||
    fail "K: the keys' ink at $(first_ink "$test_dir/kwic.png" red 0) and $(first_ink "$test_dir/kwic.png" red 1), not both at $key_x (sentence rows: $before)"
[[ -n "$shot_copy" ]] && cp "$test_dir/kwic.png" "$shot_copy"
# The words before each key stand left of it, in the text colour.
for r in 0 1; do
    ink="$(pixels "$test_dir/kwic.png" $((key_x - 40)) $((92 + 14 * r)) 40 12 | awk '$3 != "'"$face"'" { n++ } END { print n + 0 }')"
    [[ "$ink" -gt 20 ]] || fail "K: no words left of the key in row $r"
done
sleep 0.2
bounded "$TOOL_LIMIT" xdotool key k
_back() { [[ "$(rows_listed "$1")" == 2 && "$(first_ink "$1" red 0),$(first_ink "$1" red 1)" == "$before" ]]; }
wait_for_picture 30 "$analysis" "$test_dir/back.png" _back || fail "K again did not give the sentence rows back"

close_both
echo "PASSED: a double click searched 吾輩, 吾輩+人間 listed the sentence with both, K lined up" \
    "the keys of 人間 at x $key_x and K again went back"
