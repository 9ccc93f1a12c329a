#!/bin/sh
# The room server that the room tests share: "start DIR ROOMD" starts it in the background and
# writes its port to DIR/port once it listens; "stop DIR" ends it.
set -eu
dir=$2
case "$1" in
start)
    mkdir -p "$dir"
    rm -f "$dir/port" "$dir/pid"
    "$3" --port 0 > "$dir/roomd.out" 2> "$dir/roomd.err" &
    echo $! > "$dir/pid"
    for _ in $(seq 200); do
        port=$(sed -n 's/^port //p' "$dir/roomd.out" 2>/dev/null)
        if [ -n "$port" ]; then
            echo "$port" > "$dir/port"
            exit 0
        fi
        kill -0 "$(cat "$dir/pid")" 2>/dev/null || break
        sleep 0.05
    done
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
