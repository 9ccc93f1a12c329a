#!/bin/sh
# Runs a test program on a virtual X server of its own with a window manager, which lists the
# desktop's windows (_NET_CLIENT_LIST) as a user's desktop does.
set -u
exec xvfb-run -a -s "-screen 0 1280x1024x24" sh -c '
    openbox >/dev/null 2>&1 &
    wm=$!
    for _ in $(seq 50); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break; sleep 0.1; done
    "$@"
    status=$?
    kill $wm 2>/dev/null
    exit $status
' sh "$@"
