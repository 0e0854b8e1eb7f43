# Sourced by the shell tests that start processes (an X server, the program,
# an input-method daemon):
#   source "$(dirname "$0")/../support/real_window.bash"
# Every process started with start_process ends when the test does, however
# it ends: the EXIT trap sends SIGTERM to each one's process group, gives
# them STOP_GRACE seconds together, then SIGKILL, and reaps them. Nothing
# here waits without a deadline. Exit status 77 means skipped.

STOP_GRACE=2
# How long a tool run on the display (xdotool, import, xwininfo) may take.
TOOL_LIMIT=20

skip() {
    echo "SKIPPED: $*"
    exit 77
}
fail() {
    echo "FAILED: $*" >&2
    exit 1
}

# require_tools TOOL...: skips the test when one is not installed.
require_tools() {
    local tool
    for tool in "$@"; do
        command -v "$tool" > /dev/null || skip "$tool is not installed"
    done
}

# A private folder for the test's files, removed at exit.
test_dir="$(mktemp -d)"

started_pids=()
exit_hooks=()
# on_exit COMMAND...: runs at exit, after the started processes have ended.
on_exit() { exit_hooks+=("$*"); }

_now_ms() { echo $((${EPOCHREALTIME/./} / 1000)); }

# is_running PID: the process is ours (a child of this shell) and has not
# exited. Bash reaps its children as they end, so a pid it has reaped may
# belong to another process by now: the parent is checked before any signal
# goes to a pid.
is_running() {
    local stat state ppid
    { read -r stat < "/proc/$1/stat"; } 2> /dev/null || return 1
    read -r state ppid _ <<< "${stat##*) }"
    [[ "$state" != Z && "$ppid" == "$BASHPID" ]]
}

# Sends the signal to the process's group (each started process leads its
# own), or to the process alone where it has none.
_signal() { # SIGNAL PID
    kill -s "$1" -- "-$2" 2> /dev/null || { is_running "$2" && kill -s "$1" "$2" 2> /dev/null; } || true
}

# Setsid makes the process the leader of a new process group (and session),
# so that a signal reaches whatever it starts as well (with job control on,
# the shell gives each its own group itself); setpriv has the kernel kill it
# should this shell die before it can stop it (SIGKILL from a timeout runs
# no trap).
_launcher=()
[[ $- == *m* ]] || _launcher=(setsid)
if setpriv --help 2> /dev/null | grep -q -- --pdeathsig; then
    _launcher+=(setpriv --pdeathsig KILL --)
fi

# start_process COMMAND...: starts it in the background; its pid is in
# $started_pid. Call it from the test's own shell, not from $(...) or a
# pipeline: the process is tied to the shell that starts it.
start_process() {
    "${_launcher[@]}" "$@" &
    started_pid=$!
    started_pids+=("$started_pid")
}

# wait_for_exit SECONDS PID: waits up to SECONDS for the process to exit;
# its exit status is then in $exit_status. Returns 1 if it is still running.
wait_for_exit() {
    local deadline=$(($(_now_ms) + $1 * 1000))
    while is_running "$2"; do
        (($(_now_ms) < deadline)) || return 1
        sleep 0.02
    done
    wait "$2" 2> /dev/null && exit_status=0 || exit_status=$?
    _forget "$2"
    return 0
}

_forget() {
    local kept=() pid
    for pid in "${started_pids[@]}"; do
        [[ "$pid" == "$1" ]] || kept+=("$pid")
    done
    started_pids=("${kept[@]}")
}

# stop_processes PID...: SIGTERM to each, up to STOP_GRACE seconds for all of
# them together, then SIGKILL to those left; all reaped, and what is left of
# their groups killed.
stop_processes() {
    local pid
    for pid in "$@"; do
        _signal TERM "$pid"
    done
    local deadline=$(($(_now_ms) + STOP_GRACE * 1000))
    for pid in "$@"; do
        while is_running "$pid" && (($(_now_ms) < deadline)); do
            sleep 0.02
        done
    done
    for pid in "$@"; do
        is_running "$pid" && _signal KILL "$pid"
    done
    for pid in "$@"; do
        wait_for_exit 5 "$pid" || echo "process $pid outlived SIGKILL" >&2
        _signal KILL "$pid"
    done
}

# The shell that sourced the library. A child that bash has just forked runs
# its parent's traps until it resets them: one that gets a signal then must
# not stop its parent's processes.
_test_shell=$BASHPID

