#!/usr/bin/env bash
# The analysis window on a real X server (Xvfb) with the real SDL2 backend
# and the real ChaSen: Space over the counter window opens it with the
# logo, the tabs, the term list and the token grid; the pointer onto 品詞
# changes the list; the wheel over the right pane changes the sentence; a
# new size repaints at that size; text appended to the file meanwhile is
# counted by the counter window 3 s later; F1 shows the help picture text
# in a message box, and Enter dismisses it, the logo then with its name
# plate; Esc closes it, and Esc in the counter window ends the program with
# status 0. Under a window manager (QELVON_WINDOW_MANAGER, see
# real_window.bash) the analysis window and the box are typed as modal
# dialogs over their owners, and the close boxes pressed through the
# manager dismiss the box and close both windows instead of the keys.
#   real_window_test.sh QELVON FIXTURE [SCREENSHOT.png]
# Exits 77 (skipped) when no X server can be started here. Every wait is
# bounded; every process started is ended (TERM, then KILL after 2 s) and
# reaped.
set -euo pipefail
qelvon="$1"
fixture="$2"
shot_copy="${3:-}"

source "$(dirname "$0")/../support/real_window.bash"
require_tools xdotool xwininfo import convert compare
# The server, the program and whatever it starts end with the test, within
# the library's grace period; the server is up (and never resets between
# clients) before the program starts.
start_xvfb 1280x1024
work="$test_dir"

file="$work/neko.txt"
cp "$fixture" "$file"
start_process "$qelvon" "$file" > "$work/out" 2>&1
app_pid=$started_pid

# A viewable window whose title matches, of the given client size when one
# is asked for (the toolkit may make other windows of the same name that
# never show).
window_named() { # pattern [WIDTHxHEIGHT]
    local w info
    for w in $(bounded 5 xdotool search --onlyvisible --name "$1" 2> /dev/null); do
        info="$(bounded 5 xwininfo -id "$w" 2> /dev/null || true)"
        grep -q 'Map State: IsViewable' <<< "$info" || continue
        if [[ -n "${2:-}" ]]; then
            grep -q "Width: ${2%x*}$" <<< "$info" && grep -q "Height: ${2#*x}$" <<< "$info" ||
                continue
        fi
        echo "$w"
        return
    done
}
# Waits until a window matching stays the same for a moment; its id.
wait_window() { # pattern [WIDTHxHEIGHT]
    local first w
    for _ in $(seq 60); do
        kill -0 "$app_pid" 2> /dev/null || fail "qelvon ended: $(cat "$work/out")"
        first="$(window_named "$@")"
        sleep 0.25
        w="$(window_named "$@")"
        if [[ -n "$w" && "$w" == "$first" ]]; then
            echo "$w"
            return
        fi
    done
    fail "no viewable window '$1' ${2:-} appeared"
}
shoot() { # window file
    bounded 20 import -window "$1" -depth 8 "$2" 2> "$work/import.log" ||
        fail "no screenshot of window $1: $(cat "$work/import.log")"
}
# The colour of one pixel of a screenshot, #RRGGBB.
pixel() { # file x y
    convert "$1" -crop "1x1+$2+$3" +repage -depth 8 txt:- | awk 'NR == 2 { print $3 }'
}
# Pixels that differ between the same rectangle of two screenshots.
differing() { # a b x y width height
    convert "$1" -crop "$5x$6+$3+$4" +repage "$work/crop-a.png"
    convert "$2" -crop "$5x$6+$3+$4" +repage "$work/crop-b.png"
    local n
    n="$(compare -metric AE "$work/crop-a.png" "$work/crop-b.png" null: 2>&1 || true)"
    [[ "$n" =~ ^[0-9]+$ ]] || n=0
    echo "$n"
}
ink() { # file x y width height: pixels that are not the face colour
    convert "$1" -crop "$4x$5+$2+$3" +repage -depth 8 txt:- |
        awk 'NR > 1 && $3 != "#D4D0C8" { n++ } END { print n + 0 }'
}
# Waits, at most 10 s, until a screenshot of the window differs from the
# given one in the given rectangle; the new screenshot is left in $3.
wait_change() { # window before after x y width height
    for _ in $(seq 40); do
        shoot "$1" "$3"
        [[ "$(differing "$2" "$3" "$4" "$5" "$6" "$7")" -gt 0 ]] && return 0
        sleep 0.25
    done
    return 1
}

