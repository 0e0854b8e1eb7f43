#!/usr/bin/env bash
# Counts 200 MB of real Japanese prose with `qelvon count` against iconv
# converting the same file, in the same run, twice over:
#   CP932: qelvon count vs iconv -f CP932 -t UTF-8 (target: at least 10x)
#   UTF-8: qelvon count vs iconv -f UTF-8 -t CP932 (target: at least 5x)
# and prints how many times faster the count is in each.
#
#   bench/counting/count_vs_iconv.sh [QELVON] [RUNS]
#
# QELVON defaults to build/qelvon; RUNS (default 7) is how many timed runs of
# each; the best of them is compared. The files are made by
# make_prose_file.sh (the UTF-8 one is the same prose, 200 MB of it).
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
qelvon="${1:-$root/build/qelvon}"
runs="${2:-7}"

[[ -x "$qelvon" ]] || { echo "no executable at $qelvon (build it first)" >&2; exit 2; }
sjis="$("$root/bench/counting/make_prose_file.sh" "$(dirname "$qelvon")")"
utf8="${sjis%.sjis}.utf8"
if [[ ! -s "$utf8" ]]; then
    # The same prose in UTF-8, cut to 200 MB at a line end.
    # (iconv is cut off by head: its broken pipe is expected.)
    { iconv -f CP932 -t UTF-8 "$sjis" || true; } | head -c 200000000 > "$utf8.cut"
    sed '$d' "$utf8.cut" > "$utf8.part"
    rm -f "$utf8.cut"
    mv "$utf8.part" "$utf8"
fi

# Wall time of one run in nanoseconds.
time_once() {
    local start end
    start=$(date +%s%N)
    "$@" > /dev/null
    end=$(date +%s%N)
    echo $(( end - start ))
}

# The two commands take turns, RUNS times each after a warm-up run of each,
# so that a passing load on the machine weighs on both alike; the best time
# of each is compared. Prints "count_ns iconv_ns".
race() {
    local file=$1 from=$2 to=$3 count_ns="" iconv_ns="" t i
    "$qelvon" count "$file" > /dev/null
    iconv -f "$from" -t "$to" "$file" > /dev/null
    for ((i = 0; i < runs; i++)); do
        t=$(time_once "$qelvon" count "$file")
        if [[ -z "$count_ns" || $t -lt $count_ns ]]; then count_ns=$t; fi
        t=$(time_once iconv -f "$from" -t "$to" "$file")
        if [[ -z "$iconv_ns" || $t -lt $iconv_ns ]]; then iconv_ns=$t; fi
    done
    echo "$count_ns $iconv_ns"
}

status=0
report() { # NAME FILE FROM TO TARGET
    local name=$1 file=$2 from=$3 to=$4 target=$5 times
    times=$(race "$file" "$from" "$to")
    echo "$name file: $file ($(stat -c %s "$file") bytes)"
    awk -v c="${times% *}" -v i="${times#* }" -v s="$(stat -c %s "$file")" \
        -v from="$from" -v to="$to" -v target="$target" 'BEGIN {
        printf "  qelvon count:              %8.3f s  (%7.1f MB/s)\n", c / 1e9, s / (c / 1e9) / 1e6
        printf "  iconv -f %-5s -t %-5s:   %8.3f s  (%7.1f MB/s)\n", from, to, i / 1e9, s / (i / 1e9) / 1e6
        ratio = i / c
        verdict = ratio >= target ? "PASS" : "FAIL"
        printf "  ratio: count is %.1f times faster than iconv (target: at least %d) %s\n", ratio, target, verdict
        exit (verdict == "PASS") ? 0 : 1
    }' || status=1
}
report CP932 "$sjis" CP932 UTF-8 10
report UTF-8 "$utf8" UTF-8 CP932 5
exit $status
