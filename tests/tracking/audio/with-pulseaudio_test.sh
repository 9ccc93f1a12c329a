#!/bin/sh
# Tests that each run under a sound server of their own (with-pulseaudio.sh) run side by side on
# one session bus, as under one X display (whose bus is started for the display) or on a desktop
# whose own sound server holds the bus names: every one gets its server.
set -u
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/viza-pulse-test.XXXXXX") || exit 1
bus_pid= desktop=
cleanup() {
    [ -n "$desktop" ] && kill "$desktop" 2>/dev/null && wait "$desktop" 2>/dev/null
    [ -n "$bus_pid" ] && kill "$bus_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
dbus-daemon --session --fork --print-address=1 --print-pid=1 > "$work/bus" || exit 1
export DBUS_SESSION_BUS_ADDRESS="$(sed -n 1p "$work/bus")"
bus_pid=$(sed -n 2p "$work/bus")

# The desktop's sound server, on the same bus, holding its names.
mkdir -p "$work/desktop/run" "$work/desktop/home"
chmod 700 "$work/desktop/run"
HOME="$work/desktop/home" XDG_RUNTIME_DIR="$work/desktop/run" pulseaudio -n --daemonize=no \
    --exit-idle-time=-1 --use-pid-file=no --log-target=file:"$work/desktop/daemon.log" \
    --load="module-native-protocol-unix socket=$work/desktop/native auth-anonymous=1" </dev/null >/dev/null 2>&1 &
desktop=$!
tries=0
until PULSE_SERVER="unix:$work/desktop/native" pactl info >/dev/null 2>&1; do
    tries=$((tries + 1))
    if [ "$tries" -gt 200 ] || ! kill -0 "$desktop" 2>/dev/null; then
        echo "the desktop's sound server did not start" >&2
        cat "$work/desktop/daemon.log" >&2
        exit 1
    fi
    sleep 0.05
done

# Four tests at once, each asking its own server who it is (in the words pactl has untranslated).
pids=
for i in 1 2 3 4; do
    "$here/with-pulseaudio.sh" env LC_ALL=C pactl info > "$work/test$i" 2>&1 &
    pids="$pids $!"
done
status=0 i=0
for pid in $pids; do
    i=$((i + 1))
    if ! wait "$pid"; then
        echo "test $i got no sound server of its own:" >&2
        cat "$work/test$i" >&2
        status=1
    elif ! grep -q "Server String: unix:.*/viza-pulse\." "$work/test$i"; then
        echo "test $i reached another sound server than its own:" >&2
        cat "$work/test$i" >&2
        status=1
    fi
done
exit "$status"
