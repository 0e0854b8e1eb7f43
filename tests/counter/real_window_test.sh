#!/usr/bin/env bash
# The counter window on a real X server (Xvfb), one run of `qelvon` after
# another:
#   FILE            the result picture (the rules' pixels, ink at the labels
#                   and the numbers, the manuscript figures under them), the
#                   title "<name> - 監視中", Esc ends the process with status 0;
#   FILE in UTF-8   the same picture, and the line that names the encoding
#                   (the manuscript figures one line lower);
#   1,234,567 ASCII letters: a seven-digit body count, whole in a wider
#                   window;
#   12,345,678 ASCII letters: a wider window, the total's line inside it;
#   no file         the idle picture, its prompt inside the window;
#   a missing path  the title and the picture say so, stderr why;
#   a 16 GiB file   (sparse) Esc while it is counted ends the program at once.
# Under a window manager (QELVON_WINDOW_MANAGER, see real_window.bash) the
# window is also typed normal, offers no maximize, and its close box pressed
# through the manager ends the program as Esc does, during the long count
# too.
#   real_window_test.sh QELVON FILE [SCREENSHOT.png]
# Each picture is kept beside SCREENSHOT.png (-utf8, -seven-digits,
# -eight-digits, -idle, -missing, -counting). Exits 77 (skipped) when no X
# server can be started.
set -euo pipefail
source "$(dirname "$0")/../support/real_window.bash"
qelvon="$1"
file="$2"
shot_copy="${3:-}"

require_tools xdotool xwininfo import convert compare iconv truncate
start_xvfb 640x480

face="#D4D0C8"
# The pixels of a rectangle of a screenshot as one "x y #RRGGBB" line each.
pixels() { # FILE x y width height
    convert "$1" -crop "$4x$5+$2+$3" +repage -depth 8 txt:- |
        awk -v ox="$2" -v oy="$3" 'NR > 1 { split($1, p, /[,:]/); print p[1] + ox, p[2] + oy, $3 }'
}
ink() { pixels "$@" | awk -v face="$face" '$3 != face { n++ } END { print n + 0 }'; }
# The first and last columns with ink in rows [y, y + 12), "-1 -1" for none.
ink_span() { # FILE y
    pixels "$1" 0 "$2" "$(width_of "$1")" 12 |
        awk -v face="$face" '$3 != face { if (min == "" || $1 < min) min = $1; if ($1 > max) max = $1 }
                             END { if (min == "") print "-1 -1"; else print min, max }'
}
width_of() { convert "$1" -format '%w' info:; }
height_of() { convert "$1" -format '%h' info:; }
black_on_row() { pixels "$1" 0 "$2" 122 1 | awk '$3 == "#000000" { n++ } END { print n + 0 }'; }
keep() { # SHOT SUFFIX
    [[ -z "$shot_copy" ]] || cp "$1" "${shot_copy%.png}$2.png"
}

# run_window OUT TITLE_REGEX ARGS...: starts qelvon ARGS with its output in
# OUT and waits for its viewable window; the pid is in $app_pid, the
# window in $wid.
run_window() {
    local out="$1" title="$2"
    shift 2
    start_process "$qelvon" "$@" > "$out" 2>&1
    app_pid=$started_pid
    has_started() {
        is_running "$app_pid" ||
            fail "qelvon $* ended before its window showed: $(cat "$out"); Xvfb: $(tail -3 "$test_dir/xvfb.log")"
        wait_for_window 1 "$title"
    }
    wait_until 30 has_started || fail "no viewable window titled $title appeared within 30 s"
    wid="$window_id"
}

# end_with_esc: Esc, as real key input to the focused window, ends the
# program with status 0.
end_with_esc() {
    focus_window "$wid"
    bounded "$TOOL_LIMIT" xdotool key Escape
    wait_for_exit 30 "$app_pid" || fail "Esc did not end the program within 30 s"
    [[ "$exit_status" == 0 ]] || fail "the program ended with status $exit_status"
}

# end_with_close_box: under a window manager, the close box pressed through
# it ends the program with status 0, as Esc does.
end_with_close_box() {
    press_close_box "$wid"
    wait_for_exit 30 "$app_pid" || fail "the close box did not end the program within 30 s"
    [[ "$exit_status" == 0 ]] || fail "the program ended with status $exit_status"
}

title_is() { # EXPECTED
    local title
    title="$(bounded "$TOOL_LIMIT" xdotool getwindowname "$wid")"
    [[ "$title" == "$1" ]] || fail "the title is '$title', not '$1'"
}

# --- A CP932 file: the result picture at the places it was laid out for.
name="$(basename "$file")"
run_window "$test_dir/out" "^$name - " "$file"
painted() { [[ $(black_on_row "$1" 46) == 100 ]]; }
shot="$test_dir/shot.png"
wait_for_picture 30 "$wid" "$shot" painted ||
    fail "window $wid showed no settled picture with its rule within 30 s (row 46: $(black_on_row "$shot" 46) black pixels): $(cat "$test_dir/import.log")"
