#!/usr/bin/env bash
# Makes (once) a 200 MB CP932 file of real Japanese prose and prints its
# path. The prose comes from Debian's Japanese documentation
# (debian-reference-ja, maint-guide-ja, manpages-ja) with the markup taken
# out, converted to CP932 and repeated; every character in it is whole. The
# file is kept in build/bench-data/.
#   bench/counting/make_prose_file.sh [BUILD_DIR]
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
"$root/scripts/deps.sh" bench >&2
build="${1:-$root/build}"
target_bytes=200000000
data="$build/bench-data"
big="$data/prose-200mb.sjis"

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

echo "$big"
