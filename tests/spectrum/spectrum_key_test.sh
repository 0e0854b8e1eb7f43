#!/usr/bin/env bash
# The spectrum window of the program itself on a real X server (Xvfb), with
# the real SDL2 backend and the real ChaSen: S in the analysis window opens
# the " Spectre" dialog over it, pixel for pixel the headless snapshot of
# the same file (the coloured columns, the empty readout, 終了); the pointer
# moved over column 100 by xdotool shows bin 100's readout, pixel for pixel
# the snapshot with the pointer at x 100 (and not that of column 99 or 101);
# a real click on 終了 closes it. The analysis window then takes keys again:
# S opens a fresh window, Esc closes it. The file edited, the analysis
# window closed and opened again: S shows the new file's spectrum. Esc
# closes the analysis window, Esc in the counter window ends the program
# with status 0. Under a window manager (QELVON_WINDOW_MANAGER, see
# real_window.bash) the spectrum window is typed a modal dialog over the
# analysis window, offers no maximize, and its close box pressed through
# the manager closes it as Esc does (it has no system menu: on the original
# platform no close box).
#   spectrum_key_test.sh QELVON FIXTURE [SCREENSHOT.png]
# The screenshots of the graph and of the readout are left in SCREENSHOT.png
# and SCREENSHOT-readout.png when a name is given.
# Exits 77 (skipped) when no X server can be started here.
set -euo pipefail
source "$(dirname "$0")/../support/real_window.bash"
# start_counting, open_analysis_window, pixel, close_both
source "$(dirname "$0")/../analysis_window/search_view.bash"
qelvon="$1"
fixture="$2"
shot_copy="${3:-}"

require_tools xdotool xwininfo import convert compare
start_xvfb 1024x768

column=100
# The pointer's row over the graph; the readout does not look at it.
pointer_y=30

file="$test_dir/pieces.txt"
cp "$fixture" "$file"

