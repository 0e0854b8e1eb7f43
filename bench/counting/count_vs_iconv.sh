#!/usr/bin/env bash
# Counts a 200 MB CP932 file of real Japanese prose with `qelvon count` and
# converts the same file with `iconv -f CP932 -t UTF-8`, in the same run, and
# prints how many times faster the count is (target: at least 10).
#
#   bench/counting/count_vs_iconv.sh [QELVON] [RUNS]
#
# QELVON defaults to build/qelvon; RUNS (default 5) is how many timed runs of
# each; the best of them is compared. The file is made by make_prose_file.sh.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
qelvon="${1:-$root/build/qelvon}"
runs="${2:-5}"

[[ -x "$qelvon" ]] || { echo "no executable at $qelvon (build it first)" >&2; exit 2; }
big="$("$root/bench/counting/make_prose_file.sh" "$(dirname "$qelvon")")"
size=$(stat -c %s "$big")
echo "file: $big ($size bytes)"

# Best wall time in seconds of RUNS runs of a command, after one warm-up run.
best_time() {
    local best="" start end t i
    "$@" > /dev/null
    for ((i = 0; i < runs; i++)); do
        start=$(date +%s%N)
        "$@" > /dev/null
        end=$(date +%s%N)
        t=$(( end - start ))
        if [[ -z "$best" || $t -lt $best ]]; then best=$t; fi
    done
    echo "$best"
}

count_ns=$(best_time "$qelvon" count "$big")
iconv_ns=$(best_time iconv -f CP932 -t UTF-8 "$big")

awk -v c="$count_ns" -v i="$iconv_ns" -v s="$size" 'BEGIN {
    printf "qelvon count:            %8.3f s  (%7.1f MB/s)\n", c / 1e9, s / (c / 1e9) / 1e6
    printf "iconv -f CP932 -t UTF-8: %8.3f s  (%7.1f MB/s)\n", i / 1e9, s / (i / 1e9) / 1e6
    ratio = i / c
    verdict = "FAIL"
    if (ratio >= 10) verdict = "PASS"
    printf "ratio: count is %.1f times faster than iconv (target: at least 10) %s\n", ratio, verdict
    exit (verdict == "PASS") ? 0 : 1
}'