keep "$shot" ""
title_is "$name - 監視中"
[[ $(height_of "$shot") == 211 ]] || fail "client area is $(height_of "$shot") high, not 211"
[[ $(width_of "$shot") -ge 122 ]] || fail "client area is $(width_of "$shot") wide, under 122"

# The rule: black from x 16 to x 115 on row 46, face colour either side.
row46="$(pixels "$shot" 0 46 122 1)"
for x in 16 115; do
    grep -q "^$x 46 #000000$" <<< "$row46" || fail "rule pixel ($x, 46) is not black"
done
for x in 15 116; do
    grep -q "^$x 46 $face$" <<< "$row46" || fail "pixel ($x, 46) beside the rule is not the face colour"
done
# Labels end at x 64 and numbers start there: ink on both sides of each row.
for y in 4 18 32 50 88 100 112 124 136; do
    [[ $(ink "$shot" 20 "$y" 44 12) -gt 0 ]] || fail "no label drawn left of x 64 at y $y"
    [[ $(ink "$shot" 64 "$y" 40 12) -gt 0 ]] || fail "no number drawn right of x 64 at y $y"
done
# The heading "- SJISの解析 -" around x 64 at y 73.
[[ $(ink "$shot" 20 73 88 12) -gt 0 ]] || fail "no heading at y 73"
# The manuscript figures under the breakdown: their rule on row 151, then
# 本文, 空白除く, 原稿用紙 and 読了 with their values, every 14.
[[ $(black_on_row "$shot" 151) == 100 ]] || fail "no rule over the manuscript figures on row 151"
for y in 155 169 183 197; do
    [[ $(ink "$shot" 8 "$y" 56 12) -gt 0 ]] || fail "no manuscript label left of x 64 at y $y"
    [[ $(ink "$shot" 64 "$y" 50 12) -gt 0 ]] || fail "no manuscript value right of x 64 at y $y"
done
if under_window_manager; then
    check_window_manager_hints "$wid" normal - fixed
    end_with_close_box
else
    end_with_esc
fi

# --- The same text in UTF-8: the same counts, and the encoding under them.
utf8="$test_dir/$name-utf8.txt"
iconv -f CP932 -t UTF-8 "$file" > "$utf8"
run_window "$test_dir/out-utf8" "^$(basename "$utf8") - " "$utf8"
utf8_shot="$test_dir/utf8.png"
has_encoding_line() { [[ $(height_of "$1") == 225 && $(ink "$1" 0 150 60 12) -gt 0 ]]; }
wait_for_picture 30 "$wid" "$utf8_shot" has_encoding_line ||
    fail "the UTF-8 file's window is $(height_of "$utf8_shot") high, or has no encoding line at y 150"
keep "$utf8_shot" "-utf8"
[[ $(width_of "$utf8_shot") == $(width_of "$shot") ]] || fail "the UTF-8 window is not as wide"
# The counts as the CP932 file's, and its manuscript figures 14 lower.
same_rows() { # WHAT CP932_TOP UTF8_TOP HEIGHT
    convert "$shot" -crop "$(width_of "$shot")x$4+0+$2" +repage "$test_dir/cp932-part.png"
    convert "$utf8_shot" -crop "$(width_of "$shot")x$4+0+$3" +repage "$test_dir/utf8-part.png"
    differing="$(compare -metric AE "$test_dir/cp932-part.png" "$test_dir/utf8-part.png" null: 2>&1 || true)"
    [[ "$differing" == 0 ]] ||
        fail "the UTF-8 file's $1 are drawn otherwise than the CP932 file's ($differing pixels differ)"
}
same_rows counts 0 0 150
same_rows "manuscript figures" 151 165 60
end_with_esc

# --- A seven-digit body: 1,234,567 letters; the window widens to show the
# figures' lines whole.
seven="$test_dir/seven.txt"
head -c 1234567 /dev/zero | tr '\0' a > "$seven"
run_window "$test_dir/out-seven" "^seven.txt - " "$seven"
seven_shot="$test_dir/seven.png"
wait_for_picture 30 "$wid" "$seven_shot" painted || fail "the seven-digit body showed no settled picture"
keep "$seven_shot" "-seven-digits"
width=$(width_of "$seven_shot")
[[ $width -gt $(width_of "$shot") ]] || fail "the window did not widen for a seven-digit body ($width)"
for y in 155 169 183 197; do
    read -r first last <<< "$(ink_span "$seven_shot" "$y")"
    ((first >= 1 && last <= width - 3)) ||
        fail "the manuscript line at y $y runs from x $first to $last in a window $width wide"
done
# " 1234567 字": seven digits and the 字, well right of x 64.
read -r first last <<< "$(ink_span "$seven_shot" 155)"
((last >= 64 + 50)) || fail "the body count ends at x $last: cut short"
end_with_esc