_end_test() {
    local status=$?
    [[ $BASHPID == "$_test_shell" ]] || exit "$status"
    trap - EXIT
    set +e
    ((${#started_pids[@]} == 0)) || stop_processes "${started_pids[@]}"
    local hook
    for hook in "${exit_hooks[@]}"; do
        eval "$hook"
    done
    rm -rf "$test_dir"
    exit "$status"
}
trap _end_test EXIT
# A signal ends the test through the EXIT trap.
_on_signal() { # NAME STATUS
    if [[ $BASHPID != "$_test_shell" ]]; then
        trap - "$1"
        kill -s "$1" "$BASHPID"
    fi
    exit "$2"
}
trap '_on_signal HUP 129' HUP
trap '_on_signal INT 130' INT
trap '_on_signal TERM 143' TERM

# bounded SECONDS COMMAND...: runs it in the foreground; past SECONDS it gets
# SIGTERM, and SIGKILL STOP_GRACE seconds later. Status 124 or 137 then.
bounded() {
    local seconds="$1"
    shift
    timeout -k "$STOP_GRACE" "$seconds" "$@"
}

# wait_until SECONDS COMMAND...: runs the command every 50 ms until it
# succeeds; returns 1 if it has not within SECONDS.
wait_until() {
    local deadline=$(($(_now_ms) + $1 * 1000))
    shift
    until "$@"; do
        (($(_now_ms) < deadline)) || return 1
        sleep 0.05
    done
}

# The window manager the test runs under: none (bare Xvfb: no frames, no
# placing, no focus but what the test gives), or the one that
# QELVON_WINDOW_MANAGER names (openbox), started by start_xvfb.
window_manager="${QELVON_WINDOW_MANAGER:-}"
under_window_manager() { [[ -n "$window_manager" ]]; }

# start_xvfb WIDTHxHEIGHT [SECONDS]: a private X server on a display number it
# picks itself; DISPLAY is exported once it takes connections, and the
# window manager, if the test runs under one, manages its screen. Skips the
# test when no server can start here; fails when it starts but gives no
# display in time (default 20 s).
start_xvfb() {
    local limit="${2:-20}"
    require_tools Xvfb xdpyinfo
    local number="$test_dir/xvfb-display" log="$test_dir/xvfb.log"
    # -displayfd: the server writes its display number to fd 3 once it
    # accepts connections.
    start_process Xvfb -displayfd 3 -screen 0 "${1}x24" -nolisten tcp -noreset \
        3> "$number" > "$log" 2>&1
    xvfb_pid=$started_pid
    _display_written() {
        local n
        # read fails until the line is whole
        { IFS= read -r n < "$number"; } 2> /dev/null && [[ -n "$n" ]] && return 0
        is_running "$xvfb_pid" || skip "Xvfb could not start: $(tail -1 "$log")"
        return 1
    }
    wait_until "$limit" _display_written || fail "Xvfb gave no display within $limit s"
    export DISPLAY=":$(head -1 "$number")"
    wait_until "$limit" bounded 5 xdpyinfo > /dev/null 2>&1 ||
        fail "Xvfb on $DISPLAY takes no connections after $limit s"
    under_window_manager && start_window_manager "$limit"
    return 0
}

# start_window_manager SECONDS: starts $window_manager on $DISPLAY and waits
# until it manages the screen (it answers wmctrl -m). Its settings, cache
# and logs go to the test's folder. Skips the test when it or the tools the
# tests read it with (wmctrl, xprop) are not installed.
start_window_manager() {
    local log="$test_dir/$window_manager.log" home="$test_dir/wm-home"
    case "$window_manager" in
    openbox) require_tools openbox wmctrl xprop ;;
    *) fail "no window manager '$window_manager' known to the tests (openbox)" ;;
    esac
    mkdir -p "$home"
    start_process env HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_CACHE_HOME="$home/cache" \
        XDG_DATA_HOME="$home/data" openbox --sm-disable > "$log" 2>&1
    wm_pid=$started_pid
    _managing() {
        is_running "$wm_pid" || fail "$window_manager ended at its start: $(tail -3 "$log")"
        bounded 5 wmctrl -m > /dev/null 2>&1
    }
    wait_until "$1" _managing || fail "$window_manager did not manage $DISPLAY within $1 s"
}

# window_property ID NAME: the value of the window's property as xprop
# gives it ("A, B" for atoms, "window id # 0x…" for a window), empty when
# the window has none.
window_property() {
    LC_ALL=C.UTF-8 bounded "$TOOL_LIMIT" xprop -id "$1" "$2" 2> /dev/null | sed -n '/not found\.$/d; s/^[^=:]*[=:] *//p'
}

# check_window_manager_hints ID normal|dialog OWNER_ID|- fixed|sizable: what
# the window manager read from the window and offers for it, under a window
# manager (nothing otherwise): its type, for a dialog its modal state and
# the window it is transient for, and whether the manager lets it be
# maximized (only a sizable window). Fails the test otherwise.
check_window_manager_hints() {
    under_window_manager || return 0
    local id="$1" kind="$2" owner="$3" frame="$4" type state transient actions
    type="$(window_property "$id" _NET_WM_WINDOW_TYPE)"
    state="$(window_property "$id" _NET_WM_STATE)"
    transient="$(window_property "$id" WM_TRANSIENT_FOR)"
    actions="$(window_property "$id" _NET_WM_ALLOWED_ACTIONS)"
    case "$kind" in
    normal)
        [[ "$type" == _NET_WM_WINDOW_TYPE_NORMAL ]] || fail "window $id is typed '$type', not normal"
        [[ "$state" != *_NET_WM_STATE_MODAL* ]] || fail "window $id is modal: $state"
        ;;
    dialog)
        [[ "$type" == _NET_WM_WINDOW_TYPE_DIALOG ]] || fail "window $id is typed '$type', not a dialog"
        [[ "$state" == *_NET_WM_STATE_MODAL* ]] || fail "dialog $id is not modal: '$state'"
        [[ "$transient" == "window id # $(printf '0x%x' "$owner")" ]] ||
            fail "dialog $id is transient for '$transient', not $(printf '0x%x' "$owner")"
        ;;
    esac
    [[ "$actions" == *_NET_WM_ACTION_CLOSE* ]] || fail "window $id cannot be closed: $actions"
    if [[ "$frame" == fixed ]]; then
        [[ "$actions" != *_NET_WM_ACTION_MAXIMIZE* && "$actions" != *_NET_WM_ACTION_RESIZE* ]] ||
            fail "the fixed window $id may be maximized or resized: $actions"
    else
        [[ "$actions" == *_NET_WM_ACTION_MAXIMIZE_HORZ* && "$actions" == *_NET_WM_ACTION_RESIZE* ]] ||
            fail "the sizable window $id may not be maximized or resized: $actions"
    fi
    echo "$window_manager: window $id ($kind, $frame): $type, state '$state', transient for '$transient'"
}

