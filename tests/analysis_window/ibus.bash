# Sourced by the real-window tests that type with the desktop's Japanese
# input method, after tests/support/real_window.bash and start_xvfb: IBus
# with its Anthy engine in hiragana, on a session bus of the test's own,
# everything of it in the test's folder.

# start_ibus_with_anthy: the bus, the daemon and the engine; skips the test
# where IBus or Anthy is missing. $ibus_pid is the daemon.
start_ibus_with_anthy() {
    require_tools dbus-daemon ibus ibus-daemon gsettings
    [[ -x /usr/libexec/ibus-engine-anthy ]] || skip "the Anthy engine of IBus is not installed"
    # Nothing of the user's: IBus and its settings live in the test's folder.
    export HOME="$test_dir/home"
    export XDG_CONFIG_HOME="$HOME/.config" XDG_CACHE_HOME="$HOME/.cache" XDG_DATA_HOME="$HOME/.local/share"
    export XDG_RUNTIME_DIR="$test_dir/run"
    mkdir -p "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_DATA_HOME"
    mkdir -m 700 "$XDG_RUNTIME_DIR"
    # The session bus, in the foreground so that it (and what it starts) ends
    # with the test.
    export DBUS_SESSION_BUS_ADDRESS="unix:path=$test_dir/bus"
    start_process dbus-daemon --session --nofork --nopidfile --address="$DBUS_SESSION_BUS_ADDRESS" \
        > "$test_dir/dbus.log" 2>&1
    _bus_up() { [[ -S "$test_dir/bus" ]]; }
    wait_until 20 _bus_up || fail "the session bus did not start: $(cat "$test_dir/dbus.log")"

    export GTK_IM_MODULE=ibus QT_IM_MODULE=ibus XMODIFIERS=@im=ibus SDL_IM_MODULE=ibus
    # IBus's panel needs no accessibility bus.
    export NO_AT_BRIDGE=1
    # The Anthy engine runs on Debian's own python3 with its gi.
    export PATH="/usr/bin:$PATH"
    # Hiragana from the start (Anthy's default is Latin: every key would pass).
    bounded 20 gsettings set org.freedesktop.ibus.engine.anthy.common input-mode 0 ||
        fail "cannot set Anthy's input mode"
    bounded 60 ibus write-cache > /dev/null 2>&1 || fail "ibus write-cache failed"
    start_process ibus-daemon --xim --replace --cache=refresh > "$test_dir/ibus.log" 2>&1
    ibus_pid=$started_pid
    _ibus_up() {
        is_running "$ibus_pid" || fail "ibus-daemon ended: $(cat "$test_dir/ibus.log")"
        use_anthy
    }
    wait_until 30 _ibus_up ||
        fail "IBus did not take the Anthy engine within 30 s: $(tail -3 "$test_dir/engine.log")"
}

# stop_ibus: asks the daemon to end (the test's end stops it all the same).
stop_ibus() {
    bounded 10 ibus exit > /dev/null 2>&1 || true
}

# use_anthy: asks for the Anthy engine (again, once a window has an input
# context). `ibus engine anthy` also sets the engine's keyboard layout with
# setxkbmap, which a bare X server may lack: whether the engine was taken
# is asked.
use_anthy() {
    bounded 10 ibus engine anthy >> "$test_dir/engine.log" 2>&1 || true
    [[ "$(bounded 10 ibus engine 2>> "$test_dir/engine.log")" == anthy ]]
}
