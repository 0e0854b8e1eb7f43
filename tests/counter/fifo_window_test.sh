#!/usr/bin/env bash
# The counter window on a real X server (Xvfb) given a FIFO that no writer
# ever opens: the window names it as no file (ファイルではありません); Space
# then opens nothing (the analysis window would wait in its open for ever)
# and Esc, right after it, ends the program with status 0.
#   fifo_window_test.sh QELVON
# Exits 77 (skipped) when no X server can be started here.
set -euo pipefail
source "$(dirname "$0")/../support/real_window.bash"
# start_counting
source "$(dirname "$0")/../analysis_window/search_view.bash"
qelvon="$1"

require_tools xdotool xwininfo xprop
start_xvfb 640x480
mkfifo "$test_dir/fifo"
start_counting "$qelvon" "$test_dir/fifo"
# The title in UTF-8 (xdotool matches the Latin-1 WM_NAME).
title="$(LC_ALL=C.UTF-8 bounded "$TOOL_LIMIT" xprop -id "$counter" _NET_WM_NAME)"
[[ "$title" == '_NET_WM_NAME(UTF8_STRING) = "fifo - ファイルではありません"' ]] ||
    fail "the title is $title"
focus_window "$counter"
# Esc comes after Space in the queue: it ends the program only if Space
# returned.
bounded "$TOOL_LIMIT" xdotool key space Escape
wait_for_exit 20 "$app_pid" || fail "Space over the FIFO held the program: Esc did not end it"
[[ "$exit_status" == 0 ]] || fail "the program ended with status $exit_status: $(cat "$test_dir/out")"
grep -q 'not a regular file' "$test_dir/out" || fail "stderr did not say why: $(cat "$test_dir/out")"
echo "PASSED: the FIFO was named as no file, Space opened nothing, Esc ended the program with 0"
