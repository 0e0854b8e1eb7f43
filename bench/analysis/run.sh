#!/usr/bin/env bash
# The analysis engine's benchmark. Builds an 8 MB CP932 corpus from the
# installed Japanese documentation (bench/data/, not in git), then, in the
# same run and alternating, times Debian's chasen command over the same
# text in UTF-8 and the whole corpus build with 1, 2, 4, 8 and all analyzer
# workers, and prints:
#   0. whether `qelvon analyze --json` gives the same output byte for byte
#      with one worker and with all (it must)
#   1. each build against chasen alone (targets: all workers at most 0.3,
#      two workers at most 0.6)
#   2. the build time per MB of an 8 MB and a 64 MB corpus with all workers
#      (target: linear, the same per MB)
#   3. sorting all lists by term and back, and a three-term search in each
#      field, as shares of the build (targets: under 2 % and under 5 %)
#   4. peak memory of `qelvon analyze` over 20 MB of prose, the program and
#      all its workers together (target: at most 160 MB), and the same for
#      a 50 MB single line and 10 MB of one-letter lines (no target)
#   5. the build with all workers and the tokens' base forms against the
#      same build without them, alternating in the rounds of 1. (target:
#      at most 1.05)
#   6. what kwic does after the build for the particle の (its search,
#      keys, rows and text) as a share of the build (target: at most 10 %),
#      with the whole kwic command against the whole analyze command (both
#      start, read the file, build and print); and `qelvon compare` of the
#      corpus's two halves, timed whole, against the builds of the two
#      (target: at most 1.10); alternating in the same rounds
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
# The larger texts repeat the 8 MB corpus: the documentation holds no more.
if [[ ! -f $data/corpus64.cp932.txt ]]; then
    for _ in 1 2 3 4 5 6 7 8; do cat $data/corpus.cp932.txt; done >$data/corpus64.cp932.txt
fi
if [[ ! -f $data/prose20.cp932.txt ]]; then
    # head stops reading at 20 MB: cat's broken pipe is expected, and under
    # pipefail it ended the whole run on its first day.
    { cat $data/corpus.cp932.txt $data/corpus.cp932.txt $data/corpus.cp932.txt || true; } |
        head -c 20000000 >$data/prose20.cp932.txt
fi
all=$(nproc) # the cores this process may use, as the workers follow them
all=$(( all > 16 ? 16 : all ))
format='%m\t%y1\t%U(%P/)\t%T\t%F \n'
printf 'corpus: %s bytes CP932, %s bytes UTF-8; all workers: %s\n' \
    "$(stat -c %s $data/corpus.cp932.txt)" "$(stat -c %s $data/corpus.utf8.txt)" "$all"

build/qelvon analyze --json --jobs 1 $data/corpus.cp932.txt >$data/analyze-1.json
build/qelvon analyze --json --jobs "$all" $data/corpus.cp932.txt >$data/analyze-all.json
if cmp -s $data/analyze-1.json $data/analyze-all.json; then
    echo "0. analyze --json, 1 worker and $all: identical ($(stat -c %s $data/analyze-1.json) bytes)"
else
    echo "0. analyze --json, 1 worker and $all: DIFFERENT" >&2
    exit 1
fi

now() { date +%s.%N; }
median() { sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }
field() { awk -v k="$1" '$1 == k { print $2 }' "$2"; }
jobs_list=(1 2 4 8 "$all")
declare -A ratios
base_ratios=""
for ((i = 1; i <= rounds; i++)); do
    start=$(now)
    chasen -F "$format" <$data/corpus.utf8.txt >/dev/null
    chasen_s=$(echo "$(now) - $start" | bc)
    line="round $i: chasen $(printf %.2f "$chasen_s") s"
    for jobs in "${jobs_list[@]}"; do
        build/analysis_bench $data/corpus.cp932.txt "$jobs" >$data/bench.txt
        build_s=$(field build_seconds $data/bench.txt)
        ratios[$jobs]+="$(echo "scale=3; $build_s / $chasen_s" | bc) "
        line+=", $jobs: $(printf %.2f "$build_s") s"
    done
    # The same build without the base forms, against the one with them just
    # before it and one just after.
    build/analysis_bench $data/corpus.cp932.txt "$all" no-base-forms >$data/bench_plain.txt
    plain_s=$(field build_seconds $data/bench_plain.txt)
    build/analysis_bench $data/corpus.cp932.txt "$all" >$data/bench.txt
    with_s=$(echo "($(field build_seconds $data/bench.txt) + $build_s) / 2" | bc -l)
    base_ratios+="$(echo "scale=3; $with_s / $plain_s" | bc) "
    line+=", $all without base forms: $(printf %.2f "$plain_s") s"
    echo "$line"
done
echo "1. build / chasen alone, median of $rounds rounds:"
for jobs in "${jobs_list[@]}"; do
    target=""
    [[ $jobs == 2 ]] && target=" (target <= 0.6)"
    [[ $jobs == "$all" ]] && target=" (target <= 0.3)"
    printf '   %2s workers: %s%s\n' "$jobs" "$(tr ' ' '\n' <<<"${ratios[$jobs]}" | grep . | median)" "$target"
done

