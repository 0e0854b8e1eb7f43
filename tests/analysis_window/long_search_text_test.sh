#!/usr/bin/env bash
# A search text far wider than the edit box on a real X server (Xvfb), with
# the real SDL2 backend: a sentence put on the clipboard by a real X client
# (xclip) and pasted with Ctrl+V, a click at the box's start, Delete. Right
# of the box (the 検索 button, on to the window's edge) and left of it the
# window stays as the empty search view showed it: the text is clipped to
# the box and scrolls in it, where it was drawn again shifted over the old
# pixels right of the box.
#   long_search_text_test.sh QELVON FIXTURE [SCREENSHOT.png]
# Exits 77 (skipped) when no X server can be started here.
set -euo pipefail
source "$(dirname "$0")/../support/real_window.bash"
source "$(dirname "$0")/search_view.bash"
qelvon="$1"
fixture="$2"
shot_copy="${3:-}"

require_tools xdotool xwininfo import convert compare xclip
start_xvfb 1024x768
open_search_view "$qelvon" "$fixture"
width="$(identify -format '%w' "$test_dir/view.png")"

# The rows of the controls right of the box's outlines and left of them
# (the right pane from x 129), as the empty search view shows them.
sides=("$((width - 514))x31+514+0" "125x31+129+0")
for i in 0 1; do
    convert "$test_dir/view.png" -crop "${sides[$i]}" +repage "$test_dir/side-$i-empty.png"
done
differing_beside_box() { # file side
    convert "$1" -crop "${sides[$2]}" +repage "$test_dir/side-now.png"
    compare -metric AE "$test_dir/side-$2-empty.png" "$test_dir/side-now.png" null: 2>&1 || true
}
right_of_box_after() { # what
    local n
    for i in 0 1; do
        n="$(differing_beside_box "$test_dir/$1.png" "$i")"
        [[ "$n" == 0 ]] || fail "after $1, $n pixels $( ((i == 0)) && echo right || echo left)" \
            "of the edit box differ from the empty search view"
    done
}

sentence='どこで生れたかとんと見当がつかぬ。何でも薄暗いじめじめした所でニャーニャー泣いていた事だけは記憶している。'
serve_clipboard "$sentence$sentence"
focus_window "$analysis"
bounded "$TOOL_LIMIT" xdotool key ctrl+v
wait_for_picture 30 "$analysis" "$test_dir/pasted.png" box_has_text ||
    fail "Ctrl+V put no text into the edit box"
right_of_box_after pasted

# A click at the box's start, then Delete: the edit draws the box again.
bounded "$TOOL_LIMIT" xdotool mousemove --window "$analysis" 259 16 click 1
wait_for_picture 30 "$analysis" "$test_dir/clicked.png" || fail "no settled picture after the click"
right_of_box_after clicked
bounded "$TOOL_LIMIT" xdotool key Delete
wait_for_picture 30 "$analysis" "$test_dir/deleted.png" box_has_text ||
    fail "the edit box lost its text after Delete"
right_of_box_after deleted
[[ -n "$shot_copy" ]] && cp "$test_dir/deleted.png" "$shot_copy"

close_both
echo "PASSED: a pasted text twice the box's width, a click at its start and Delete left the" \
    "button and the window's edge as the empty search view showed them"
