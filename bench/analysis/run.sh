#!/usr/bin/env bash
# The analysis engine's benchmark. Builds an 8 MB CP932 corpus from the
# installed Japanese documentation (bench/data/, not in git), then, in the
# same run and alternating, times Debian's chasen command over the same
# text in UTF-8 and the whole corpus build, and prints:
#   1. the build against chasen alone (target: at most 1.25)
#   2. sorting all lists by term and back, and a three-term search in each
#      field, as shares of the build (targets: under 2 % and under 5 %)
#   3. peak memory of `qelvon analyze` against the analyzer's output text
#      (target: at most 3 times)
# usage: bench/analysis/run.sh [ROUNDS]   (build/ must hold a Release build)
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/deps.sh bench
rounds=${1:-3}
data=bench/data
[[ -f $data/corpus.cp932.txt ]] || python3 bench/analysis/make_corpus.py "$data"
[[ -x build/analysis_bench && -x build/qelvon ]] || {
    echo "build first: cmake -S . -B build && cmake --build build -j4" >&2
    exit 1
}
format='%m\t%y1\t%U(%P/)\t%T\t%F \n'
printf 'corpus: %s bytes CP932, %s bytes UTF-8\n' \
    "$(stat -c %s $data/corpus.cp932.txt)" "$(stat -c %s $data/corpus.utf8.txt)"

now() { date +%s.%N; }
ratios=()
for ((i = 1; i <= rounds; i++)); do
    start=$(now)
    chasen -F "$format" <$data/corpus.utf8.txt >/dev/null
    chasen_s=$(echo "$(now) - $start" | bc)
    build/analysis_bench $data/corpus.cp932.txt >$data/bench.txt
    build_s=$(awk '$1 == "build_seconds" { print $2 }' $data/bench.txt)
    ratio=$(echo "scale=3; $build_s / $chasen_s" | bc)
    ratios+=("$ratio")
    printf 'round %d: chasen %.2f s, build %.2f s, ratio %s\n' "$i" "$chasen_s" "$build_s" "$ratio"
done
median=$(printf '%s\n' "${ratios[@]}" | sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }')
echo "1. build / chasen: median $median (target <= 1.25)"

awk '
    { v[$1] = $2 }
    END {
        b = v["build_seconds"]
        printf "2. sort by term and back: %.4f s = %.2f %% of the build (target < 2 %%)\n", v["sort_seconds"], 100 * v["sort_seconds"] / b
        split("form pos conj", f, " ")
        for (i = 1; i <= 3; i++) {
            s = v["search_" f[i] "_seconds"]
            printf "   search in %s: %.4f s = %.2f %% of the build, %d hits (target < 5 %%)\n", f[i], s, 100 * s / b, v["search_" f[i] "_hits"]
        }
        printf "   %d sentences, %d tokens, %d distinct forms, analyzer output %d bytes CP932\n", v["sentences"], v["tokens"], v["forms"], v["analysis_bytes"]
    }' $data/bench.txt

output_bytes=$(awk '$1 == "analysis_bytes" { print $2 }' $data/bench.txt)
peak_kb=$(/usr/bin/time -f %M build/qelvon analyze $data/corpus.cp932.txt 2>&1 >/dev/null | tail -1)
echo "3. qelvon analyze peak memory: $((peak_kb / 1024)) MB = $(echo "scale=2; $peak_kb * 1024 / $output_bytes" | bc) x the analyzer output (target <= 3)"
