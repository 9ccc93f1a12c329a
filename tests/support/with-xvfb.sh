#!/bin/sh
# Runs a test program on a virtual X server of its own, with the screen the display stage's
# server has:
#   with-xvfb.sh <program> [arguments...]
# The server picks its display number itself, so runs beside each other never meet. The
# program's status is the script's.
set -u
work=$(mktemp -d "${TMPDIR:-/tmp}/viza-xvfb.XXXXXX") || exit 1
server=
cleanup() {
    if [ -n "$server" ]; then
        kill "$server" 2>/dev/null
        wait "$server" 2>/dev/null
    fi
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1920x1200x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
server=$!
exec 3>&-
# A loaded machine starts the server late: waited for within a limit it meets.
tries=0
until [ -s "$work/display" ]; do
    tries=$((tries + 1))
    if [ "$tries" -gt 300 ] || ! kill -0 "$server" 2>/dev/null; then
        echo "with-xvfb: the X server did not start" >&2
        cat "$work/xvfb.log" >&2
        exit 1
    fi
    sleep 0.1
done
DISPLAY=":$(cat "$work/display")"
export DISPLAY
unset WAYLAND_DISPLAY QT_QPA_PLATFORM
"$@"