# press_close_box ID: the window's close box pressed through the window
# manager, which sends the window WM_DELETE_WINDOW (wmctrl -c). Only under a
# window manager.
press_close_box() {
    bounded "$TOOL_LIMIT" wmctrl -i -c "$1" || fail "wmctrl could not ask to close window $1"
}

# window_of_process PID TITLE: the id of the viewable window of the process
# (as its _NET_WM_PID says) whose title is TITLE exactly; xdotool's search by
# name does not match every Japanese title. Empty when there is none.
window_of_process() {
    local w
    for w in $(bounded "$TOOL_LIMIT" xdotool search --onlyvisible --pid "$1" 2> /dev/null); do
        if [[ "$(bounded "$TOOL_LIMIT" xdotool getwindowname "$w" 2> /dev/null)" == "$2" ]]; then
            echo "$w"
            return
        fi
    done
}

# find_windows NAME [WIDTH HEIGHT]: the ids of the viewable windows whose
# name matches the regular expression NAME (and whose size is WIDTH x
# HEIGHT), one a line.
find_windows() {
    local w info
    for w in $(bounded "$TOOL_LIMIT" xdotool search --onlyvisible --name "$1" 2> /dev/null); do
        info="$(bounded "$TOOL_LIMIT" xwininfo -id "$w" 2> /dev/null)" || continue
        grep -q 'Map State: IsViewable' <<< "$info" || continue
        if [[ $# -ge 3 ]]; then
            grep -q "Width: $2\$" <<< "$info" && grep -q "Height: $3\$" <<< "$info" || continue
        fi
        echo "$w"
    done
}

# wait_for_window SECONDS NAME [WIDTH HEIGHT]: waits for one viewable window
# as find_windows finds it, the same one for a moment (a toolkit may replace
# its first window while the program starts); its id is in $window_id.
# Returns 1 if there is none within SECONDS.
wait_for_window() {
    local seconds="$1"
    shift
    window_id=""
    _same_window_twice() {
        local first
        first="$(find_windows "$@" | head -1)"
        [[ -n "$first" ]] || return 1
        sleep 0.2
        window_id="$(find_windows "$@" | head -1)"
        [[ "$window_id" == "$first" ]]
    }
    wait_until "$seconds" _same_window_twice "$@"
}

# screenshot ID FILE.png: the window's client area, 8 bits a channel.
screenshot() {
    bounded "$TOOL_LIMIT" import -window "$1" -depth 8 "$2" 2> "$test_dir/import.log"
}

# wait_for_picture SECONDS ID FILE.png [CHECK...]: screenshots of the window
# until two in a row have the same pixels and CHECK FILE.png (if given)
# succeeds on them: the window has drawn its picture and stopped changing.
# Returns 1 if that does not happen within SECONDS; FILE.png is then the
# last screenshot taken.
wait_for_picture() {
    local seconds="$1" id="$2" file="$3"
    shift 3
    local previous=""
    _picture_settled() {
        screenshot "$id" "$file" || return 1
        local pixels
        pixels="$(bounded "$TOOL_LIMIT" convert "$file" -depth 8 rgb:- | cksum)" || return 1
        [[ "$pixels" == "$previous" ]] && { [[ $# -eq 0 ]] || "$@" "$file"; } && return 0
        previous="$pixels"
        return 1
    }
    wait_until "$seconds" _picture_settled "$@"
}

# focus_window ID: gives the window the keyboard (bare Xvfb has no window
# manager to do it); fails the test if the server does not confirm it.
focus_window() {
    bounded "$TOOL_LIMIT" xdotool windowfocus --sync "$1" ||
        fail "window $1 did not get the focus"
}
