#!/usr/bin/env bash
# The search view on a real X server (Xvfb) with the real SDL2 backend and
# the real ChaSen: the pointer onto the tab 検索 shows the edit box, the
# button and the toggles; two terms put on the clipboard by a real X client
# (xclip) and pasted with Ctrl+V go into the edit box; Enter lists the
# sentences that hold them, the tokens of the first term red (hue 0) and
# those of the second cyan (hue 180), the numbers on dark blocks.
#   search_window_test.sh QELVON FIXTURE [SCREENSHOT.png]
# Exits 77 (skipped) when no X server can be started here.
set -euo pipefail
source "$(dirname "$0")/../support/real_window.bash"
source "$(dirname "$0")/search_view.bash"
qelvon="$1"
fixture="$2"
shot_copy="${3:-}"

require_tools xdotool xwininfo import convert xclip
start_xvfb 1024x768
open_search_view "$qelvon" "$fixture"

# Ctrl+V: the clipboard's "吾輩,人間" (with a line end) goes into the box.
serve_clipboard $'吾輩,人間\n'
focus_window "$analysis"
bounded "$TOOL_LIMIT" xdotool key ctrl+v
wait_for_picture 30 "$analysis" "$test_dir/pasted.png" box_has_text ||
    fail "Ctrl+V put no text into the edit box"

# Enter lists the hits: three sentences, each row with its number on a dark
# block, tokens in both terms' colours.
bounded "$TOOL_LIMIT" xdotool key Return
listed() {
    [[ "$(pixel "$1" 140 96)" == "$dark" && "$(pixel "$1" 140 124)" == "$dark" &&
        "$(count_hue "$1" "$first_term" 170 92 500 42)" -gt 20 &&
        "$(count_hue "$1" "$second_term" 170 92 500 42)" -gt 20 ]]
}
wait_for_picture 30 "$analysis" "$test_dir/hits.png" listed ||
    fail "Enter listed no coloured hits (red: $(count_hue "$test_dir/hits.png" "$first_term" 170 92 500 42), cyan: $(count_hue "$test_dir/hits.png" "$second_term" 170 92 500 42))"
[[ -n "$shot_copy" ]] && cp "$test_dir/hits.png" "$shot_copy"
# No fourth row: its block would be at y 134.
[[ "$(pixel "$test_dir/hits.png" 140 138)" == "$face" ]] || fail "more than three rows"
# The first row (吾輩は猫である。) holds the first term only.
[[ "$(count_hue "$test_dir/hits.png" "$second_term" 170 92 500 13)" == 0 ]] ||
    fail "the first row has a token of the second term"

close_both
echo "PASSED: the search view opened by hover, Ctrl+V pasted two terms from xclip, Enter listed" \
    "three rows with both terms' colours"
