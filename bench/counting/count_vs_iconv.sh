#!/usr/bin/env bash
# Counts a 200 MB CP932 file of real Japanese prose with `qelvon count` and
# converts the same file with `iconv -f CP932 -t UTF-8`, in the same run, and
# prints how many times faster the count is (target: at least 10).
#
#   bench/counting/count_vs_iconv.sh [QELVON] [RUNS]
#
# QELVON defaults to build/qelvon; RUNS (default 7) is how many timed runs of
# each; the best of them is compared. The file is made by make_prose_file.sh.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
qelvon="${1:-$root/build/qelvon}"
runs="${2:-7}"

[[ -x "$qelvon" ]] || { echo "no executable at $qelvon (build it first)" >&2; exit 2; }
big="$("$root/bench/counting/make_prose_file.sh" "$(dirname "$qelvon")")"
size=$(stat -c %s "$big")
echo "file: $big ($size bytes)"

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
# of each is compared.
"$qelvon" count "$big" > /dev/null
iconv -f CP932 -t UTF-8 "$big" > /dev/null
count_ns=""
iconv_ns=""
for ((i = 0; i < runs; i++)); do
    t=$(time_once "$qelvon" count "$big")
    if [[ -z "$count_ns" || $t -lt $count_ns ]]; then count_ns=$t; fi
    t=$(time_once iconv -f CP932 -t UTF-8 "$big")
    if [[ -z "$iconv_ns" || $t -lt $iconv_ns ]]; then iconv_ns=$t; fi
done

awk -v c="$count_ns" -v i="$iconv_ns" -v s="$size" 'BEGIN {
    printf "qelvon count:            %8.3f s  (%7.1f MB/s)\n", c / 1e9, s / (c / 1e9) / 1e6
    printf "iconv -f CP932 -t UTF-8: %8.3f s  (%7.1f MB/s)\n", i / 1e9, s / (i / 1e9) / 1e6
    ratio = i / c
    verdict = "FAIL"
    if (ratio >= 10) verdict = "PASS"
    printf "ratio: count is %.1f times faster than iconv (target: at least 10) %s\n", ratio, verdict
    exit (verdict == "PASS") ? 0 : 1
}'
