#!/bin/sh
# Runs a test program with a HOME, XDG folders and a session bus of its own, on which an
# unlocked keyring serves the Secret Service. Nothing of the real user's is read or written.
# The keyring runs in the foreground as a child of the session and ends with it: a daemonized
# one outlives its bus.
set -u
root=$(mktemp -d "${TMPDIR:-/tmp}/viza-session.XXXXXX") || exit 1
trap 'rm -rf "$root"' EXIT INT TERM
export HOME="$root/home" VIZA_TEST_ISOLATED="$root"
export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share" XDG_CACHE_HOME="$HOME/.cache"
export XDG_STATE_HOME="$HOME/.local/state" XDG_RUNTIME_DIR="$root/run"
unset XDG_CURRENT_DESKTOP DESKTOP_SESSION KDE_FULL_SESSION
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_STATE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
dbus-run-session -- sh -c '
    printf viza | gnome-keyring-daemon --unlock --components=secrets --foreground >/dev/null 2>&1 &
    keyring=$!
    trap "kill \$keyring 2>/dev/null" EXIT
    trap "exit 143" TERM
    trap "exit 130" INT
    tries=0
    until dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner \
            string:org.freedesktop.secrets 2>/dev/null | grep -q "boolean true"; do
        if ! kill -0 "$keyring" 2>/dev/null || [ "$tries" -ge 1200 ]; then
            echo "isolated-session: the keyring does not serve the secret service" >&2
            exit 1
        fi
        tries=$((tries + 1))
        sleep 0.05
    done
    "$@"
    status=$?
    kill "$keyring" 2>/dev/null
    wait "$keyring" 2>/dev/null
    exit "$status"
' sh "$@"