# snapshot FILE OUT.png [X]: the window as the program draws it headless,
# with the pointer at (X, 30) when X is given.
snapshot() {
    local pointer=()
    [[ $# -ge 3 ]] && pointer=(--pointer-x "$3")
    bounded 60 "$qelvon" snapshot --window spectrum "$1" "$2" "${pointer[@]}" \
        > "$test_dir/snapshot.log" 2>&1 ||
        fail "qelvon snapshot --window spectrum failed: $(cat "$test_dir/snapshot.log")"
}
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
same_pixels() { [[ "$(differing "$@")" == 0 ]]; } # reference shot
snapshot "$file" "$test_dir/snapshot.png"
# The dialog's client area: the template's 151 x 65 units through the base
# units of the 12-pixel Gothic, which its font decides (264 x 98 with Ume UI
# Gothic's 12-pixel cell, 264 x 106 with IPAPGothic's 13), as the snapshot
# shows it; 終了 at the units (110, 45), 35 x 19, round (223, 82) or (223, 88).
spectrum_size=($(identify -format '%w %h' "$test_dir/snapshot.png"))
base_y=$(((spectrum_size[1] * 8 + 32) / 65))
quit_centre=(223 $(((45 * base_y + 4) / 8 + (19 * base_y + 4) / 16)))
# The readout's two lines, left of the button.
readout_band="193x${spectrum_size[1]}+0+64"
for x in $((column - 1)) $column $((column + 1)); do
    snapshot "$file" "$test_dir/snapshot-$x.png" "$x"
done
# Column 100's readout is its own: its neighbours' values read otherwise.
for x in $((column - 1)) $((column + 1)); do
    [[ "$(differing "$test_dir/snapshot-$x.png" "$test_dir/snapshot-$column.png" \
        "$readout_band")" =~ ^[1-9] ]] || fail "the readouts of columns $x and $column look alike"
done

# Bin 100 as `qelvon spectrum` prints it (k, magnitude, log magnitude,
# phase), in the readout's formats: "%.4f" and the phase in degrees plus 180,
# "%.2f".
bounded 60 "$qelvon" spectrum "$file" > "$test_dir/spectrum.tsv" ||
    fail "qelvon spectrum failed"
printed="$(awk -F '\t' -v k="$column" \
    '$1 == k { printf "Abs : %.4f, Ang : %.2f", $2, $4 * 180 / 3.141592653589793 + 180 }' \
    "$test_dir/spectrum.tsv")"
[[ -n "$printed" ]] || fail "qelvon spectrum printed no bin $column"

# The pointer away from where the windows open: a window that appears under
# it would get a move at once.
bounded "$TOOL_LIMIT" xdotool mousemove 1023 767

# open_spectrum REFERENCE.png: S in the analysis window opens the spectrum
# window, which shows the reference's pixels. $spectrum is set.
open_spectrum() {
    focus_window "$analysis"
    bounded "$TOOL_LIMIT" xdotool key s
    wait_for_window 30 '^ Spectre$' "${spectrum_size[@]}" ||
        fail "S opened no ${spectrum_size[0]} x ${spectrum_size[1]} window ' Spectre' within 30 s"
    spectrum="$window_id"
    check_window_manager_hints "$spectrum" dialog "$analysis" fixed
    wait_for_picture 30 "$spectrum" "$test_dir/spectrum.png" same_pixels "$1" ||
        fail "the spectrum window is not its snapshot: $(differing "$1" "$test_dir/spectrum.png")" \
            "pixels differ"
}
spectrum_closed() { [[ -z "$(find_windows '^ Spectre$')" ]]; }

start_counting "$qelvon" "$file"
# (xdotool's search does not match the title's Japanese: it is read back.)
counter_title="$(bounded "$TOOL_LIMIT" xdotool getwindowname "$counter")"
[[ "$counter_title" == "pieces.txt - 監視中" ]] || fail "the counter window is titled '$counter_title'"
open_analysis_window

# S: the graph of the file's spectrum, its columns in many colours.
open_spectrum "$test_dir/snapshot.png"
cp "$test_dir/spectrum.png" "$test_dir/columns.png"
[[ -n "$shot_copy" ]] && cp "$test_dir/columns.png" "$shot_copy"
colours="$(convert "$test_dir/columns.png" -crop 255x62+1+1 +repage -unique-colors txt:- |
    awk 'NR > 1 { n++ } END { print n + 0 }')"
((colours >= 40)) || fail "the graph has $colours colours: its columns are not coloured by phase"

# The pointer over column 100: its readout, as the headless window draws it
# with the pointer there.
bounded "$TOOL_LIMIT" xdotool mousemove --window "$spectrum" "$column" "$pointer_y"
wait_for_picture 30 "$spectrum" "$test_dir/readout.png" same_pixels \
    "$test_dir/snapshot-$column.png" ||
    fail "the pointer over column $column did not show its readout:" \
        "$(differing "$test_dir/snapshot-$column.png" "$test_dir/readout.png") pixels differ"
[[ -n "$shot_copy" ]] && cp "$test_dir/readout.png" "${shot_copy%.png}-readout.png"

# A real click on 終了 closes it.
bounded "$TOOL_LIMIT" xdotool mousemove --window "$spectrum" "${quit_centre[@]}" click 1
wait_until 30 spectrum_closed || fail "the click on 終了 did not close the spectrum window"
is_running "$app_pid" || fail "the program ended with the spectrum window"

# The analysis window takes keys again: S opens a new window, without the
# readout; Esc (under a window manager its close box) closes it.
bounded "$TOOL_LIMIT" xdotool mousemove 1023 767
open_spectrum "$test_dir/snapshot.png"
way=Esc
if under_window_manager; then
    way="the close box"
    press_close_box "$spectrum"
else
    focus_window "$spectrum"
    bounded "$TOOL_LIMIT" xdotool key Escape
fi
wait_until 30 spectrum_closed || fail "$way did not close the spectrum window"

# The file edited (its first 25 lines kept): the analysis window opened again
# shows the new spectrum.
focus_window "$analysis"
bounded "$TOOL_LIMIT" xdotool key Escape
_analysis_closed() { [[ -z "$(find_windows 'MorphologicalAnalysis')" ]]; }
wait_until 30 _analysis_closed || fail "Esc did not close the analysis window"
head -n 25 "$fixture" > "$file"
snapshot "$file" "$test_dir/snapshot-edited.png"
[[ "$(differing "$test_dir/snapshot.png" "$test_dir/snapshot-edited.png")" =~ ^[1-9] ]] ||
    fail "the edited file's spectrum looks like the first one's"
open_analysis_window
open_spectrum "$test_dir/snapshot-edited.png"
focus_window "$spectrum"
bounded "$TOOL_LIMIT" xdotool key Escape
wait_until 30 spectrum_closed || fail "Esc did not close the second spectrum window"

close_both
echo "PASSED${window_manager:+ under $window_manager}: S opened ' Spectre'" \
    "(${spectrum_size[0]} x ${spectrum_size[1]}, $colours colours in the graph), the pointer over" \
    "column $column showed its readout ($printed as qelvon spectrum prints bin $column), a click" \
    "on 終了 closed it, S and $way again, the edited file's spectrum after reopening, both" \
    "closed with status 0"
