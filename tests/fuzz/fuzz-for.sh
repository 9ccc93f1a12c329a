#!/bin/sh
# Runs a fuzz target for its time: fuzz-for.sh SECONDS COMMAND...
# VIZA_FUZZ_JOBS, when set, is how many targets run at once: below eight, each gets that many
# eighths of its time (a quarter at two), so the fuzz stage of a full test run takes about as
# long on a small machine as on a large one. Every target still replays its whole corpus first,
# whatever its time.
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
exec "$@" -max_total_time="$seconds"