# The counter window names the file it counts; its size follows its lines.
counter="$(wait_window '^neko.txt - ')"
bounded 5 xdotool windowmove --sync "$counter" 0 0 2> /dev/null || true
shoot "$counter" "$work/counter-before.png"

# Space, as real key input to the focused counter window.
bounded 5 xdotool windowfocus --sync "$counter" 2> /dev/null || true
bounded 5 xdotool key space
analysis="$(wait_window 'MorphologicalAnalysis')"
title="$(bounded 5 xdotool getwindowname "$analysis")"
[[ "$title" == "茶筌v2.3 - MorphologicalAnalysis - "* ]] || fail "title is '$title'"
check_window_manager_hints "$analysis" dialog "$counter" sizable
# Wait for the corpus: the grid's light strip at (129, 70), left of the
# first cell.
for _ in $(seq 40); do
    shoot "$analysis" "$work/opened.png"
    [[ "$(pixel "$work/opened.png" 129 70)" == "#E4E0D8" ]] && break
    sleep 0.25
done
[[ -n "$shot_copy" ]] && cp "$work/opened.png" "$shot_copy"
size="$(convert "$work/opened.png" -format '%wx%h' info:)"
echo "analysis window client area: $size"

# The logo, the tabs, the list and the grid.
[[ "$(ink "$work/opened.png" 0 0 64 42)" -gt 500 ]] || fail "no logo at (0, 0)"
[[ "$(pixel "$work/opened.png" 50 64)" == "#000000" ]] || fail "no list tab outline at y 64"
[[ "$(pixel "$work/opened.png" 3 50)" == "#E4E0D8" ]] || fail "形態 is not the lit tab"
[[ "$(pixel "$work/opened.png" 131 50)" == "#E4E0D8" ]] || fail "標準 is not the lit tab"
[[ "$(ink "$work/opened.png" 4 81 106 10)" -gt 20 ]] || fail "no term in the first row"
[[ "$(ink "$work/opened.png" 100 81 27 10)" -gt 5 ]] || fail "no count in the first row"
[[ "$(pixel "$work/opened.png" 129 70)" == "#E4E0D8" ]] || fail "no light strip in the grid"
[[ "$(pixel "$work/opened.png" 140 100)" == "#C4C0B8" ]] || fail "no dark cell in the grid"
[[ "$(ink "$work/opened.png" 130 18 300 12)" -gt 50 ]] || fail "no current sentence line"
[[ "$(pixel "$work/opened.png" 8 $((${size#*x} - 17)))" == "#C4C0B8" ]] || fail "no sort bar"

# The pointer onto 品詞 changes the list.
bounded 5 xdotool mousemove --window "$analysis" 40 55
wait_change "$analysis" "$work/opened.png" "$work/pos.png" 4 81 106 200 ||
    fail "the list did not change when the pointer moved onto 品詞"
[[ "$(pixel "$work/pos.png" 35 50)" == "#E4E0D8" ]] || fail "品詞 is not the lit tab"

# Two wheel turns towards the user over the right pane: the sentence 3 of 6.
bounded 5 xdotool mousemove --window "$analysis" 400 250 click 5 click 5
wait_change "$analysis" "$work/pos.png" "$work/wheel.png" 64 0 500 48 ||
    fail "the wheel did not change the sentence"

