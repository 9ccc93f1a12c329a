#!/bin/sh
# Runs a test program on a virtual X server of its own (with-xvfb.sh, which never shares a
# display with a run beside it) with a window manager, which lists the desktop's windows
# (_NET_CLIENT_LIST) as a user's desktop does.
set -u
exec "$(dirname "$0")/../support/with-xvfb.sh" sh -c '
    log=$(mktemp "${TMPDIR:-/tmp}/viza-openbox.XXXXXX") || exit 1
    wm=
    trap "rm -f \"\$log\"; [ -n \"\$wm\" ] && kill \"\$wm\" 2>/dev/null" EXIT
    # A loaded machine starts the window manager late, and now and then it cannot open the
    # fresh display at its first try: it is started again, and waited for within a limit a
    # slow machine meets.
    starts=0 tries=0
    until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; do
        if [ -z "$wm" ] || ! kill -0 "$wm" 2>/dev/null; then
            starts=$((starts + 1))
            if [ "$starts" -gt 5 ]; then
                echo "with-window-manager: the window manager did not start" >&2
                cat "$log" >&2
                exit 1
            fi
            openbox >"$log" 2>&1 &
            wm=$!
        fi
        tries=$((tries + 1))
        if [ "$tries" -gt 600 ]; then
            echo "with-window-manager: the window manager did not take the display in 60 s" >&2
            exit 1
        fi
        sleep 0.1
    done
    "$@"
' sh "$@"
