#!/bin/sh
# The room server that the room tests share: "start DIR ROOMD" starts it in the background and
# writes its port to DIR/port once it listens; "stop DIR" ends it.
set -eu
dir=$2
case "$1" in
start)
    mkdir -p "$dir"
    # Every room test waits on this one start. A two-core run once saw the server end at once,
    # saying nothing, and all of them went unrun: a server that ends before it listens is
    # started again, its status told, and one that never listens still fails the start.
    for try in 1 2 3; do
        rm -f "$dir/port" "$dir/pid"
        "$3" --port 0 > "$dir/roomd.out" 2> "$dir/roomd.err" &
        pid=$!
        echo "$pid" > "$dir/pid"
        # Up to 30 s: node takes its time to start on a loaded machine.
        for _ in $(seq 600); do
            port=$(sed -n 's/^port //p' "$dir/roomd.out" 2>/dev/null)
            if [ -n "$port" ]; then
                echo "$port" > "$dir/port"
                exit 0
            fi
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.05
        done
        if kill -0 "$pid" 2>/dev/null; then
            echo "[roomd-fixture] the room server did not listen within 30 s" >&2
            kill "$pid" 2>/dev/null || true
            rm -f "$dir/pid"
            cat "$dir/roomd.err" >&2
            exit 1
        fi
        status=0
        wait "$pid" || status=$?
        echo "[roomd-fixture] the room server ended before it listened (status $status, start $try of 3)" >&2
        cat "$dir/roomd.err" >&2
    done
    rm -f "$dir/pid"
    exit 1
    ;;
stop)
    if [ -f "$dir/pid" ]; then
        kill "$(cat "$dir/pid")" 2>/dev/null || true
        rm -f "$dir/pid" "$dir/port"
    fi
    ;;
esac
