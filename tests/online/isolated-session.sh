#!/bin/sh
# Runs a test program with a HOME, XDG folders and a session bus of its own, on which an
# unlocked keyring serves the Secret Service. Nothing of the real user's is read or written.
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
    printf viza | gnome-keyring-daemon --unlock --components=secrets --daemonize >/dev/null || exit 1
    "$@"
' sh "$@"
