#!/usr/bin/env bash
# The desktop's Japanese input method in the search view, on a real X
# server (Xvfb) with the real SDL2 backend, the real ChaSen and a real IBus
# with its Anthy engine on a session bus of the test's own: n e k o typed
# into the analysis window compose ねこ at the edit box's caret (the input
# method's own window shows there, and nothing reaches the edit box yet),
# Space converts it to 猫, Return commits it; a second Return searches. The
# search text is then 猫 once: the edit box and the hits are the very
# pixels that 猫 pasted from the clipboard gives, one row with 猫 in red.
#   input_method_test.sh QELVON FIXTURE [SCREENSHOT.png]
# Exits 77 (skipped) when no X server can start or IBus with Anthy is not
# installed.
set -euo pipefail
source "$(dirname "$0")/../support/real_window.bash"
source "$(dirname "$0")/search_view.bash"
source "$(dirname "$0")/ibus.bash"
qelvon="$1"
fixture="$2"
shot_copy="${3:-}"

require_tools xdotool xwininfo import convert compare xclip
start_xvfb 1024x768
start_ibus_with_anthy

# Over the counter window keys are commands (text input is off there):
# Space opens the analysis window with the input method in hiragana.
open_search_view "$qelvon" "$fixture"

# The window's place on the screen, for the input method's own window.
geometry="$(bounded "$TOOL_LIMIT" xwininfo -id "$analysis")"
origin_x="$(awk '/Absolute upper-left X/ { print $NF }' <<< "$geometry")"
origin_y="$(awk '/Absolute upper-left Y/ { print $NF }' <<< "$geometry")"

focus_window "$analysis"
use_anthy || fail "IBus did not take the Anthy engine for the window"
bounded "$TOOL_LIMIT" xdotool type --delay 150 neko

# ねこ shows in the input method's window just below the caret, at (258, 10)
# in the empty box and one line lower: the screen there differs from the
# window's own picture.
differing() { # a b: the count of pixels that differ
    local n
    n="$(compare -metric AE "$1" "$2" null: 2>&1 || true)"
    [[ "$n" =~ ^[0-9]+$ ]] && echo "$n" || echo 0
}
composing() {
    bounded "$TOOL_LIMIT" import -window root -depth 8 "$1" 2> /dev/null || return 1
    convert "$1" -crop "60x20+$((origin_x + 258))+$((origin_y + 22))" +repage "$test_dir/at-caret.png"
    convert "$test_dir/view.png" -crop "60x20+258+22" +repage "$test_dir/window-at-caret.png"
    [[ "$(differing "$test_dir/at-caret.png" "$test_dir/window-at-caret.png")" -gt 100 ]]
}
wait_until 20 composing "$test_dir/composing.png" ||
    fail "no composition showed at the caret ($((origin_x + 258)), $((origin_y + 22)) on the screen)"
# ... and nowhere else over the window.
convert "$test_dir/composing.png" -crop "400x200+$((origin_x + 300))+$((origin_y + 150))" +repage \
    "$test_dir/elsewhere.png"
convert "$test_dir/view.png" -crop "400x200+300+150" +repage "$test_dir/window-elsewhere.png"
elsewhere="$(differing "$test_dir/elsewhere.png" "$test_dir/window-elsewhere.png")"
[[ "$elsewhere" == 0 ]] || fail "the screen changed away from the caret ($elsewhere pixels)"
# The keys the input method took reached the program neither as text nor
# as commands: the edit box is still empty.
screenshot "$analysis" "$test_dir/composing-window.png"
box_empty "$test_dir/composing-window.png" || fail "text went into the edit box before the commit"

bounded "$TOOL_LIMIT" xdotool key space
sleep 0.8
bounded "$TOOL_LIMIT" xdotool key Return
wait_for_picture 30 "$analysis" "$test_dir/committed.png" box_has_text ||
    fail "the commit put nothing into the edit box"
bounded "$TOOL_LIMIT" xdotool key Return
listed() {
    [[ "$(pixel "$1" 140 96)" == "$dark" && "$(count_hue "$1" "$first_term" 170 92 500 13)" -gt 20 ]]
}
wait_for_picture 30 "$analysis" "$test_dir/typed.png" listed ||
    fail "Enter after the commit listed no hit of 猫 in red"
[[ -n "$shot_copy" ]] && cp "$test_dir/typed.png" "$shot_copy"

# The same search with 猫 pasted: Backspace empties the box (a key at a
# time: the window takes one in 100 ms), Ctrl+V pastes, Enter searches.
serve_clipboard 猫
for _ in 1 2 3 4; do
    bounded "$TOOL_LIMIT" xdotool key BackSpace
    sleep 0.15
done
wait_for_picture 30 "$analysis" "$test_dir/emptied.png" box_empty || fail "Backspace left text"
bounded "$TOOL_LIMIT" xdotool key ctrl+v
wait_for_picture 30 "$analysis" "$test_dir/pasted.png" box_has_text || fail "Ctrl+V pasted nothing"
bounded "$TOOL_LIMIT" xdotool key Return
wait_for_picture 30 "$analysis" "$test_dir/pasted-hits.png" listed || fail "no hits of 猫 pasted"
# Both right panes alike, but for the caret after 猫 (x 269 and 270), which
# blinks.
for picture in typed pasted-hits; do
    convert "$test_dir/$picture.png" -crop 766x200+129+0 +repage -fill black \
        -draw "rectangle 140,10 141,21" "$test_dir/$picture-pane.png"
done
differ="$(differing "$test_dir/typed-pane.png" "$test_dir/pasted-hits-pane.png")"
[[ "$differ" == 0 ]] ||
    fail "typing 猫 gave another search text or other hits than pasting it ($differ pixels differ)"

close_both
stop_ibus
echo "PASSED: n e k o composed at the caret, Space and Return committed 猫 once, Enter listed" \
    "its hit as pasting 猫 does"
