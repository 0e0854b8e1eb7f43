#!/usr/bin/env bash
# The shell library's teardown: a test that ends leaves none of the
# processes it started, a fake server that ignores SIGTERM included, within
# the grace period and a little; a test killed outright takes them with it;
# the bounded waits end on time.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
library="$here/real_window.bash"
deaf="$here/fixtures/deaf_server.sh"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

failures=0
check() { # DESCRIPTION COMMAND...
    local what="$1"
    shift
    if "$@"; then
        echo "ok: $what"
    else
        echo "FAILED: $what" >&2
        failures=$((failures + 1))
    fi
}
now_ms() { echo $((${EPOCHREALTIME/./} / 1000)); }
between() { (($1 >= $2 && $1 < $3)); } # VALUE LOW HIGH
# Neither running nor waiting to be reaped.
gone() {
    local stat
    { read -r stat < "/proc/$1/stat"; } 2> /dev/null || return 0
    [[ "$(awk '{ print $1 }' <<< "${stat##*) }")" == Z ]]
}
# No process of the group is left but zombies (which the system reaps, their
# parent having gone), within a moment for SIGKILL to be delivered.
group_gone() {
    local attempt stat state ppid group found
    for attempt in $(seq 50); do
        found=""
        for stat in /proc/[0-9]*/stat; do
            { read -r stat < "$stat"; } 2> /dev/null || continue
            read -r state ppid group _ <<< "${stat##*) }"
            [[ "$group" == "$1" && "$state" != Z ]] && found=yes && break
        done
        [[ -z "$found" ]] && return 0
        sleep 0.02
    done
    return 1
}
# The process ignores SIGTERM (the deaf server, once it has set its trap).
ignores_term() {
    local line
    line="$(grep '^SigIgn:' "/proc/$1/status" 2> /dev/null)" || return 1
    ((0x${line##*[[:space:]]} & (1 << 14)))
}
gone_within() { # SECONDS PID
    local deadline=$(($(now_ms) + $1 * 1000))
    until gone "$2"; do
        (($(now_ms) < deadline)) || return 1
        sleep 0.02
    done
}

# Each case is a test of its own that sources the library; all run at once.
# NAME.result gets the case's exit status, its time in ms and the moment it
# ended; `timed COMMAND...` in a case writes the status and time of the one
# command to NAME.timed; `mark` writes the moment to NAME.mark.
run_case() { # NAME BODY
    {
        echo "source \"$library\""
        declare -f now_ms ignores_term
        echo "timed() { local s=\$(now_ms) status=0; \"\$@\" || status=\$?;" \
            "echo \"\$status \$((\$(now_ms) - s))\" > '$scratch/$1.timed'; }"
        echo "mark() { now_ms > '$scratch/$1.mark'; }"
        echo "$2"
    } > "$scratch/$1.sh"
    (
        start=$(now_ms)
        status=0
        bash "$scratch/$1.sh" 2> /dev/null || status=$?
        echo "$status $(($(now_ms) - start)) $(now_ms)" > "$scratch/$1.result"
    ) 2> /dev/null &
}

# A test that starts a deaf server and a plain process, then ends.
run_case ends "
start_process '$deaf'
echo \$started_pid > '$scratch/deaf.pid'
wait_until 10 ignores_term \$started_pid
start_process sleep 1000
echo \$started_pid > '$scratch/sleep.pid'
children() { local kids=''; read -r kids < /proc/\$BASHPID/task/\$BASHPID/children || true; echo \"\$kids\" > '$scratch/children'; }
on_exit children
mark
exit 3"

# A test killed outright runs no trap: its processes die with it.
pdeathsig=""
if setpriv --help 2> /dev/null | grep -q -- --pdeathsig; then
    pdeathsig=yes
    run_case killed "
start_process '$deaf'
echo \$started_pid > '$scratch/orphan.pid'
sleep 0.1
kill -KILL \$\$"
fi

# The bounded waits.
run_case bounded_plain "timed bounded 1 sleep 10"
run_case bounded_deaf "timed bounded 1 '$deaf'"
run_case wait_until "timed wait_until 1 false"
run_case wait_for_exit "start_process sleep 60; timed wait_for_exit 1 \$started_pid"
run_case stop_processes "start_process '$deaf'; wait_until 10 ignores_term \$started_pid
timed stop_processes \$started_pid"
wait

read -r status _ ended < "$scratch/ends.result"
took=$((ended - $(cat "$scratch/ends.mark")))
deaf_pid=$(cat "$scratch/deaf.pid")
check "the test's exit status is kept ($status)" test "$status" == 3
check "ending took the grace period and little more (${took} ms)" between "$took" 1900 3500
check "the deaf server is gone" gone "$deaf_pid"
check "its own child is gone" group_gone "$deaf_pid"
check "the plain process is gone" gone "$(cat "$scratch/sleep.pid")"
check "the test had no child left ($(cat "$scratch/children"))" test -z "$(tr -d ' ' < "$scratch/children")"

if [[ -n "$pdeathsig" ]]; then
    check "the deaf server of a killed test is gone within 2 s" gone_within 2 "$(cat "$scratch/orphan.pid")"
else
    echo "skipped: setpriv has no --pdeathsig here"
fi

expect() { # CASE WHAT STATUS LOW_MS HIGH_MS
    local status ms
    read -r status ms < "$scratch/$1.timed" || status=none
    check "$2: status $status in $ms ms" eval "[[ $status == $3 ]] && between $ms $4 $5"
}
expect bounded_plain "bounded ends a command at its limit" 124 950 2000
expect bounded_deaf "bounded kills what ignores SIGTERM after the grace period" 137 2900 4500
expect wait_until "wait_until gives up at its deadline" 1 950 2000
expect wait_for_exit "wait_for_exit gives up at its deadline" 1 950 2000
expect stop_processes "stop_processes kills what ignores SIGTERM after the grace period" 0 1900 3500

((failures == 0)) || exit 1
echo "PASSED"
