#!/usr/bin/env bash
# The conformance suite under node's test runner, against the plug-in host. It fails when the
# client library is not installed (./dev setup installs it) and when any check was skipped or
# left to do, so a suite that ran nothing never passes.
set -uo pipefail
dir=$1 host=$2
if [ ! -f "$dir/node_modules/ws/package.json" ]; then
    echo "[plugin conformance] ws is not installed in $dir: run ./dev setup"
    exit 1
fi
# The hosts get a home, runtime and temporary folder of their own, removed at the end: without a
# runtime folder Qt and the sound client make theirs in the temporary folder and leave them.
root=$(mktemp -d "${TMPDIR:-/tmp}/viza-conformance.XXXXXX") || exit 1
trap 'rm -rf "$root"' EXIT
export HOME="$root/home" XDG_RUNTIME_DIR="$root/run" TMPDIR="$root/tmp"
export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share" XDG_CACHE_HOME="$HOME/.cache"
export XDG_STATE_HOME="$HOME/.local/state"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_STATE_HOME" "$XDG_RUNTIME_DIR" "$TMPDIR"
chmod 700 "$XDG_RUNTIME_DIR"
out=$root/out
VIZA_PLUGIN_HOST=$host node --test --test-reporter=tap "$dir"/*.test.mjs | tee "$out"
status=${PIPESTATUS[0]}
for counter in skip todo cancelled fail; do
    if grep -Eq "^# $counter(ped)? [1-9]" "$out"; then
        echo "[plugin conformance] $counter checks"
        exit 1
    fi
done
if ! grep -Eq '^# pass [1-9]' "$out"; then
    echo "[plugin conformance] no check passed"
    exit 1
fi
exit "$status"
