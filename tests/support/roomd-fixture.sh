#!/bin/sh
# The room server that the room tests share: "start DIR ROOMD" starts it in the background and
# writes its port to DIR/port once it listens; "stop DIR" ends it.
set -eu
dir=$2
case "$1" in
start)
    mkdir -p "$dir"
    rm -f "$dir/port" "$dir/pid"
    # The server's output files are made here, before it starts: the background job opens them
    # only once it runs, and on a loaded machine this script read a file not yet made, which
    # ended it at once (set -e) with the server's start still to come, so every room test went
    # unrun.
    : > "$dir/roomd.out"
    : > "$dir/roomd.err"
    "$3" --port 0 > "$dir/roomd.out" 2> "$dir/roomd.err" &
    pid=$!
    echo "$pid" > "$dir/pid"
    # Up to 30 s: node takes its time to start on a loaded machine.
    for _ in $(seq 600); do
        port=$(sed -n 's/^port //p' "$dir/roomd.out" 2>/dev/null || true)
        if [ -n "$port" ]; then
            echo "$port" > "$dir/port"
            exit 0
        fi
        if ! kill -0 "$pid" 2>/dev/null; then
            status=0
            wait "$pid" || status=$?
            echo "[roomd-fixture] the room server ended before it listened (status $status)" >&2
            cat "$dir/roomd.err" >&2
            rm -f "$dir/pid"
            exit 1
        fi
        sleep 0.05
    done
    echo "[roomd-fixture] the room server did not listen within 30 s" >&2
    cat "$dir/roomd.err" >&2
    exit 1
    ;;
stop)
    if [ -f "$dir/pid" ]; then
        kill "$(cat "$dir/pid")" 2>/dev/null || true
        rm -f "$dir/pid" "$dir/port"
    fi
    ;;
esac
