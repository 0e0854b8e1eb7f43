#!/usr/bin/env bash
# The analysis window's benchmarks over the 8 MB CP932 corpus of the
# engine's benchmark (built from the installed Japanese documentation into
# bench/data/, not in git):
#   1. the time from the window's opening to its first full picture, on a
#      real X server (an Xvfb of its own) with the real SDL2 backend,
#      against the corpus build alone (target: at most 1.05);
#   2. a full repaint at 894 x 414 (target: at most 5 ms), the left pane's
#      repaint after a hover (at most 1 ms), a wheel step in the standard
#      view (at most 2 ms), re-sorting all three lists by term (at most
#      100 ms), and the same full repaint and wheel step of the search
#      view's KWIC rows of the particle の (some 90,000 keys; at most 5 and
#      2 ms);
#   3. the resident size after the third close against the first (target:
#      at most 10 % more);
#   4. a search for の with the first picture of its results against the
#      corpus build (target: at most 5 %).
# usage: bench/analysis_window/run.sh [ROUNDS]   (build/ must hold a Release build)
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/deps.sh bench
rounds=${1:-5}
data=bench/data
corpus=$data/corpus.cp932.txt
[[ -f $corpus ]] || python3 bench/analysis/make_corpus.py "$data"
for program in analysis_window_open_bench analysis_window_paint_bench \
    analysis_window_search_bench; do
    [[ -x build/$program ]] || {
        echo "build first: cmake -S . -B build && cmake --build build -j4" >&2
        exit 1
    }
done
printf 'corpus: %s bytes CP932\n' "$(stat -c %s $corpus)"

work="$(mktemp -d)"
xvfb_pid=""
# TERM, up to 2 s, then KILL; always reaped.
stop() {
    local pid="$1"
    [[ -n "$pid" ]] || return 0
    kill -TERM "$pid" 2> /dev/null || true
    for _ in $(seq 40); do
        kill -0 "$pid" 2> /dev/null || break
        sleep 0.05
    done
    kill -KILL "$pid" 2> /dev/null || true
    wait "$pid" 2> /dev/null || true
}
cleanup() {
    stop "$xvfb_pid"
    rm -rf "$work"
}
trap cleanup EXIT

echo "1. opening the window"
if command -v Xvfb > /dev/null; then
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3> "$work/display" 2> /dev/null &
    xvfb_pid=$!
    for _ in $(seq 100); do
        [[ -s "$work/display" ]] && break
        sleep 0.05
    done
fi
if [[ -s "$work/display" ]]; then
    DISPLAY=":$(head -1 "$work/display")" timeout 600 \
        build/analysis_window_open_bench open $corpus "$rounds" || true
else
    echo "   (no Xvfb: the headless backend, which presents nothing)"
    env -u DISPLAY -u WAYLAND_DISPLAY timeout 600 \
        build/analysis_window_open_bench open $corpus "$rounds" || true
fi
stop "$xvfb_pid"
xvfb_pid=""

echo "2. paints over the corpus at 894 x 414"
QELVON_BENCH_CORPUS=$corpus timeout 600 build/analysis_window_paint_bench \
    --benchmark_format=csv 2> /dev/null | awk -F, '
    NR > 1 {
        gsub(/"/, "", $1)
        target["FullRepaint"] = 5
        target["HoverRepaintOfTheLeftPane"] = 1
        target["WheelStepInTheStandardView"] = 2
        target["ResortAllThreeListsByTerm"] = 100
        target["FullRepaintOfKwicRows"] = 5
        target["WheelStepInKwicRows"] = 2
        ms = $3 / 1e6 # real_time in ns
        if ($5 == "ms") ms = $3
        printf "   %-28s %8.3f ms (target: at most %d ms) %s\n", $1, ms, target[$1], ms <= target[$1] ? "PASS" : "FAIL"
    }'

echo "3. opening and closing three times"
timeout 600 build/analysis_window_open_bench memory $corpus 3 || true

echo "4. a search for the particle の and its first results picture"
timeout 600 build/analysis_window_search_bench $corpus "$rounds" || true