# --- Eight digits: the window widens and shows the total's line whole.
eight="$test_dir/eight.txt"
head -c 12345678 /dev/zero | tr '\0' a > "$eight"
run_window "$test_dir/out-eight" "^eight.txt - " "$eight"
eight_shot="$test_dir/eight.png"
wait_for_picture 30 "$wid" "$eight_shot" painted || fail "the eight-digit count showed no settled picture"
keep "$eight_shot" "-eight-digits"
width=$(width_of "$eight_shot")
[[ $width -gt $(width_of "$shot") ]] || fail "the window did not widen for eight digits ($width)"
for y in 32 50; do
    read -r first last <<< "$(ink_span "$eight_shot" "$y")"
    ((last <= width - 3)) || fail "the line at y $y ends at x $last in a window $width wide"
    declare "last_$y=$last"
done
# The file is all ASCII: the total (y 50) is the ASCII count (y 32) with 字
# after it. Both numbers are drawn alike from x 64, and the 字 stands inside
# the window after the total, so the eight digits are whole.
convert "$eight_shot" -crop "$((last_32 - 63))x12+64+32" +repage "$test_dir/ascii-count.png"
convert "$eight_shot" -crop "$((last_32 - 63))x12+64+50" +repage "$test_dir/total-count.png"
differing="$(compare -metric AE "$test_dir/ascii-count.png" "$test_dir/total-count.png" null: 2>&1 || true)"
[[ "$differing" == 0 ]] || fail "the total's digits are drawn otherwise than the ASCII count's"
((last_50 > last_32 + 4)) || fail "no 字 after the total (the line ends at x $last_50)"
end_with_esc

# --- No file: the idle picture, every line inside the window.
run_window "$test_dir/out-idle" '^Qelvon$'
idle_shot="$test_dir/idle.png"
# Painted (a window not yet painted is black) with ink on the prompt's row.
prompted() {
    [[ "$(pixels "$1" 1 1 1 1 | awk '{ print $3 }')" == "$face" &&
        $(ink "$1" 0 16 "$(width_of "$1")" 12) -gt 0 ]]
}
wait_for_picture 30 "$wid" "$idle_shot" prompted || fail "the idle picture did not show"
keep "$idle_shot" "-idle"
width=$(width_of "$idle_shot")
for y in 16 30 64 110; do
    read -r first last <<< "$(ink_span "$idle_shot" "$y")"
    [[ $first == -1 && $y == 64 ]] && continue # no analyzer, no PlugIn line
    ((first >= 1 && last <= width - 2)) ||
        fail "the idle line at y $y runs from x $first to $last in a window $width wide"
done
end_with_esc

# --- A missing path: named in the title with what is wrong, stderr says why.
missing="$test_dir/missing.txt"
run_window "$test_dir/out-missing" '^missing.txt - ' "$missing"
title_is "missing.txt - 見つかりません"
missing_shot="$test_dir/missing.png"
wait_for_picture 30 "$wid" "$missing_shot" prompted || fail "no idle picture for a missing path"
keep "$missing_shot" "-missing"
# Under the prompt, what is wrong; the plain idle picture has nothing there.
[[ $(ink "$missing_shot" 0 88 "$(width_of "$missing_shot")" 12) -gt 0 ]] ||
    fail "the idle picture does not say what is wrong with the path"
[[ $(ink "$idle_shot" 0 88 "$(width_of "$idle_shot")" 12) == 0 ]] ||
    fail "the plain idle picture has a line at y 88"
end_with_esc
grep -qx "qelvon: $missing: No such file or directory" "$test_dir/out-missing" ||
    fail "stderr did not say why: $(cat "$test_dir/out-missing")"

# --- Esc while a 16 GiB file is counted (it takes many seconds): the
# program ends at once, without waiting for the count.
huge="$test_dir/huge.txt"
truncate -s 16G "$huge"
run_window "$test_dir/out-huge" '^huge.txt - ' "$huge"
counting_shot="$test_dir/counting.png"
# The progress bar's frame: its left side black down to row 53.
counting() { screenshot "$wid" "$counting_shot" && [[ $(pixels "$counting_shot" 16 47 1 7 | grep -c '#000000') == 7 ]]; }
wait_until 30 counting || fail "the count's progress bar did not show"
keep "$counting_shot" "-counting"
focus_window "$wid"
esc_at=$(_now_ms)
if under_window_manager; then
    way="the close box"
    press_close_box "$wid"
else
    way=Esc
    bounded "$TOOL_LIMIT" xdotool key Escape
fi
wait_for_exit 10 "$app_pid" || fail "$way did not end the count within 10 s"
took=$(($(_now_ms) - esc_at))
[[ "$exit_status" == 0 ]] || fail "the program ended with status $exit_status"
rm -f "$huge"
# The count of the whole file takes far longer; the target (0.5 s) is
# measured by hand, this bound only shows that the count did not go on.
((took < 3000)) || fail "the program took $took ms to end after $way"
echo "$way during the count: the program ended $took ms after it was pressed"

echo "PASSED${window_manager:+ under $window_manager}: result, UTF-8, seven- and eight-digit" \
    "and idle pictures whole, the manuscript figures under them; missing path named;" \
    "$way ends a long count"
