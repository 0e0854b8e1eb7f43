#!/usr/bin/env bash
# Times the interactive counting run (live bar and counts) against the silent
# one on the 200 MB prose file, headless, and prints the ratio and frames/s.
#   bench/counting/interactive_run.sh [BUILD_DIR] [RUNS]
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build}"
bench="$build/counting_interactive_bench"
[[ -x "$bench" ]] || { echo "no $bench (build the benchmarks first)" >&2; exit 2; }
big="$("$root/bench/counting/make_prose_file.sh" "$build")"
echo "file: $big ($(stat -c %s "$big") bytes)"
"$bench" "$big" "${2:-5}"
