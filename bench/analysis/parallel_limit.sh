#!/usr/bin/env bash
# The corpus build against each analyzer's parallel limit on this machine.
# The limit of an analyzer: the benchmark corpus (8 MB of CP932 prose,
# bench/data/, see run.sh) in the dictionary's encoding (UTF-8 for Debian's
# ChaSen and MeCab dictionaries), cut at line ends into as many parts as
# the machine has cores, each part through its own `chasen` or `mecab`
# process, all at once, each writing the five fields the program reads.
# The build: `qelvon analyze --json --analyzer K` over the CP932 corpus
# with all workers (the cores, at most 16). And the same with one: one
# analyzer process over the whole text against `--jobs 1`.
# For each kind (ChaSen; MeCab with IPAdic; MeCab with UniDic when it is
# installed), in one run, alternating the limit and the build, best of
# ROUNDS, it prints the times and the ratios build / limit (target: at most
# 1.3 with all workers; one worker where it was).
# The machine may be shared: each time is printed with the share of the
# cores that other processes kept busy meanwhile (their CPU time over the
# cores' wall time), and with QUIET=FRACTION a measurement during which
# they took more is made again (up to 5 times; the last one counts).
# CORES=LIST (taskset's form, 0-7) runs it all on those cores: as many
# parts, and as many workers. COMPARE=QELVON times that program's build
# too, in the same rounds (another build of the program, for a change's
# effect). KINDS="chasen mecab-ipadic" times only those kinds.
# usage: [KINDS=...] [CORES=LIST] [QUIET=FRACTION] [COMPARE=QELVON] bench/analysis/parallel_limit.sh [ROUNDS]
#        (build/ must hold a Release build)
set -euo pipefail
cd "$(dirname "$0")/../.."
if [[ -n ${CORES:-} && -z ${PARALLEL_LIMIT_PINNED:-} ]]; then
    PARALLEL_LIMIT_PINNED=1 exec taskset -c "$CORES" "$0" "$@"
fi
scripts/deps.sh bench
rounds=${1:-3}
quiet=${QUIET:-1}
data=bench/data
[[ -f $data/corpus.cp932.txt ]] || python3 bench/analysis/make_corpus.py "$data"
[[ -x build/qelvon ]] || {
    echo "build first: cmake -S . -B build && cmake --build build -j4" >&2
    exit 1
}
cores=$(nproc) # the cores this process may use
workers=$((cores > 16 ? 16 : cores))
# Their numbers, for their lines of /proc/stat.
mapfile -t core_list < <(taskset -pc $$ | sed 's/.*: //' | tr ',' '\n' |
    awk -F- '{ for (c = $1; c <= ($2 == "" ? $1 : $2); c++) print c }')
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# MeCab reads ~/.mecabrc first: a home without one, and the system's set-up.
export HOME="$work/home" MECABRC=/etc/mecabrc
mkdir -p "$HOME"
split -n "l/$cores" -d -a 3 "$data/corpus.utf8.txt" "$work/part."
parts=("$work"/part.*)

ipadic=/var/lib/mecab/dic/ipadic-utf8
unidic=/var/lib/mecab/dic/unidic
kinds=(chasen mecab-ipadic)
[[ -f $unidic/sys.dic ]] && kinds+=(mecab-unidic)
# KINDS="chasen ..." times those alone.
[[ -n ${KINDS:-} ]] && read -ra kinds <<<"$KINDS"

