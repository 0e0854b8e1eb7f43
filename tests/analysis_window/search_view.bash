# Sourced by the real-window tests of the analysis window and of what it
# opens, after tests/support/real_window.bash: reading a screenshot's
# pixels, starting the program and opening its analysis window and search
# view, putting text on the clipboard, and closing both windows at the end.

# The search view's colours: the face, the number blocks, and the tokens of
# the first term (hue 0, red) and of the second of two (hue 180, cyan).
face="#D4D0C8"
dark="#C4C0B8"
first_term="red"
second_term="cyan"

# The pixels of a rectangle of a screenshot, one "x y #RRGGBB" line each.
pixels() { # file x y width height
    convert "$1" -crop "$4x$5+$2+$3" +repage -depth 8 txt:- |
        awk -v ox="$2" -v oy="$3" 'NR > 1 { split($1, p, /[,:]/); print p[1] + ox, p[2] + oy, $3 }'
}
count_colour() { # file colour x y width height
    pixels "$1" "$3" "$4" "$5" "$6" | awk -v c="$2" '$3 == c { n++ } END { print n + 0 }'
}
# The pixels of a term's hue, red or cyan: the smoothed glyphs of a
# coloured token blend #FF3333 or #33FFFF into the face, so that red stands
# out of green and blue (or green and blue out of red) by 48 and more; the
# face, the text colour and the blocks are grey within 12.
count_hue() { # file red|cyan x y width height
    pixels "$1" "$3" "$4" "$5" "$6" | awk -v hue="$2" '
        function digit(h, i) { return index("0123456789ABCDEF", substr(h, i, 1)) - 1 }
        function byte(h) { return digit(h, 1) * 16 + digit(h, 2) }
        { r = byte(substr($3, 2, 2)); g = byte(substr($3, 4, 2)); b = byte(substr($3, 6, 2))
          if (hue == "red" && r - (g > b ? g : b) >= 48) n++
          if (hue == "cyan" && (g < b ? g : b) - r >= 48) n++ }
        END { print n + 0 }'
}
pixel() { pixels "$1" "$2" "$3" 1 1 | awk '{ print $3 }'; }
# The edit box's inside right of the caret's first place (x 257, 258) is
# all white: 248 x 12 pixels.
box_empty() { [[ "$(count_colour "$1" "#FFFFFF" 260 10 248 12)" == 2976 ]]; }
box_has_text() { ! box_empty "$1"; }

# start_counting QELVON FILE: starts the program on FILE and waits for its
# counter window; $app_pid and $counter are set.
start_counting() {
    start_process "$1" "$2" > "$test_dir/out" 2>&1
    app_pid=$started_pid
    counted_name="$(basename "$2")"
    _counter_shown() {
        is_running "$app_pid" || fail "qelvon ended: $(cat "$test_dir/out")"
        # The counter window's title names the file it counts; its size
        # follows its lines.
        wait_for_window 1 "^$counted_name - "
    }
    wait_until 30 _counter_shown || fail "no counter window appeared within 30 s"
    counter="$window_id"
}

# space_over_counter NAME: Space in the counter window, then waits for a
# window whose name matches NAME; its id is in $window_id.
space_over_counter() {
    focus_window "$counter"
    bounded "$TOOL_LIMIT" xdotool key space
    _shown_after_space() {
        is_running "$app_pid" || fail "qelvon ended: $(cat "$test_dir/out")"
        wait_for_window 1 "$1"
    }
    wait_until 30 _shown_after_space "$1" || fail "Space showed no window '$1' within 30 s"
}

# open_analysis_window: Space over the counter window opens the analysis
# window, which reads the file as it is then; $analysis is set once its
# corpus is built and the standard view drawn ($test_dir/standard.png).
open_analysis_window() {
    space_over_counter 'MorphologicalAnalysis'
    analysis="$window_id"
    # The corpus is built and the standard view drawn: the grid's light strip.
    # (Column 129, left of the first cell, is the strip's alone.)
    _standard_view() { [[ "$(pixel "$1" 129 70)" == "#E4E0D8" ]]; }
    wait_for_picture 30 "$analysis" "$test_dir/standard.png" _standard_view ||
        fail "the analysis window showed no standard view within 30 s"
}

# open_search_view QELVON FILE: starts the program on FILE, opens the
# analysis window with Space over the counter window and shows the search
# view by hovering its tab; $app_pid, $counter and $analysis are set, the
# search view's screenshot is $test_dir/view.png.
open_search_view() {
    start_counting "$1" "$2"
    open_analysis_window
    # Hovering the tab 検索: the edit box empty and white inside, the
    # button's face, the toggle 形態 on (white inside).
    bounded "$TOOL_LIMIT" xdotool mousemove --window "$analysis" 170 55
    _search_view() {
        box_empty "$1" && [[ "$(pixel "$1" 529 21)" == "$face" &&
            "$(pixel "$1" 259 37)" == "#FFFFFF" ]]
    }
    wait_for_picture 30 "$analysis" "$test_dir/view.png" _search_view ||
        fail "hovering the tab 検索 did not show the empty search view"
}

# serve_clipboard TEXT: a real X client (xclip) holds TEXT (UTF-8) on the
# clipboard until the test ends.
serve_clipboard() {
    printf '%s' "$1" > "$test_dir/clipboard"
    start_process xclip -quiet -selection clipboard -i "$test_dir/clipboard" > /dev/null 2>&1
    # (Both sides as $(...) gives them: without a trailing line end.)
    _served() { [[ "$(bounded 5 xclip -o -selection clipboard 2> /dev/null)" == "$(printf '%s' "$1")" ]]; }
    wait_until 20 _served "$1" || fail "xclip did not take the clipboard"
}

# close_both: Esc closes the analysis window, Esc in the counter window ends
# the program, which must exit with 0. Under a window manager its close
# boxes do, after the windows' types and states are checked.
close_both() {
    local way=Esc
    if under_window_manager; then
        way="the close box"
        check_window_manager_hints "$counter" normal - fixed
        check_window_manager_hints "$analysis" dialog "$counter" sizable
        press_close_box "$analysis"
    else
        focus_window "$analysis"
        bounded "$TOOL_LIMIT" xdotool key Escape
    fi
    _closed() { [[ -z "$(find_windows 'MorphologicalAnalysis')" ]]; }
    wait_until 30 _closed || fail "$way did not close the analysis window"
    if under_window_manager; then
        press_close_box "$counter"
    else
        focus_window "$counter"
        bounded "$TOOL_LIMIT" xdotool key Escape
    fi
    wait_for_exit 30 "$app_pid" || fail "$way of the counter window did not end the program"
    [[ "$exit_status" == 0 ]] ||
        fail "the program ended with status $exit_status: $(cat "$test_dir/out")"
}
