#!/usr/bin/env bash
# check_include_rules_test.sh CHECK
# The include-rule check on source trees made here: it names each include
# that the map forbids and each file in a folder the map does not name, and
# no include that the map allows (its own files, a prefix of its row, a
# file of the same folder by its bare name, a generated header); it reads
# no build folder or hidden one, and fails on a map whose rows name what
# is gone or that has no rules. A tree that follows its map passes.
set -euo pipefail
check=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/qelvon_include_rules.XXXXXX")
trap 'rm -rf "$work"' EXIT

failures=()
# expect WHAT CONDITION...: WHAT is a failure unless the command succeeds.
expect() {
    local what=$1
    shift
    "$@" || failures+=("$what")
}
has() { [[ "$output" == *"$1"* ]]; }
lacks() { [[ "$output" != *"$1"* ]]; }

# run_check TREE [MAP]: its status and output in status and output.
run_check() {
    status=0
    output=$("$check" "$@" 2>&1) || status=$?
}

put() { # put PATH LINE...: writes the file, one argument a line
    mkdir -p "$(dirname "$1")"
    local path=$1
    shift
    printf '%s\n' "$@" >"$path"
}

rules() { # rules TREE ROW...: TREE/MAP.md with these rows
    local tree=$1
    shift
    put "$tree/MAP.md" "# A map" "" '```include-rules' "# folder  may include" "$@" '```' "" "After."
}

tree=$work/tree
rules "$tree" "base/          -" "engine/        base/" "engine/inner/  engine/ base/" \
    "window/        engine/ base/" "top/           *"
put "$tree/base/a.h" '#include "base/b.h"' '#include <vector>'
put "$tree/base/b.h" '#include "engine/e.h"'
put "$tree/engine/e.h" '#include "base/a.h"' '#include "f.h"' '#include "window/w.h"' \
    '#include "../window/w.h"'
put "$tree/engine/f.h" '  #  include "base/a.h"' '// #include "window/w.h" in a comment'
put "$tree/engine/inner/i.cpp" '#include "engine/e.h"' '#include "engine/inner/i.h"' \
    '#include "window/w.h"'
put "$tree/engine/inner/i.h" ''
put "$tree/window/w.h" '#include "engine/inner/i.h"' '#include "engine/generated.h"' \
    '#include "engineering/x.h"'
put "$tree/top/t.cpp" '#include "window/w.h"' '#include "stray/s.h"'
put "$tree/stray/s.cpp" '#include "base/a.h"'
put "$tree/build/CMakeCache.txt" ''
put "$tree/build/generated.h" '#include "window/w.h"'
put "$tree/engine/.hidden/h.h" '#include "window/w.h"'
put "$tree/docs/notes.txt" '#include "window/w.h"'

run_check "$tree" "$tree/MAP.md"
expect "a tree with forbidden includes passed: $output" test "$status" -eq 1
for named in 'base/b.h:1: includes "engine/e.h"; base/ may include only its own files' \
    'engine/e.h:3: includes "window/w.h"; engine/ may include only its own files and base/' \
    'engine/e.h:4: includes "../window/w.h"' \
    'engine/inner/i.cpp:3: includes "window/w.h"; engine/inner/ may include only its own files and engine/ base/' \
    'window/w.h:3: includes "engineering/x.h"' \
    'stray/s.cpp: its folder is not in the map'; do
    expect "not named: $named in: $output" has "$named"
done
for allowed in 'base/a.h:' 'engine/e.h:1:' 'engine/e.h:2:' 'engine/f.h' 'engine/inner/i.cpp:1:' \
    'engine/inner/i.cpp:2:' 'window/w.h:1:' 'window/w.h:2:' 'top/' 'build/' '.hidden' 'docs/'; do
    expect "named though allowed: $allowed in: $output" lacks "  $allowed"
done

# The same tree with the forbidden lines gone follows its map.
put "$tree/base/b.h" '#include "a.h"'
put "$tree/engine/e.h" '#include "base/a.h"' '#include "f.h"'
put "$tree/engine/inner/i.cpp" '#include "engine/e.h"'
put "$tree/window/w.h" '#include "engine/inner/i.h"' '#include "engine/generated.h"'
rm -r "$tree/stray"
run_check "$tree" "$tree/MAP.md"
expect "a tree that follows its map failed: $output" test "$status" -eq 0
expect "the files checked are not counted: $output" \
    has "the includes of all 7 files under rules follow the map's 5 rules"

# The map is read from ARCHITECTURE.md when no other is given.
cp "$tree/MAP.md" "$tree/ARCHITECTURE.md"
run_check "$tree"
expect "ARCHITECTURE.md was not read: $output" test "$status" -eq 0

# Rows that name what is gone.
rules "$tree" "base/ -" "engine/ base/ gone/" "engine/inner/ engine/" "window/ engine/" \
    "top/ *" "vanished/ base/"
run_check "$tree" "$tree/MAP.md"
expect "a stale map passed: $output" test "$status" -eq 1
expect "the gone folder is not named: $output" has "the map names vanished/, which is gone"
expect "the gone prefix is not named: $output" has "engine/ may include gone/, which is gone"

# A row without what it may include, and a map without rules.
rules "$tree" "base/" "engine/ base/" "engine/inner/ engine/" "window/ engine/" "top/ *"
run_check "$tree" "$tree/MAP.md"
expect "a row without its includes passed: $output" test "$status" -eq 1
put "$tree/MAP.md" "# A map without its block"
run_check "$tree" "$tree/MAP.md"
expect "a map without rules passed: $output" test "$status" -eq 1
expect "the missing block is not said: $output" has "has no \`\`\`include-rules block"

if [[ ${#failures[@]} -gt 0 ]]; then
    echo "the include-rule check:" >&2
    printf '  %s\n' "${failures[@]}" >&2
    exit 1
fi
echo "the include-rule check names the forbidden includes and the unmapped files, and only those"
