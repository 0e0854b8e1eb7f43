#!/usr/bin/env bash
# Wheel steps through the standard view on a real X server (Xvfb), with
# the real SDL2 backend and the real ChaSen: after each turn over the right
# pane, the window shows pixel for pixel what `qelvon snapshot` draws fresh
# for that sentence at the window's size. The fixture's sentences differ in
# their grids: several bands, one column, names whose parts of speech have
# four levels, a token without conjugation, so a step that left pixels of
# the sentence before (the rows between the cells, the gaps between the
# columns, the bands a shorter sentence has not) shows.
#   wheel_steps_test.sh QELVON FIXTURE [SCREENSHOT.png]
# Exits 77 (skipped) when no X server can be started here.
set -euo pipefail
source "$(dirname "$0")/../support/real_window.bash"
source "$(dirname "$0")/search_view.bash"
qelvon="$1"
fixture="$2"
shot_copy="${3:-}"

require_tools xdotool xwininfo import convert compare identify
start_xvfb 1024x768
file="$test_dir/names.txt"
cp "$fixture" "$file"
start_counting "$qelvon" "$file"
open_analysis_window
size="$(identify -format '%wx%h' "$test_dir/standard.png")"

# differing A.png B.png: how many pixels differ; "size" when the sizes do.
differing() {
    [[ "$(identify -format '%wx%h' "$1")" == "$(identify -format '%wx%h' "$2")" ]] ||
        { echo size; return; }
    compare -metric AE "$1" "$2" null: 2>&1 || true
}
same_as() { [[ "$(differing "$1" "$2")" == 0 ]]; } # reference shot

# The pointer rests over the right pane; each turn is one step.
bounded "$TOOL_LIMIT" xdotool mousemove --window "$analysis" 500 300
sentence=1
steps=0
for turn in 5 5 5 5 4 4 5 5 5 5 5 4 4 4 5; do
    if [[ $turn == 5 ]]; then
        ((sentence += 1))
    else
        ((sentence -= 1))
    fi
    expected="$test_dir/sentence-$sentence.png"
    [[ -f "$expected" ]] ||
        bounded 60 "$qelvon" snapshot --window analysis --size "$size" --sentence "$sentence" \
            "$file" "$expected" > "$test_dir/snapshot.log" 2>&1 ||
        fail "qelvon snapshot failed: $(cat "$test_dir/snapshot.log")"
    bounded "$TOOL_LIMIT" xdotool mousemove --window "$analysis" 500 300 click "$turn"
    ((steps += 1))
    wait_for_picture 30 "$analysis" "$test_dir/step.png" same_as "$expected" ||
        fail "step $steps (to sentence $sentence): $(differing "$expected" "$test_dir/step.png")" \
            "pixels differ from the fresh picture"
done
[[ -n "$shot_copy" ]] && cp "$test_dir/step.png" "$shot_copy"

close_both
echo "PASSED: $steps wheel steps ($size), each pixel for pixel the snapshot of its sentence"