# analyzer KIND: one analyzer process, in place of the (sub)shell that
# calls it, from standard input, writing the five fields (MeCab with a node
# format of its own, -O '' so that UniDic's dicrc does not choose another,
# features "*" left out of the part of speech as the program leaves them
# out).
mecab_rest='%F/[0,1,2,3]\t%f[4]\t%f[5] \n'
# An unknown word has no reading (the mecab command ends on a feature it
# does not have): its surface form instead, as the program writes it.
mecab_unknown="%m\\t%m\\t$mecab_rest"
analyzer() {
    case $1 in
    chasen) exec chasen -F '%m\t%y1\t%U(%P/)\t%T\t%F \n' ;;
    mecab-ipadic) exec mecab -d "$ipadic" -O '' -F "%m\\t%f[7]\\t$mecab_rest" -U "$mecab_unknown" -E 'EOS\n' ;;
    mecab-unidic) exec mecab -d "$unidic" -O '' -F "%m\\t%f[20]\\t$mecab_rest" -U "$mecab_unknown" -E 'EOS\n' ;;
    esac
}
# options KIND: the build's analyzer options.
options() {
    case $1 in
    chasen) echo --analyzer chasen ;;
    mecab-ipadic) echo --analyzer mecab --dictionary "$ipadic" ;;
    mecab-unidic) echo --analyzer mecab --dictionary "$unidic" ;;
    esac
}

now_ms() { echo $((${EPOCHREALTIME/./} / 1000)); }

# busy_ticks: the clock ticks the cores of this run have been busy.
busy_ticks() {
    awk -v list=" ${core_list[*]} " '
        /^cpu[0-9]/ { n = substr($1, 4); if (index(list, " " n " ")) b += $2 + $3 + $4 + $7 + $8 + $9 }
        END { print b }' /proc/stat
}
# children_ticks: the CPU ticks of this shell's children that have ended.
children_ticks() {
    awk '{ sub(/.*\) /, ""); print $14 + $15 }' /proc/$$/stat
}
tick=$(getconf CLK_TCK)

# measured VAR COMMAND...: runs COMMAND (which prints milliseconds) into
# VAR, and the share of the cores that other processes took meanwhile into
# VAR_others; again while that share is over QUIET.
measured() {
    local var=$1 tries=0 b0 c0 took share
    shift
    while :; do
        b0=$(busy_ticks) c0=$(children_ticks)
        took=$("$@")
        share=$(awk -v b="$(($(busy_ticks) - b0))" -v c="$(($(children_ticks) - c0))" \
            -v ms="$took" -v t="$tick" -v n="$cores" \
            'BEGIN { o = (b - c) / (ms / 1000 * t * n); printf "%.2f", o < 0 ? 0 : o }')
        tries=$((tries + 1))
        if awk -v o="$share" -v q="$quiet" 'BEGIN { exit !(o <= q) }' || ((tries >= 5)); then
            break
        fi
    done
    printf -v "$var" %s "$took"
    printf -v "${var}_others" %s "$share"
}

# limit KIND FILE...: milliseconds for one analyzer process per file, all at
# once.
limit() {
    local kind=$1 start pids=() file
    shift
    start=$(now_ms)
    for file in "$@"; do
        analyzer "$kind" <"$file" >/dev/null &
        pids+=($!)
    done
    wait "${pids[@]}"
    echo $(($(now_ms) - start))
}

# The build ends as soon as its output is written, and leaves its workers
# (whose sockets it closed) to end after it: they are reaped here, by a
# child subreaper that times the build until it ends, so that their
# processor time counts as the build's and not as the others'.
cat >"$work/reaped.py" <<'PY'
import ctypes, os, sys, time
ctypes.CDLL(None).prctl(36, 1, 0, 0, 0)  # PR_SET_CHILD_SUBREAPER
start = time.monotonic()
pid = os.fork()
if pid == 0:
    os.dup2(os.open(os.devnull, os.O_WRONLY), 1)
    os.execvp(sys.argv[1], sys.argv[1:])
_, status = os.waitpid(pid, 0)
ms = (time.monotonic() - start) * 1000
while True:
    try:
        os.wait()
    except ChildProcessError:
        break
print(int(ms))
sys.exit(os.waitstatus_to_exitcode(status))
PY

# build KIND JOBS [QELVON]: milliseconds for qelvon analyze --json with JOBS
# workers.
build() {
    # shellcheck disable=SC2046
    python3 "$work/reaped.py" "${3:-build/qelvon}" analyze --json --jobs "$2" $(options "$1") \
        "$data/corpus.cp932.txt"
}

