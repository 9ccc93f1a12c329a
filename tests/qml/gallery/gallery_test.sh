#!/bin/sh
# The component gallery driven from outside, on a virtual X server of its own with a window
# manager (the custom frame asks the window manager to move and resize the window):
#   gallery_test.sh <xw_gallery> <reference picture> [--update]
# xdotool drags the colour picker's ring and square, a cropper edge, the title bar and a resize
# border; the values the gallery reports must follow the drags. The gallery's picture, taken
# from the X server, must match the stored one; --update stores a new one (look at it first).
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
openbox > "$work/openbox.log" 2>&1 &
wm_pid=$!
sleep 1

state="$work/state"
"$gallery" "$state" > "$work/gallery.out" 2> "$work/gallery.err" &
gallery_pid=$!
window=
for _ in $(seq 150); do
    window=$(xdotool search --onlyvisible --name '^XW gallery$' 2>/dev/null | head -1)
    [ -n "$window" ] && grep -q '^ready' "$state" 2>/dev/null && break
    sleep 0.1
done
[ -n "$window" ] || fail "the gallery shows no window"

value() { sed -n "s/^$1 //p" "$state"; }
field() { value "$1" | cut -d' ' -f"$2"; }
# Whether |a - b| <= tolerance, for decimal numbers.
near() { awk -v a="$1" -v b="$2" -v t="$3" 'BEGIN { d = a - b; if (d < 0) d = -d; exit !(d <= t) }'; }
geometry() { xdotool getwindowgeometry "$window" | sed -n "s/.*$1: //p"; }
# A drag in small steps from (x1, y1) to (x2, y2), in window coordinates.
drag() {
    xdotool mousemove --window "$window" "$1" "$2"
    sleep 0.3
    xdotool mousedown 1
    sleep 0.2
    for step in 1 2 3 4 5 6 7 8; do
        xdotool mousemove --window "$window" $(($1 + ($3 - $1) * step / 8)) $(($2 + ($4 - $2) * step / 8))
        sleep 0.05
    done
    sleep 0.2
    xdotool mouseup 1
    sleep 0.4
}
# The same on the screen, for drags that move the window under the pointer.
drag_on_screen() {
    origin_x=$(geometry Position | cut -d, -f1) origin_y=$(geometry Position | cut -d, -f2 | cut -d' ' -f1)
    xdotool mousemove $((origin_x + $1)) $((origin_y + $2))
    sleep 0.3
    xdotool mousedown 1
    sleep 0.2
    for step in 1 2 3 4 5 6 7 8; do
        xdotool mousemove $((origin_x + $1 + ($3 - $1) * step / 8)) $((origin_y + $2 + ($4 - $2) * step / 8))
        sleep 0.05
    done
    sleep 0.2
    xdotool mouseup 1
    sleep 0.4
}
settle() { sleep 0.5; }

# Everything loaded without a warning, and the picture is the stored one.
settle
import -window "$window" "$work/gallery.png" || fail "no picture of the gallery"
if [ "$update" = "--update" ]; then
    cp "$work/gallery.png" "$reference"
    echo "stored $reference"
fi
difference=$(compare -metric RMSE "$work/gallery.png" "$reference" null: 2>&1 | sed -n 's/.*(\(.*\))/\1/p')
[ -n "$difference" ] || fail "the pictures do not compare (different sizes?)"
near "$difference" 0 0.02 || fail "the gallery's picture differs from the stored one by $difference"

# The ring: pressed anywhere on it, the hue follows the pointer; the top is yellow, the left
# is 11/12 round the circle.
cx=$(field ringCentre 1) cy=$(field ringCentre 2) r=$(value ringRadius)
drag $((cx + r)) "$cy" "$cx" $((cy - r))
near "$(value hue)" 0.1667 0.02 || fail "the ring dragged to the top gives hue $(value hue)"
drag "$cx" $((cy - r)) $((cx - r)) "$cy"
near "$(value hue)" 0.9167 0.02 || fail "the ring dragged to the left gives hue $(value hue)"

# The square: its top-right corner is full saturation and value; halfway across and three
# quarters down is half saturation and a quarter value.
sx=$(field square 1) sy=$(field square 2) side=$(field square 3)
drag $((sx + side - 2)) $((sy + 2)) $((sx + side / 2)) $((sy + side * 3 / 4))
near "$(value saturation)" 0.5 0.03 || fail "saturation $(value saturation) after the square's drag"
near "$(value value)" 0.25 0.03 || fail "value $(value value) after the square's drag"
near "$(value hue)" 0.9167 0.02 || fail "the square changed the hue to $(value hue)"

# A cropper edge: the left edge dragged 60 to the right crops 60 pixels, and dragged past the
# right edge it stops 50 short of it.
lx=$(field cropLeft 1) ly=$(field cropLeft 2) painted=$(value paintedWidth)
drag "$lx" "$ly" $((lx + 60)) "$ly"
near "$(value cropX)" "$(awk -v p="$painted" 'BEGIN { print 60 / p }')" 0.01 || fail "cropX $(value cropX) after a 60-pixel drag"
lx=$(field cropLeft 1)
drag "$lx" "$ly" $((lx + 400)) "$ly"
near "$(value cropW)" "$(awk -v p="$painted" 'BEGIN { print 50 / p }')" 0.01 || fail "cropW $(value cropW) past the minimum width"

# The title bar moves the window. The window manager takes the move over once the drag has
# passed the drag threshold, and follows the pointer from there.
before_x=$(geometry Position | cut -d, -f1) before_y=$(geometry Position | cut -d, -f2 | cut -d' ' -f1)
drag_on_screen 300 15 420 75
after_x=$(geometry Position | cut -d, -f1) after_y=$(geometry Position | cut -d, -f2 | cut -d' ' -f1)
near $((after_x - before_x)) 110 12 || fail "the title bar moved the window by $((after_x - before_x)) across"
near $((after_y - before_y)) 52 10 || fail "the title bar moved the window by $((after_y - before_y)) down"

# The bottom-right border resizes it.
width=$(field window 1) height=$(field window 2)
drag $((width - 2)) $((height - 2)) $((width - 82)) $((height - 52))
settle
near "$(field window 1)" $((width - 80)) 3 || fail "the border made the window $(field window 1) wide"
near "$(field window 2)" $((height - 50)) 3 || fail "the border made the window $(field window 2) high"

if grep -q '^gallery warning:' "$work/gallery.err"; then
    fail "the gallery logged warnings"
fi
kill -0 "$gallery_pid" 2>/dev/null || fail "the gallery ended"
echo "PASS"
