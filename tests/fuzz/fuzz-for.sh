#!/bin/sh
# Runs a fuzz target for its time: fuzz-for.sh SECONDS COMMAND...
# VIZA_FUZZ_JOBS, when set, is how many targets run at once: below eight, each gets that many
# eighths of its time (a quarter at two), so the fuzz stage of a full test run takes about as
# long on a small machine as on a large one. Every target still replays its whole corpus first,
# whatever its time.
# Each run has a temporary folder of its own: a passing run that leaves anything in it fails, and
# a failing one keeps it for reading (a crash ends the process before it can clean up).
set -eu
seconds=$1
shift
jobs=${VIZA_FUZZ_JOBS:-8}
case $jobs in
    '' | *[!0-9]*) jobs=8 ;;
esac
if [ "$jobs" -lt 8 ]; then
    seconds=$(( (seconds * jobs + 7) / 8 ))
    [ "$seconds" -ge 1 ] || seconds=1
fi
scratch=$(mktemp -d "${TMPDIR:-/tmp}/fuzz-for-XXXXXX")
status=0
TMPDIR=$scratch "$@" -max_total_time="$seconds" || status=$?
if [ "$status" -ne 0 ]; then
    echo "fuzz-for.sh: the run's temporary folder is kept: $scratch" >&2
    exit "$status"
fi
if [ -n "$(ls -A "$scratch")" ]; then
    echo "fuzz-for.sh: the run passed but left this in its temporary folder $scratch:" >&2
    ls -AR "$scratch" >&2
    exit 1
fi
rmdir "$scratch"