min() { sort -n | head -1; }

printf 'corpus: %s bytes CP932, %s bytes UTF-8 in %d parts; %d cores (%s), %d workers; %d rounds\n' \
    "$(stat -c %s "$data/corpus.cp932.txt")" "$(stat -c %s "$data/corpus.utf8.txt")" \
    "${#parts[@]}" "$cores" "$(taskset -pc $$ | sed 's/.*: //')" "$workers" "$rounds"
echo "load average at the start: $(cut -d' ' -f1-3 /proc/loadavg)"
# Each analyzer once over a part, so that a set-up it cannot read or a
# format it cannot write (the mecab command says so, and ends with status
# 0) does not pass for a fast limit; and the build once.
for kind in "${kinds[@]}"; do
    (analyzer "$kind") <"${parts[0]}" >"$work/probe.out" 2>"$work/probe.err" || true
    [[ $(head -c 4096 "$work/probe.out") == *$'\t'* && ! -s $work/probe.err ]] || {
        echo "$kind: the analyzer gives no five fields: $(head -3 "$work/probe.err")" >&2
        exit 1
    }
    printf '猫が走った。\n' >"$work/probe"
    # shellcheck disable=SC2046
    build/qelvon analyze $(options "$kind") "$work/probe" >/dev/null || exit 1
done

measures=(limit_all build_all limit_one build_one)
[[ -n ${COMPARE:-} ]] && measures=(limit_all build_all compare_all limit_one build_one compare_one)
declare -A best
ms='' ms_others=''
for ((round = 1; round <= rounds; round++)); do
    line="round $round:"
    for kind in "${kinds[@]}"; do
        for measure in "${measures[@]}"; do
            case $measure in
            limit_all) measured ms limit "$kind" "${parts[@]}" ;;
            build_all) measured ms build "$kind" "$workers" ;;
            limit_one) measured ms limit "$kind" "$data/corpus.utf8.txt" ;;
            build_one) measured ms build "$kind" 1 ;;
            compare_all) measured ms build "$kind" "$workers" "$COMPARE" ;;
            compare_one) measured ms build "$kind" 1 "$COMPARE" ;;
            esac
            best[$kind.$measure]="${best[$kind.$measure]:-} $ms"
            line+=" $kind $measure $ms ms (others $ms_others),"
        done
    done
    echo "${line%,}"
done

echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "best of $rounds, build / limit:"
for kind in "${kinds[@]}"; do
    la=$(tr ' ' '\n' <<<"${best[$kind.limit_all]}" | grep . | min)
    ba=$(tr ' ' '\n' <<<"${best[$kind.build_all]}" | grep . | min)
    lo=$(tr ' ' '\n' <<<"${best[$kind.limit_one]}" | grep . | min)
    bo=$(tr ' ' '\n' <<<"${best[$kind.build_one]}" | grep . | min)
    awk -v k="$kind" -v la="$la" -v ba="$ba" -v lo="$lo" -v bo="$bo" -v n="${#parts[@]}" -v w="$workers" \
        'BEGIN { printf "  %-13s %2d parts %5d ms, %2d workers %5d ms: %.2f (target <= 1.3);  one process %5d ms, one worker %5d ms: %.2f\n", k, n, la, w, ba, ba / la, lo, bo, bo / lo }'
    if [[ -n ${COMPARE:-} ]]; then
        ca=$(tr ' ' '\n' <<<"${best[$kind.compare_all]}" | grep . | min)
        co=$(tr ' ' '\n' <<<"${best[$kind.compare_one]}" | grep . | min)
        awk -v k="$kind" -v la="$la" -v ca="$ca" -v lo="$lo" -v co="$co" -v w="$workers" \
            'BEGIN { printf "  %-13s compared: %2d workers %5d ms: %.2f;  one worker %5d ms: %.2f\n", k, w, ca, ca / la, co, co / lo }'
    fi
done
