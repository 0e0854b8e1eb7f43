#!/usr/bin/env bash
# Counts a 200 MB CP932 file of real Japanese prose with `qelvon count` and
# converts the same file with `iconv -f CP932 -t UTF-8`, in the same run, and
# prints how many times faster the count is (target: at least 10).
#
#   bench/counting/count_vs_iconv.sh [QELVON] [RUNS]
#
# QELVON defaults to build/qelvon; RUNS (default 5) is how many timed runs of
# each; the best of them is compared. The prose comes from Debian's Japanese
# documentation (debian-reference-ja, maint-guide-ja, manpages-ja), with the
# markup taken out, converted to CP932 and repeated. The file is made once and
# kept in build/bench-data/.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
qelvon="${1:-$root/build/qelvon}"
runs="${2:-5}"
target_bytes=200000000
data="$root/build/bench-data"
big="$data/prose-200mb.sjis"

[[ -x "$qelvon" ]] || { echo "no executable at $qelvon (build it first)" >&2; exit 2; }

make_prose() {
    # Plain-text manuals as they are; man pages without their roff requests,
    # comments and font escapes.
    local txt
    for txt in /usr/share/debian-reference/debian-reference.ja.txt.gz \
               /usr/share/doc/maint-guide-ja/maint-guide.ja.txt.gz; do
        [[ -r "$txt" ]] && zcat "$txt"
    done
    if [[ -d /usr/share/man/ja ]]; then
        find /usr/share/man/ja -type f -name '*.gz' -print0 | sort -z |
            xargs -0 zcat 2>/dev/null |
            sed -e '/^\.\\"/d' -e '/^'"'"'\\"/d' -e 's/^\.[A-Za-z]\{1,3\}\( \|$\)//' \
                -e 's/\\f[BIRP1-4]//g' -e 's/\\f(..//g' -e 's/\\(..//g' -e 's/\\-/-/g' \
                -e 's/\\&//g' -e 's/\\e/\\/g' -e '/^\./d'
    fi
}

if [[ ! -s "$big" ]]; then
    mkdir -p "$data"
    one="$data/prose-once.sjis"
    make_prose | iconv -c -f UTF-8 -t CP932 > "$one"
    [[ -s "$one" ]] || { echo "no Japanese documentation found to build the file from" >&2; exit 2; }
    # Whole copies, then the last one cut at a line end, so that every
    # character in the file is whole.
    copies=$(( target_bytes / $(stat -c %s "$one") ))
    : > "$big.part"
    for ((i = 0; i < copies; i++)); do cat "$one"; done >> "$big.part"
    rest=$(( target_bytes - $(stat -c %s "$big.part") ))
    head -c "$rest" "$one" | sed '$d' >> "$big.part"
    mv "$big.part" "$big"
    rm -f "$one"
fi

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
