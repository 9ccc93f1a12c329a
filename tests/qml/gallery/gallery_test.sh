#!/bin/sh
# The component gallery driven from outside, on a virtual X server of its own with a window
# manager (the custom frame asks the window manager to move and resize the window):
#   gallery_test.sh <xw_gallery> <reference picture> [--update]
# xdotool drags the colour picker's ring and square, a cropper edge, the title bar and a resize
# border; the values the gallery reports must follow the drags. The gallery's picture, taken
# from the X server, must match the stored one; --update stores a new one (look at it first).
# A loaded machine handles each step late: every step waits for what it checks, within limits
# a slow machine meets, never for a fixed while.
set -u
gallery=$1 reference=$2 update=${3:-}
work=$(mktemp -d "${TMPDIR:-/tmp}/xw-gallery.XXXXXX") || exit 1
xvfb_pid= wm_pid= gallery_pid=
cleanup() {
    [ -n "$gallery_pid" ] && kill "$gallery_pid" 2>/dev/null
    [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; cat "$work/gallery.err" 2>/dev/null; exit 1; }
# Runs the command until it succeeds, for at most $1 seconds; fails when it never does.
wait_until() {
    limit=$(($(date +%s) + $1))
    shift
    until "$@"; do
        [ "$(date +%s)" -ge "$limit" ] && return 1
        sleep 0.1
    done
}

export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
export XDG_CACHE_HOME="$work/home/.cache" XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
# openbox grabs the pointer for a move or resize with the core protocol, which the toolkit's
# XInput2 grab of the pressed button would refuse: the gallery speaks the core protocol.
export QT_XCB_NO_XI2=1

# A display number the X server picks itself, so parallel runs never meet.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1920x1200x24 -nolisten tcp > "$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
exec 3>&-
[ -s "$work/display" ] || fail "no X server"
export DISPLAY=":$(cat "$work/display")"
# A window manager that ends at its start (seen now and then on a loaded machine) is started
# again.
# The root names the manager's check window, which is there while the manager runs.
managed() {
    check=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | sed -n 's/.*window id # //p')
    [ -n "$check" ] && xprop -id "$check" _NET_SUPPORTING_WM_CHECK > /dev/null 2>&1
}
started_or_ended() { managed || ! kill -0 "$wm_pid" 2>/dev/null; }
for _ in 1 2 3; do
    openbox >> "$work/openbox.log" 2>&1 &
    wm_pid=$!
    wait_until 30 started_or_ended
    managed && kill -0 "$wm_pid" 2>/dev/null && break
    kill "$wm_pid" 2>/dev/null
    wait "$wm_pid" 2>/dev/null
    wm_pid=
done
[ -n "$wm_pid" ] || { cat "$work/openbox.log"; fail "the window manager does not start"; }

state="$work/state"
"$gallery" "$state" > "$work/gallery.out" 2> "$work/gallery.err" &
gallery_pid=$!
window=
shown() {
    window=$(xdotool search --onlyvisible --name '^XW gallery$' 2>/dev/null | head -1)
    [ -n "$window" ] && grep -q '^ready' "$state" 2>/dev/null
}
wait_until 60 shown || fail "the gallery shows no window"

