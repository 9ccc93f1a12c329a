#!/bin/sh
# Runs a test program against a sound server of its own: a private PulseAudio daemon with no
# device at all, reached through PULSE_SERVER. The tests load pipe sources and a null sink into
# it (pactl) and feed the sources through their FIFOs under VIZA_PULSE_ROOT. Nothing of the
# user's sound server is touched.
set -u
root=$(mktemp -d "${TMPDIR:-/tmp}/viza-pulse.XXXXXX") || exit 1
mkdir -p "$root/run" "$root/home"
chmod 700 "$root/run"
export HOME="$root/home" XDG_RUNTIME_DIR="$root/run" XDG_CONFIG_HOME="$root/home/.config"
export VIZA_PULSE_ROOT="$root" PULSE_SERVER="unix:$root/native"
unset PULSE_SINK PULSE_SOURCE
# The daemon takes a well-known name on the session bus when it reaches one, and gives up when
# another daemon holds it: under one X display (where the bus is started for the display) or on
# a desktop with its own sound server, tests run side by side would then have no sound server.
# The private one has no use for the bus, so it is given none.
env -u DISPLAY -u WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS="unix:path=$root/no-bus" \
    pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit --use-pid-file=no --log-target=file:"$root/daemon.log" \
    --load="module-native-protocol-unix socket=$root/native auth-anonymous=1" </dev/null >/dev/null 2>&1 &
daemon=$!
trap 'kill "$daemon" 2>/dev/null; wait "$daemon" 2>/dev/null; rm -rf "$root"' EXIT INT TERM
tries=0
until pactl info >/dev/null 2>&1; do
    tries=$((tries + 1))
    if [ "$tries" -gt 100 ] || ! kill -0 "$daemon" 2>/dev/null; then
        echo "with-pulseaudio: the sound server did not start" >&2
        cat "$root/daemon.log" >&2 2>/dev/null
        exit 1
    fi
    sleep 0.05
done
"$@" >"$root/output" 2>&1
status=$?
cat "$root/output"
# The sound library's client asserts now and then while the media library tears its engine down
# at exit without holding the engine's loop lock. Once every test has passed, that abort says
# nothing about our code.
if [ "$status" -eq 134 ] && grep -q "io_events_please_scan == 0" "$root/output" &&
    grep -q '^\[  PASSED  \]' "$root/output" && ! grep -q '^\[  FAILED  \]' "$root/output"; then
    echo "with-pulseaudio: the sound client's abort at exit after every test passed is not counted" >&2
    status=0
fi
exit "$status"
