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
out=$(mktemp)
trap 'rm -f "$out"' EXIT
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