value() { sed -n "s/^$1 //p" "$state"; }
field() { value "$1" | cut -d' ' -f"$2"; }
# Whether |a - b| <= tolerance, for decimal numbers.
near() { awk -v a="$1" -v b="$2" -v t="$3" 'BEGIN { d = a - b; if (d < 0) d = -d; exit !(d <= t) }'; }
value_near() { near "$(value "$1")" "$2" "$3"; }
field_near() { near "$(field "$1" "$2")" "$3" "$4"; }
geometry() { xdotool getwindowgeometry "$window" | sed -n "s/.*$1: //p"; }
# The gallery writes its state anew every 50 ms from its event loop: two writes after this
# call mean it has handled the input sent before it.
written() { [ "$(stat -c %.9Y "$state" 2>/dev/null)" != "$1" ]; }
caught_up() {
    for _ in 1 2; do
        stamp=$(stat -c %.9Y "$state" 2>/dev/null)
        wait_until 30 written "$stamp" || fail "the gallery no longer handles its events"
    done
}
# A drag in small steps from (x1, y1) to (x2, y2), in window coordinates; each step is sent
# once the gallery has handled the one before. Before the button goes up, the command after
# the four points, if any, is waited for (what a window manager that follows the pointer in
# its own time shows).
drag() {
    x1=$1 y1=$2 x2=$3 y2=$4
    shift 4
    xdotool mousemove --window "$window" "$x1" "$y1"
    caught_up
    xdotool mousedown 1
    caught_up
    for step in 1 2 3 4 5 6 7 8; do
        xdotool mousemove --window "$window" $((x1 + (x2 - x1) * step / 8)) $((y1 + (y2 - y1) * step / 8))
        caught_up
    done
    [ $# -gt 0 ] && wait_until 30 "$@"
    xdotool mouseup 1
    caught_up
}
# The same on the screen, for drags that move the window under the pointer.
drag_on_screen() {
    origin_x=$(geometry Position | cut -d, -f1) origin_y=$(geometry Position | cut -d, -f2 | cut -d' ' -f1)
    x1=$1 y1=$2 x2=$3 y2=$4
    shift 4
    xdotool mousemove $((origin_x + x1)) $((origin_y + y1))
    caught_up
    xdotool mousedown 1
    caught_up
    for step in 1 2 3 4 5 6 7 8; do
        xdotool mousemove $((origin_x + x1 + (x2 - x1) * step / 8)) $((origin_y + y1 + (y2 - y1) * step / 8))
        caught_up
    done
    [ $# -gt 0 ] && wait_until 30 "$@"
    xdotool mouseup 1
    caught_up
}

# Everything loaded without a warning, and the picture is the stored one once the gallery has
# drawn it whole.
difference=
pictured() {
    import -window "$window" "$work/gallery.png" || return 1
    if [ "$update" = "--update" ]; then
        # Drawn whole once two pictures in a row are alike.
        same=$([ -f "$work/last.png" ] && compare -metric AE "$work/gallery.png" "$work/last.png" null: 2>&1)
        cp "$work/gallery.png" "$work/last.png"
        [ "$same" = "0" ]
        return
    fi
    difference=$(compare -metric RMSE "$work/gallery.png" "$reference" null: 2>&1 | sed -n 's/.*(\(.*\))/\1/p')
    [ -n "$difference" ] && near "$difference" 0 0.02
}
caught_up
if ! wait_until 30 pictured; then
    [ -n "$difference" ] || fail "no picture of the gallery, or it does not compare (different sizes?)"
    fail "the gallery's picture differs from the stored one by $difference"
fi
if [ "$update" = "--update" ]; then
    cp "$work/gallery.png" "$reference"
    echo "stored $reference"
fi

# The ring: pressed anywhere on it, the hue follows the pointer; the top is yellow, the left
# is 11/12 round the circle.
cx=$(field ringCentre 1) cy=$(field ringCentre 2) r=$(value ringRadius)
drag $((cx + r)) "$cy" "$cx" $((cy - r))
value_near hue 0.1667 0.02 || fail "the ring dragged to the top gives hue $(value hue)"
drag "$cx" $((cy - r)) $((cx - r)) "$cy"
value_near hue 0.9167 0.02 || fail "the ring dragged to the left gives hue $(value hue)"

# The square: its top-right corner is full saturation and value; halfway across and three
# quarters down is half saturation and a quarter value.
sx=$(field square 1) sy=$(field square 2) side=$(field square 3)
drag $((sx + side - 2)) $((sy + 2)) $((sx + side / 2)) $((sy + side * 3 / 4))
value_near saturation 0.5 0.03 || fail "saturation $(value saturation) after the square's drag"
value_near value 0.25 0.03 || fail "value $(value value) after the square's drag"
value_near hue 0.9167 0.02 || fail "the square changed the hue to $(value hue)"

# A cropper edge: the left edge dragged 60 to the right crops 60 pixels, and dragged past the
# right edge it stops 50 short of it.
lx=$(field cropLeft 1) ly=$(field cropLeft 2) painted=$(value paintedWidth)
drag "$lx" "$ly" $((lx + 60)) "$ly"
value_near cropX "$(awk -v p="$painted" 'BEGIN { print 60 / p }')" 0.01 || fail "cropX $(value cropX) after a 60-pixel drag"
lx=$(field cropLeft 1)
drag "$lx" "$ly" $((lx + 400)) "$ly"
value_near cropW "$(awk -v p="$painted" 'BEGIN { print 50 / p }')" 0.01 || fail "cropW $(value cropW) past the minimum width"

# The title bar moves the window. The window manager takes the move over once the drag has
# passed the drag threshold, and follows the pointer from there.
before_x=$(geometry Position | cut -d, -f1) before_y=$(geometry Position | cut -d, -f2 | cut -d' ' -f1)
moved() {
    near $(($(geometry Position | cut -d, -f1) - before_x)) 110 12 &&
        near $(($(geometry Position | cut -d, -f2 | cut -d' ' -f1) - before_y)) 52 10
}
drag_on_screen 300 15 420 75 moved
after_x=$(geometry Position | cut -d, -f1) after_y=$(geometry Position | cut -d, -f2 | cut -d' ' -f1)
near $((after_x - before_x)) 110 12 || fail "the title bar moved the window by $((after_x - before_x)) across"
near $((after_y - before_y)) 52 10 || fail "the title bar moved the window by $((after_y - before_y)) down"

# The bottom-right border resizes it.
width=$(field window 1) height=$(field window 2)
resized() { field_near window 1 $((width - 80)) 3 && field_near window 2 $((height - 50)) 3; }
drag $((width - 2)) $((height - 2)) $((width - 82)) $((height - 52)) resized
field_near window 1 $((width - 80)) 3 || fail "the border made the window $(field window 1) wide"
field_near window 2 $((height - 50)) 3 || fail "the border made the window $(field window 2) high"

if grep -q '^gallery warning:' "$work/gallery.err"; then
    fail "the gallery logged warnings"
fi
kill -0 "$gallery_pid" 2>/dev/null || fail "the gallery ended"
echo "PASS"
