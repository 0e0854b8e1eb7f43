#!/usr/bin/env bash
# Checks that two builds of the program give the same results, byte for
# byte: `analyze --json` (both orders), `search --json` in each field and
# `spectrum --json`, `kwic --json` in the base field and `compare --json`
# of the text against the other one, each with one worker and with all,
# and the analysis
# window's pictures (`snapshot --window analysis`) at a few sentences; and
# `analyze --json` and `search --json` with MeCab, with IPAdic and with
# UniDic where they are installed. The texts: the benchmark corpus
# (bench/data/, see run.sh) and a generated file with long pieces, bytes
# that are not CP932, characters in their NEC and IBM codes and NUL bytes.
# usage: bench/analysis/identity.sh OTHER_QELVON [QELVON]   (QELVON: build/qelvon)
set -euo pipefail
cd "$(dirname "$0")/../.."
other=$1
mine=${2:-build/qelvon}
data=bench/data
[[ -f $data/corpus.cp932.txt ]] || python3 bench/analysis/make_corpus.py "$data"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 - "$work/mixed.txt" "$data/corpus.cp932.txt" <<'PY'
import sys
out, corpus = sys.argv[1], sys.argv[2]
prose = open(corpus, "rb").read(400000)
parts = [prose[:100000]]
# A piece of 1.5 MB: prose without a full stop or a line end.
sentence = "吾輩は猫であるが名前はまだ無いのでどこで生れたかとんと見当がつかぬ".encode("cp932")
parts.append(sentence * (1500000 // len(sentence)))
parts.append(b"\n")
# Bytes CP932 does not read: lone lead bytes, 0x80, 0xA0, 0xFD-0xFF, a lead
# byte before a line end; NUL bytes inside and between pieces.
parts.append(b"\x81\n\x80\xa0\xfd\xfe\xff\x82\x00\x82\xa0\x00\x00\n" * 200)
parts.append(prose[100000:200000].replace(b"\x81\x42", b"\x81\x42\x00", 500))
parts.append(b"\x00" * 5000)
# Characters that have two CP932 codes, in either, among prose and beside
# bytes that are not CP932.
twice = [b"\x87\x40", b"\xed\x40", b"\xfa\x40", b"\xfa\x54", b"\x81\xca", b"\xee\xf9",
         b"\xfa\x5b", b"\x87\x90", b"\x81\xe0", b"\xfa\x59", b"\x87\x84"]
for i in range(3000):
    parts.append("猫が".encode("cp932") + twice[i % 11] + twice[i * 7 % 11] +
                 "走った。".encode("cp932") + (b"\xff" if i % 5 == 0 else b"") + b"\n")
parts.append(b"a" * 70000 + b"\x81")  # a long last piece that ends in a lead byte
open(out, "wb").write(b"".join(parts))
PY

all=$(nproc)
all=$(( all > 16 ? 16 : all ))
checks=0
failures=0
same() { # NAME CMD... : runs CMD with both programs (PROGRAM in it) and compares
    local name=$1
    shift
    local a b
    a=$("${@/PROGRAM/$other}" | sha256sum)
    b=$("${@/PROGRAM/$mine}" | sha256sum)
    checks=$((checks + 1))
    if [[ $a != "$b" ]]; then
        echo "DIFFERS: $name"
        failures=$((failures + 1))
    fi
}
for file in $data/corpus.cp932.txt $work/mixed.txt; do
    other_text=$work/mixed.txt
    [[ $file == "$other_text" ]] && other_text=$data/corpus.cp932.txt
    for jobs in 1 "$all"; do
        tag="$(basename "$file") --jobs $jobs"
        same "analyze $tag" PROGRAM analyze --jobs "$jobs" --json "$file"
        same "analyze --order term $tag" PROGRAM analyze --jobs "$jobs" --order term --json "$file"
        for field in form base pos conj; do
            terms=は,が,a
            [[ $field == base ]] && terms=する,ある,a
            [[ $field == pos ]] && terms=助,動
            [[ $field == conj ]] && terms=基本,連
            same "search $field $tag" PROGRAM search --jobs "$jobs" --field "$field" --json "$terms" "$file"
        done
        same "kwic base $tag" PROGRAM kwic --jobs "$jobs" --field base --json する "$file"
        same "compare $tag" PROGRAM compare --jobs "$jobs" --json "$file" "$other_text"
    done
    same "spectrum $(basename "$file")" PROGRAM spectrum --json "$file"
    for sentence in 1 2 777; do
        for view in standard search; do
            png() { "$1" snapshot --window analysis --view "$view" --sentence "$sentence" "$file" "$2" >/dev/null && cat "$2"; }
            a=$(png "$other" "$work/a.png" | sha256sum)
            b=$(png "$mine" "$work/b.png" | sha256sum)
            checks=$((checks + 1))
            if [[ $a != "$b" ]]; then
                echo "DIFFERS: snapshot $view sentence $sentence $(basename "$file")"
                failures=$((failures + 1))
            fi
        done
    done
done
# MeCab: MECABRC names the system's set-up, in a home without ~/.mecabrc.
export HOME="$work" MECABRC=/etc/mecabrc
for dictionary in /var/lib/mecab/dic/ipadic-utf8 /var/lib/mecab/dic/unidic; do
    [[ -f $dictionary/sys.dic ]] || continue
    mecab=(--analyzer mecab --dictionary "$dictionary")
    for file in $data/corpus.cp932.txt $work/mixed.txt; do
        for jobs in 1 "$all"; do
            tag="$(basename "$dictionary") $(basename "$file") --jobs $jobs"
            same "analyze $tag" PROGRAM analyze "${mecab[@]}" --jobs "$jobs" --json "$file"
            same "search form $tag" PROGRAM search "${mecab[@]}" --jobs "$jobs" --field form --json は,が,a "$file"
            same "search pos $tag" PROGRAM search "${mecab[@]}" --jobs "$jobs" --field pos --json 助,動 "$file"
            same "search base $tag" PROGRAM search "${mecab[@]}" --jobs "$jobs" --field base --json する,為る,ある "$file"
        done
    done
done
echo "identity: $checks checks, $failures differ"
[[ $failures == 0 ]]
