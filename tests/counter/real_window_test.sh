#!/usr/bin/env bash
# `qelvon FILE` on a real X server (Xvfb): the counter window opens with the
# result picture (the rule's pixels, ink at the labels and the numbers),
# and Esc ends the process with status 0.
#   real_window_test.sh QELVON FILE [SCREENSHOT.png]
# Exits 77 (skipped) when no X server can be started here.
set -euo pipefail
qelvon="$1"
file="$2"
shot_copy="${3:-}"

skip() { echo "SKIPPED: $*"; exit 77; }
fail() { echo "FAILED: $*" >&2; exit 1; }
for tool in Xvfb xdpyinfo xdotool xwininfo import convert timeout; do
    command -v "$tool" > /dev/null || skip "$tool is not installed"
done

work="$(mktemp -d)"
xvfb_pid=""
app_pid=""
cleanup() {
    [[ -n "$app_pid" ]] && kill "$app_pid" 2> /dev/null || true
    [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2> /dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display and writes its number to fd 3.
Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp 3> "$work/display" 2> "$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
    [[ -s "$work/display" ]] && break
    kill -0 "$xvfb_pid" 2> /dev/null || skip "Xvfb could not start: $(tail -1 "$work/xvfb.log")"
    sleep 0.05
done
[[ -s "$work/display" ]] || skip "Xvfb gave no display"
export DISPLAY=":$(head -1 "$work/display")"
# Wait until the server takes connections, so a busy machine cannot make the
# program find no display and go on without a window.
for _ in $(seq 100); do
    xdpyinfo > /dev/null 2>&1 && break
    sleep 0.05
done

"$qelvon" "$file" > "$work/out" 2>&1 &
app_pid=$!
# The counter window: viewable, named Qelvon, with its 122 x 150 client area
# (the toolkit may make other windows of the same name that never show).
counter_window() {
    local w info
    for w in $(xdotool search --onlyvisible --name '^Qelvon$' 2> /dev/null); do
        info="$(xwininfo -id "$w" 2> /dev/null || true)"
        if grep -q 'Map State: IsViewable' <<< "$info" && grep -q 'Width: 122$' <<< "$info" &&
            grep -q 'Height: 150$' <<< "$info"; then
            echo "$w"
            return
        fi
    done
}
# The window may be made again while the program starts (the toolkit can
# replace its first window): take the picture once the same window has been
# there for a moment.
wid=""
shot=""
for _ in $(seq 40); do
    kill -0 "$app_pid" 2> /dev/null || fail "qelvon ended before its window showed: $(cat "$work/out"); Xvfb: $(tail -3 "$work/xvfb.log")"
    first="$(counter_window)"
    sleep 0.25
    wid="$(counter_window)"
    if [[ -n "$wid" && "$wid" == "$first" ]] &&
        timeout 20 import -window "$wid" "$work/shot.png" 2> "$work/import.log"; then
        shot=yes
        break
    fi
done
[[ -n "$wid" ]] || fail "no viewable 122x150 window titled Qelvon appeared"
[[ -n "$shot" ]] || fail "no screenshot of window $wid: $(cat "$work/import.log")"
[[ -n "$shot_copy" ]] && cp "$work/shot.png" "$shot_copy"
size="$(convert "$work/shot.png" -format '%wx%h' info:)"
[[ "$size" == "122x150" ]] || fail "client area is $size, not 122x150"

# The pixels of a rectangle as one "x y #RRGGBB" line each.
pixels() { # x y width height
    convert "$work/shot.png" -crop "$3x$4+$1+$2" +repage -depth 8 txt:- |
        awk -v ox="$1" -v oy="$2" 'NR > 1 { split($1, p, /[,:]/); print p[1] + ox, p[2] + oy, $3 }'
}
face="#D4D0C8"
ink() { pixels "$@" | awk -v face="$face" '$3 != face { n++ } END { print n + 0 }'; }

# The rule: black from x 16 to x 115 on row 46, face colour either side.
black=$(pixels 0 46 122 1 | awk '$3 == "#000000" { n++ } END { print n + 0 }')
[[ "$black" == 100 ]] || fail "row 46 has $black black pixels, not 100"
row46="$(pixels 0 46 122 1)"
for x in 16 115; do
    grep -q "^$x 46 #000000$" <<< "$row46" || fail "rule pixel ($x, 46) is not black"
done
for x in 15 116; do
    grep -q "^$x 46 $face$" <<< "$row46" || fail "pixel ($x, 46) beside the rule is not the face colour"
done

# Labels end at x 64 and numbers start there: ink on both sides of each row.
for y in 4 18 32 50 88 100 112 124 136; do
    left=$(ink 20 "$y" 44 12)
    right=$(ink 64 "$y" 40 12)
    [[ "$left" -gt 0 ]] || fail "no label drawn left of x 64 at y $y"
    [[ "$right" -gt 0 ]] || fail "no number drawn right of x 64 at y $y"
done
# The heading "- SJISの解析 -" around x 64 at y 73.
[[ $(ink 20 73 88 12) -gt 0 ]] || fail "no heading at y 73"

# Esc, as real key input to the focused window, ends the program with 0.
xdotool windowfocus --sync "$wid" 2> /dev/null || true
xdotool key Escape
status=""
for _ in $(seq 100); do
    if ! kill -0 "$app_pid" 2> /dev/null; then
        set +e
        wait "$app_pid"
        status=$?
        set -e
        break
    fi
    sleep 0.05
done
app_pid_done="$app_pid"
app_pid=""
[[ -n "$status" ]] || { kill "$app_pid_done"; fail "Esc did not end the program"; }
[[ "$status" == 0 ]] || fail "the program ended with status $status: $(cat "$work/out")"
echo "PASSED: window opened with the result picture; Esc ended it with status 0"