per_mb() {
    local file=$1 times=()
    for ((i = 1; i <= rounds; i++)); do
        build/analysis_bench "$file" "$all" >$data/bench_size.txt
        times+=("$(field build_seconds $data/bench_size.txt)")
    done
    local t
    t=$(printf '%s\n' "${times[@]}" | median)
    echo "scale=4; $t / ($(stat -c %s "$file") / 1000000)" | bc
}
mb8=$(per_mb $data/corpus.cp932.txt)
mb64=$(per_mb $data/corpus64.cp932.txt)
echo "2. build time per MB with $all workers: 8 MB $mb8 s, 64 MB $mb64 s, ratio $(echo "scale=2; $mb64 / $mb8" | bc) (target: linear, about 1)"

build/analysis_bench $data/corpus.cp932.txt "$all" >$data/bench.txt
awk '
    { v[$1] = $2 }
    END {
        b = v["build_seconds"]
        printf "3. sort by term and back: %.4f s = %.2f %% of the build (target < 2 %%)\n", v["sort_seconds"], 100 * v["sort_seconds"] / b
        split("form pos conj", f, " ")
        for (i = 1; i <= 3; i++) {
            s = v["search_" f[i] "_seconds"]
            printf "   search in %s: %.4f s = %.2f %% of the build, %d hits (target < 5 %%)\n", f[i], s, 100 * s / b, v["search_" f[i] "_hits"]
        }
        printf "   %d sentences, %d tokens, %d distinct forms, analyzer output %d bytes CP932\n", v["sentences"], v["tokens"], v["forms"], v["analysis_bytes"]
    }' $data/bench.txt

if [[ ! -f $data/line50.cp932.txt ]]; then
    python3 -c '
import sys
s = "吾輩は猫であるが名前はまだ無いのでどこで生れたかとんと見当がつかぬ".encode("cp932")
sys.stdout.buffer.write((s * (50000000 // len(s) + 1))[:50000000])' >$data/line50.cp932.txt
fi
[[ -f $data/letters10.txt ]] || python3 -c 'import sys; sys.stdout.write("a\n" * 5000000)' >$data/letters10.txt
peak() { # FILE: the peak and its parts, in MB
    python3 bench/analysis/peak_memory.py --parts build/qelvon analyze "$1" |
        awk '{ printf "%d MB (program %d MB, %s workers %d MB, the largest worker alone %d MB)", $1 / 1024, $2 / 1024, n, $3 / 1024, $4 / 1024 }' n="$all"
}
echo "4. qelvon analyze, peak memory with all workers:"
echo "   20 MB of prose: $(peak $data/prose20.cp932.txt) (target <= 160)"
echo "   a 50 MB single line: $(peak $data/line50.cp932.txt)"
echo "   10 MB of one-letter lines: $(peak $data/letters10.txt)"
echo "5. the build with base forms / without, $all workers, median of $rounds rounds:" \
    "$(tr ' ' '\n' <<<"$base_ratios" | grep . | median) (target <= 1.05)"

# 6. kwic and compare against the builds they need, in the same rounds.
lines=$(wc -l <$data/corpus.cp932.txt)
head -n $((lines / 2)) $data/corpus.cp932.txt >$data/halfA.cp932.txt
tail -n +$((lines / 2 + 1)) $data/corpus.cp932.txt >$data/halfB.cp932.txt
timed() { # COMMAND...: its wall time in seconds, its output dropped
    local start
    start=$(now)
    "$@" >/dev/null
    echo "$(now) - $start" | bc
}
kwic_shares=""
command_ratios=""
compare_ratios=""
for ((i = 1; i <= rounds; i++)); do
    build/analysis_bench $data/corpus.cp932.txt "$all" >$data/bench.txt
    whole_s=$(field build_seconds $data/bench.txt)
    work_s=$(field kwic_seconds $data/bench.txt)
    kwic_s=$(timed build/qelvon kwic の $data/corpus.cp932.txt)
    analyze_s=$(timed build/qelvon analyze $data/corpus.cp932.txt)
    build/analysis_bench $data/halfA.cp932.txt "$all" >$data/bench_a.txt
    a_s=$(field build_seconds $data/bench_a.txt)
    build/analysis_bench $data/halfB.cp932.txt "$all" >$data/bench_b.txt
    b_s=$(field build_seconds $data/bench_b.txt)
    compare_s=$(timed build/qelvon compare $data/halfA.cp932.txt $data/halfB.cp932.txt)
    kwic_shares+="$(echo "scale=2; 100 * $work_s / $whole_s" | bc) "
    command_ratios+="$(echo "scale=3; $kwic_s / $analyze_s" | bc) "
    compare_ratios+="$(echo "scale=3; $compare_s / ($a_s + $b_s)" | bc) "
    echo "   round $i: build $(printf %.3f "$whole_s") s, kwic's work after it" \
        "$(printf %.4f "$work_s") s; kwic $(printf %.3f "$kwic_s") s, analyze" \
        "$(printf %.3f "$analyze_s") s; compare $(printf %.3f "$compare_s") s, the builds" \
        "$(printf %.3f "$a_s") + $(printf %.3f "$b_s") s"
done
echo "6. kwic の ($(field kwic_keys $data/bench.txt) keys): its work after the build" \
    "$(tr ' ' '\n' <<<"$kwic_shares" | grep . | median) % of the build (target <= 10 %);" \
    "the kwic command / the analyze command: $(tr ' ' '\n' <<<"$command_ratios" | grep . | median)"
echo "   compare of the halves / their two builds: $(tr ' ' '\n' <<<"$compare_ratios" | grep . | median)" \
    "(target <= 1.10)"