# A new size repaints at that size: the outline to W - 2, the sort bar at
# the new foot.
bounded 5 xdotool windowsize --sync "$analysis" 700 350 2> /dev/null ||
    bounded 5 xdotool windowsize "$analysis" 700 350
for _ in $(seq 40); do
    shoot "$analysis" "$work/resized.png"
    [[ "$(convert "$work/resized.png" -format '%wx%h' info:)" == "700x350" &&
        "$(pixel "$work/resized.png" 8 333)" == "#C4C0B8" ]] && break
    sleep 0.25
done
[[ "$(convert "$work/resized.png" -format '%wx%h' info:)" == "700x350" ]] ||
    fail "the window did not take the size 700x350"
[[ "$(pixel "$work/resized.png" 8 333)" == "#C4C0B8" ]] || fail "no sort bar at the new foot"
[[ "$(pixel "$work/resized.png" 697 64)" == "#000000" ]] || fail "the outline does not reach W - 2"
[[ "$(pixel "$work/resized.png" 698 64)" == "#D4D0C8" ]] || fail "the outline runs past W - 2"

# Text appended to the file while the window is open: the counter window
# below counts it after 3 quiet seconds.
printf 'abcdefghij\n' >> "$file"
wait_change "$counter" "$work/counter-before.png" "$work/counter-after.png" 64 32 58 12 ||
    fail "the counter window did not count the appended text"

# F1: the help picture text in a message box over the analysis window;
# Enter (or its close box) dismisses it, and the logo shows its name plate.
shoot "$analysis" "$work/before-help.png"
bounded 5 xdotool windowfocus --sync "$analysis" 2> /dev/null || true
bounded 5 xdotool key F1
help_title=" 飯を盛る陶磁器 "
box=""
for _ in $(seq 60); do
    box="$(window_of_process "$app_pid" "$help_title")"
    [[ -n "$box" ]] && break
    sleep 0.25
done
[[ -n "$box" ]] || fail "F1 showed no box titled '$help_title'"
check_window_manager_hints "$box" dialog "$analysis" fixed
if under_window_manager; then
    press_close_box "$box"
else
    bounded 5 xdotool windowfocus --sync "$box" 2> /dev/null || true
    bounded 5 xdotool key Return
fi
for _ in $(seq 40); do
    [[ -z "$(window_of_process "$app_pid" "$help_title")" ]] && break
    sleep 0.25
done
[[ -z "$(window_of_process "$app_pid" "$help_title")" ]] || fail "the help box did not go"
wait_change "$analysis" "$work/before-help.png" "$work/name-plate.png" 0 20 64 11 ||
    fail "the logo shows no name plate after the help box"

# Esc (or its close box) closes the analysis window; Esc (or its close box)
# in the counter window ends the program with 0.
way=Esc
under_window_manager && way="the close box"
if under_window_manager; then
    press_close_box "$analysis"
else
    bounded 5 xdotool windowfocus --sync "$analysis" 2> /dev/null || true
    bounded 5 xdotool key Escape
fi
for _ in $(seq 40); do
    [[ -z "$(window_named 'MorphologicalAnalysis')" ]] && break
    sleep 0.25
done
[[ -z "$(window_named 'MorphologicalAnalysis')" ]] || fail "$way did not close the analysis window"
kill -0 "$app_pid" 2> /dev/null || fail "the program ended with the analysis window"
if under_window_manager; then
    press_close_box "$counter"
else
    bounded 5 xdotool windowfocus --sync "$counter" 2> /dev/null || true
    bounded 5 xdotool key Escape
fi
wait_for_exit 5 "$app_pid" || fail "$way of the counter window did not end the program"
status=$exit_status
[[ "$status" == 0 ]] || fail "the program ended with status $status: $(cat "$work/out")"
echo "PASSED${window_manager:+ under $window_manager}: Space opened the analysis window ($size)," \
    "hover, wheel and resize repainted it, the counter counted the appended text, F1's box" \
    "was dismissed, $way closed both with status 0"
