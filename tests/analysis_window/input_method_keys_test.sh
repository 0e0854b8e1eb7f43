#!/usr/bin/env bash
# The desktop's Japanese input method on, on a real X server (Xvfb) with the
# real SDL2 backend, the real ChaSen and a real IBus with Anthy in hiragana:
# in the standard view keys are commands, not text: 5 shows percentages and
# N counts, pixel for pixel the snapshots of both, and S opens the
# spectrum window. In the search view Anthy types 猫、人間 (its comma is 、):
# Enter lists the hits of both terms, in both terms' colours, the very rows
# that the list "猫", "人間" pasted one term per line gives.
#   input_method_keys_test.sh QELVON FIXTURE [SCREENSHOT.png]
# Exits 77 (skipped) when no X server can start or IBus with Anthy is not
# installed.
set -euo pipefail
source "$(dirname "$0")/../support/real_window.bash"
source "$(dirname "$0")/search_view.bash"
source "$(dirname "$0")/ibus.bash"
qelvon="$1"
fixture="$2"
shot_copy="${3:-}"

require_tools xdotool xwininfo import convert compare identify xclip
start_xvfb 1024x768
start_ibus_with_anthy

file="$test_dir/neko.txt"
cp "$fixture" "$file"

# differing A.png B.png [WxH+X+Y]: how many pixels of the two pictures (or
# of that rectangle of them) differ; "size" when their sizes differ.
differing() {
    local crop=()
    [[ $# -ge 3 ]] && crop=(-crop "$3" +repage)
    local a="$test_dir/differing-a.png" b="$test_dir/differing-b.png"
    convert "$1" -alpha off "${crop[@]}" -depth 8 "$a"
    convert "$2" -alpha off "${crop[@]}" -depth 8 "$b"
    [[ "$(identify -format '%wx%h' "$a")" == "$(identify -format '%wx%h' "$b")" ]] ||
        { echo size; return; }
    compare -metric AE "$a" "$b" null: 2>&1 || true
}
# key_shows KEY NAME SNAPSHOT-OPTION...: KEY pressed in the analysis window
# gives the picture that the snapshot with those options draws.
key_shows() {
    local key="$1" name="$2"
    shift 2
    bounded 60 "$qelvon" snapshot --window analysis --size "$size" "$@" "$file" \
        "$test_dir/snapshot-$name.png" > "$test_dir/snapshot.log" 2>&1 ||
        fail "qelvon snapshot failed: $(cat "$test_dir/snapshot.log")"
    sleep 0.2 # the window takes one key in 100 ms
    bounded "$TOOL_LIMIT" xdotool key "$key"
    _as_snapshot() { [[ "$(differing "$1" "$test_dir/snapshot-$name.png")" == 0 ]]; }
    wait_for_picture 20 "$analysis" "$test_dir/$name.png" _as_snapshot ||
        fail "the key $key did not act as a command with the input method on: the window" \
            "differs from the snapshot in $(differing "$test_dir/$name.png" \
            "$test_dir/snapshot-$name.png") pixels"
}

start_counting "$qelvon" "$file"
open_analysis_window
size="$(identify -format '%wx%h' "$test_dir/standard.png")"
# The pointer off the window: no hover in the pictures.
bounded "$TOOL_LIMIT" xdotool mousemove 1020 760
focus_window "$analysis"
use_anthy || fail "IBus did not take the Anthy engine for the window"

# The standard view: the input method is off, the keys are commands.
key_shows 5 percent --percent
key_shows n counts
sleep 0.2
bounded "$TOOL_LIMIT" xdotool key s
wait_for_window 20 '^ Spectre' || fail "S opened no spectrum window with the input method on"
spectrum="$window_id"
focus_window "$spectrum"
bounded "$TOOL_LIMIT" xdotool key Escape
_spectrum_closed() { [[ -z "$(find_windows '^ Spectre')" ]]; }
wait_until 20 _spectrum_closed || fail "Esc did not close the spectrum window"

# The search view: the input method composes in the edit box. Each word is
# converted with Space and committed with Return; Anthy's comma is 、.
bounded "$TOOL_LIMIT" xdotool mousemove --window "$analysis" 170 55
wait_for_picture 20 "$analysis" "$test_dir/view.png" box_empty ||
    fail "hovering the tab 検索 did not show the empty search view"
focus_window "$analysis"
use_anthy || fail "IBus did not take the Anthy engine for the search view"
for word in neko , ningen; do
    bounded "$TOOL_LIMIT" xdotool type --delay 150 "$word"
    [[ "$word" == , ]] || bounded "$TOOL_LIMIT" xdotool key space
    sleep 0.8
    bounded "$TOOL_LIMIT" xdotool key Return
    sleep 0.5
done
wait_for_picture 20 "$analysis" "$test_dir/typed.png" box_has_text || fail "nothing was typed"
bounded "$TOOL_LIMIT" xdotool key Return
# Both terms' hits: 猫 red in the first row, 人間 cyan below.
both_listed() {
    [[ "$(pixel "$1" 140 96)" == "$dark" && "$(pixel "$1" 140 110)" == "$dark" &&
        "$(count_hue "$1" "$first_term" 170 92 500 42)" -gt 20 &&
        "$(count_hue "$1" "$second_term" 170 92 500 42)" -gt 20 ]]
}
wait_for_picture 30 "$analysis" "$test_dir/typed-hits.png" both_listed ||
    fail "猫、人間 typed with Anthy did not list the hits of both terms (red:" \
        "$(count_hue "$test_dir/typed-hits.png" "$first_term" 170 92 500 42), cyan:" \
        "$(count_hue "$test_dir/typed-hits.png" "$second_term" 170 92 500 42))"
[[ -n "$shot_copy" ]] && cp "$test_dir/typed-hits.png" "$shot_copy"

# The same terms pasted as a list, one a line: Backspace empties the box (a
# key at a time), Ctrl+V pastes (the box shows 猫,人間), Enter searches.
serve_clipboard $'猫\n人間\n'
for _ in 1 2 3 4 5 6 7 8; do
    bounded "$TOOL_LIMIT" xdotool key BackSpace
    sleep 0.15
done
wait_for_picture 20 "$analysis" "$test_dir/emptied.png" box_empty || fail "Backspace left text"
bounded "$TOOL_LIMIT" xdotool key ctrl+v
wait_for_picture 20 "$analysis" "$test_dir/pasted.png" box_has_text || fail "Ctrl+V pasted nothing"
bounded "$TOOL_LIMIT" xdotool key Return
wait_for_picture 30 "$analysis" "$test_dir/pasted-hits.png" both_listed ||
    fail "the pasted list did not list the hits of both terms"
# The result lists alike, below the controls.
rows="$(differing "$test_dir/typed-hits.png" "$test_dir/pasted-hits.png" \
    "$((${size%x*} - 129))x$((${size#*x} - 65))+129+65")"
[[ "$rows" == 0 ]] ||
    fail "typing 猫、人間 and pasting the list gave other hits ($rows pixels differ)"

close_both
stop_ibus
echo "PASSED: with Anthy on, 5, N and S acted as commands in the standard view; 猫、人間 typed" \
    "listed both terms' hits, as the pasted list of one term a line did"
