#!/bin/sh
# The program as a person uses it, under a virtual X server with a HOME, XDG folders and a
# session bus of its own (isolated-session.sh), against the services stand-in on loopback:
#   program_test.sh <orvena_viza> <viza-services> <viza-scene> <viza-demo-character> <viza-fake-phone>
#                   <viza-mocopi-sender> <viza-obs-reader>
# Pictures come from the X server by window id, never from the program itself.
set -u
program=$1 services=$2 scene=$3 demo=$4 fake_phone=$5 mocopi_sender=$6 obs_reader=$7
work=$(mktemp -d "${TMPDIR:-/tmp}/viza-program.XXXXXX") || exit 1
stub_pid= program_pid= other_pid= phone_pid=
cleanup() {
    [ -n "$phone_pid" ] && kill "$phone_pid" 2>/dev/null
    [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null
    [ -n "$other_pid" ] && kill "$other_pid" 2>/dev/null
    [ -n "$stub_pid" ] && kill "$stub_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*"
    [ -f "$log" ] && tail -40 "$log"
    tail -20 "$work/program.out" 2>/dev/null
    # A program that crashed wrote where (the test crashes it once on purpose, later on).
    [ -f "$data/log/crash.txt" ] && head -40 "$data/log/crash.txt"
    exit 1
}
# A picture of a window from the X server. The grabber waited for good once the program had
# crashed under it; a picture not taken within 30 s fails the step that wanted it.
grab_window() { timeout 30 import -window "$@"; }

data="$XDG_DATA_HOME/Vexalo/orvena VIZA"
log="$data/log/log.txt"

# The services stand-in; the program finds it through its default settings store.
"$services" --port 0 > "$work/stub.out" 2>&1 &
stub_pid=$!
for _ in $(seq 50); do grep -q '^port ' "$work/stub.out" 2>/dev/null && break; sleep 0.1; done
port=$(sed -n 's/^port //p' "$work/stub.out")
[ -n "$port" ] || fail "the services stand-in does not listen"
mkdir -p "$XDG_CONFIG_HOME/Vexalo"
cat > "$XDG_CONFIG_HOME/Vexalo/orvena VIZA.ini" <<INI
[services]
signIn=http://127.0.0.1:$port
accountApi=http://127.0.0.1:$port
version=http://127.0.0.1:$port
INI

# The browser: follows the sign-in page's redirects to the program's loopback receiver.
mkdir -p "$work/bin"
# Each page it is asked to open is noted in "opened".
cat > "$work/bin/xdg-open" <<SH
#!/bin/sh
echo "\$1" >> "$work/opened"
curl -s -L -o /dev/null --max-time 20 "\$1" &
SH
chmod +x "$work/bin/xdg-open"
export PATH="$work/bin:$PATH"

mkdir -p "$data"

# The program in a folder of its own: the built one's files, with the face tracker reading the
# dots the synthetic cameras draw, which the device pickers list.
camera_program() {
    built=$(cd "$(dirname "$program")" && pwd) folder="$work/program"
    mkdir -p "$folder/mediapipe/models"
    for entry in "$built"/*; do
        case "${entry##*/}" in
            orvena_viza | mediapipe | CMakeFiles | *.cmake | *.a | *_autogen) ;;
            *) ln -s "$entry" "$folder/" ;;
        esac
    done
    cp "$program" "$folder/orvena_viza"
    ln -s "$built/mediapipe/libmediapipe.so" "$folder/mediapipe/libmediapipe.so"
    ln -s "$built/mediapipe/models/hand_landmarker_2.task" "$folder/mediapipe/models/"
    printf 'backend = fiducial\n' > "$folder/mediapipe/models/face_landmarker_2.task"
    program="$folder/orvena_viza"
    export VIZA_SYNTHETIC_CAMERAS=1
}
camera_program

window_named() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1; }
geometry_of() { xdotool getwindowgeometry "$1" 2>/dev/null | sed -n 's/.*Geometry: //p'; }
# The visible window of that title and size.
window_sized() {
    for _ in $(seq 150); do
        for w in $(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null); do
            [ "$(geometry_of "$w")" = "$2" ] && { echo "$w"; return 0; }
        done
        sleep 0.1
    done
    return 1
}
# Pictures of the windows as the X server showed them once, checked by eye when they were stored
# (VIZA_STORE_PICTURES=1 stores the pictures of a run there instead of comparing). Parts that
# live (the camera's preview, the character's blink and breath) are what the tolerance allows.
pictures=$(cd "$(dirname "$0")" && pwd)/pictures
matches_stored() { # picture, stored name, most differing pixels in per mille
    if [ "${VIZA_STORE_PICTURES:-}" = 1 ]; then
        cp "$work/$1.png" "$pictures/$2.png"
        return 0
    fi
    [ -f "$pictures/$2.png" ] || { echo "no stored picture $2.png"; return 1; }
    [ "$(identify -format %wx%h "$work/$1.png")" = "$(identify -format %wx%h "$pictures/$2.png")" ] ||
        { echo "$2: $(identify -format %wx%h "$work/$1.png") instead of $(identify -format %wx%h "$pictures/$2.png")"; return 1; }
    n=$(compare -metric AE -fuzz 10% "$work/$1.png" "$pictures/$2.png" null: 2>&1 | sed 's/ .*//;s/\..*//')
    total=$(($(identify -format "%w*%h" "$work/$1.png")))
    echo "$2: $n of $total pixels differ from the stored picture"
    [ $((n * 1000)) -le $((total * $3)) ]
}
# The main window: titled by its scene (its number, its first model, the program's name and
# version), not the splash's size.
main_title='^[0-9]+ .*orvena VIZA'
main_window() {
    for _ in $(seq 200); do
        for w in $(xdotool search --onlyvisible --name "$main_title" 2>/dev/null); do
            [ "$(geometry_of "$w")" != "510x300" ] && { echo "$w"; return 0; }
        done
        sleep 0.1
    done
    return 1
}
# Pixels of the window in the style's error colour (text in it is antialiased), once the window
# has drawn more than its background.
error_pixels() {
    for _ in $(seq 50); do
        grab_window "$1" "$work/shot.png" 2>/dev/null &&
            [ "$(identify -format %k "$work/shot.png" 2>/dev/null || echo 0)" -gt 2 ] && break
        sleep 0.1
    done
    convert "$work/shot.png" -fuzz 12% -fill black +opaque "#d3464e" -fill white -opaque "#d3464e" \
        -format "%[fx:int(mean*w*h+0.5)]" info: 2>/dev/null || echo 0
}
# The sign-in window: 460 wide, at least 280 high, taller when its content needs it.
sign_in_window() {
    for _ in $(seq 150); do
        for w in $(xdotool search --onlyvisible --name "^orvena (アカウント|Account)\$" 2>/dev/null); do
            g=$(geometry_of "$w")
            [ "${g%x*}" = 460 ] && [ "${g#*x}" -ge 280 ] 2>/dev/null && { echo "$w"; return 0; }
        done
        sleep 0.1
    done
    return 1
}
# Clicks the sign-in window's button: the middle of the rows in the theme colour down the
# window's middle, which move with the height of the text above them. The button (43 high)
# must show whole and end inside the window's bottom margin (40).
click_sign_in() {
    y= first= last= height=
    for _ in $(seq 50); do
        if grab_window "$1" "$work/signin.png" 2>/dev/null; then
            height=$(identify -format %h "$work/signin.png" 2>/dev/null)
            set -- "$1" $(convert "$work/signin.png" -crop "1x${height}+230+0" +repage txt:- 2>/dev/null |
                awk -F'[,:]' '/#7F38FF/ { if (first == "") first = $2; last = $2 }
                              END { if (first != "") print first, last }')
            first=${2:-} last=${3:-}
        fi
        [ -n "$first" ] && [ $((last - first + 1)) -ge 41 ] && break
        sleep 0.1
    done
    [ -n "$first" ] || fail "no sign-in button in the sign-in window"
    [ $((last - first + 1)) -ge 41 ] && [ "$last" -le $((height - 38)) ] ||
        fail "the sign-in button (rows $first to $last) does not show whole in the $height px high sign-in window"
    y=$(((first + last) / 2))
    xdotool mousemove --window "$1" 230 "$y" click 1
}
# Where the main screen's controls are in a window of that size ("WxH"): the main menu (52 wide,
# at most 550 high, vertically centred at x 6) and the quick buttons (40 wide, spaced 14, 16 from
# the lower right corner, lock lowest).
menu_top() { h=${1#*x}; mh=$((h - 20 < 550 ? h - 20 : 550)); echo $(((h - mh) / 2)); }
menu_bottom() { h=${1#*x}; mh=$((h - 20 < 550 ? h - 20 : 550)); echo $(((h - mh) / 2 + mh)); }
# The n-th button of the menu's list (0 first; the two separators follow the 5th and the 7th).
menu_button() { # size, n
    y=$(($(menu_top "$1") + 6 + $2 * 46 + 20))
    [ "$2" -ge 5 ] && y=$((y + 7))
    [ "$2" -ge 7 ] && y=$((y + 7))
    echo "32 $y"
}
settings_button() { echo "32 $(($(menu_bottom "$1") - 26))"; }
# The settings menu's entries (25 high in an 8 px margin), the lowest ending at the menu's bottom.
settings_entry() { echo "106 $(($(menu_bottom "$1") - 216 + 8 + $2 * 25 + 12))"; }
quick_button() { # size, n: 0 scene, 1 screenshot, 2 save, 3 help, 4 lock
    w=${1%x*} h=${1#*x}
    echo "$((w - 36)) $((h - 36 - (4 - $2) * 54))"
}
# The camera menu opens to the right of the main menu, at its top.
camera_menu_at() { echo "$((66 + $2)) $(($(menu_top "$1") + $3))"; }
click_at() { # window, "x y"
    set -- "$1" $2
    xdotool mousemove --window "$1" "$2" "$3" click 1
}
# Asks a window to close as a window manager's close button does (WM_DELETE_WINDOW), so the
# program goes through its own closing; destroying its X window under it is no close.
close_window() {
    python3 - "$1" <<'PY'
import ctypes, sys
x = ctypes.cdll.LoadLibrary("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
x.XFlush.argtypes = [ctypes.c_void_p]
x.XCloseDisplay.argtypes = [ctypes.c_void_p]
class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]
class Event(ctypes.Union):
    _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]
display = x.XOpenDisplay(None)
if not display:
    sys.exit(1)
window = int(sys.argv[1], 0)
event = Event()
event.xclient.type = 33  # ClientMessage
event.xclient.window = window
event.xclient.message_type = x.XInternAtom(display, b"WM_PROTOCOLS", 0)
event.xclient.format = 32
event.xclient.data[0] = x.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
x.XSendEvent(display, window, 0, 0, ctypes.byref(event))
x.XFlush(display)
x.XCloseDisplay(display)
PY
}
# Whether the window of that title has gone within 20 s: a window closes once the program has
# handled its first frame, which on the software renderer of a loaded machine takes seconds.
window_gone() {
    for _ in $(seq 200); do
        [ -z "$(window_named "$1")" ] && return 0
        sleep 0.1
    done
    return 1
}
wait_window() {
    for _ in $(seq 150); do
        id=$(window_named "$1")
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.1
    done
    return 1
}
start() {
    "$program" > "$work/program.out" 2>&1 &
    program_pid=$!
}
stop() {
    kill "$program_pid" 2>/dev/null
    wait "$program_pid"
    rc=$?
    program_pid=
    return $rc
}

# Scene files in the scenes folder, as another user would share them: the demo character (in a
# folder beside the model library, which the first start fills by itself) placed in two ways, the
# first with the shortcut F6 that also works in the background; and two that must be refused.
"$demo" "$data/characters/Demo" > /dev/null || fail "no demo character"
mkdir -p "$data/scenes"
scene_file() { # name, x offset, property
    cat > "$data/scenes/$1.scene.json" <<JSON
{ "type": "orvena VIZA Scene", "major": 1, "minor": 2, $3
  "models": [ { "path": "characters/Demo/Nori.model3.json",
                "matrix": [[1,0,0,$2],[0,1,0,0],[0,0,1,0],[0,0,0,1]] } ] }
JSON
}
scene_file Left -0.8 '"property": {"name": "Left", "shortcut": "F6", "backgroundEnabled": true},
  "mainWindow": {"renderWidth": 1280, "renderHeight": 720, "underlayType": "checkerboard", "color": "#336699"},'
scene_file Right 0.8 ''
cat > "$data/scenes/Remote.scene.json" <<JSON
{ "major": 1, "minor": 2, "models": [ { "path": "characters/Demo/Nori.model3.json" } ],
  "mainWindow": { "backgroundState": "image", "image": "http://127.0.0.1:$port/picture.png" } }
JSON
cat > "$data/scenes/Outside.scene.json" <<JSON
{ "major": 1, "minor": 2, "models": [ { "path": "../../outside/Nori.model3.json" } ] }
JSON
# First start: the sign-in window (the splash before it closes as soon as the account reports
# that nobody is signed in); a click signs in and the main window opens.
start
signin=$(sign_in_window) || fail "no sign-in window"
sleep 0.5
[ "$(error_pixels "$signin")" -lt 20 ] || fail "the first sign-in window shows an error"
click_sign_in "$signin"
cp "$work/signin.png" "$work/signin-first.png"
matches_stored signin-first sign-in-window 5 || fail "the sign-in window does not look as stored"
main=$(main_window) || fail "no main window after signing in"
[ "$(grep -c "SceneRenderer::draw failed" "$log")" -lt 5 ] || fail "the scene is not drawn"

# The first window of the first run shows its tips over the dimmed window; its box keeps them
# away at the next start, and a click anywhere hides them.
brightness() { convert "$work/$1.png" -colorspace Gray -format "%[fx:int(mean*1000)]" info: 2>/dev/null || echo 0; }
tips_step() {
    size=$(geometry_of "$main")
    for _ in $(seq 50); do
        grab_window "$main" "$work/tips-first.png" 2>/dev/null && [ "$(brightness tips-first)" -gt 20 ] && break
        sleep 0.2
    done
    # The character shows through the dimmed layer once the start has finished.
    for _ in $(seq 100); do
        sleep 0.2
        grab_window "$main" "$work/tips.png" 2>/dev/null || continue
        [ "$(compare -metric AE -fuzz 8% "$work/tips-first.png" "$work/tips.png" null: 2>&1 | sed 's/ .*//;s/\..*//')" -gt 20000 ] && break
    done
    sleep 0.5
    click_at "$main" "$((${size%x*} / 2)) $((${size#*x} / 2 + 110))"
    sleep 0.3
    click_at "$main" "$((${size%x*} / 2)) 40"
    sleep 0.5
    grab_window "$main" "$work/untipped.png" 2>/dev/null || fail "no picture of the main window"
    echo "tips: brightness $(brightness tips) with the tips, $(brightness untipped) without"
    [ $(($(brightness tips) * 10)) -lt $(($(brightness untipped) * 8)) ] || fail "no dimmed tips at the first start, or a click does not hide them"
}
tips_step

# The main window shows the character as the offscreen renderer draws it at the same size.
size=$(geometry_of "$main")
"$scene" --size "$size" --frames 30 --grab "$work/scene.png" > "$work/scene.out" 2>&1 || fail "viza-scene drew nothing"
total=$(( ${size%x*} * ${size#*x} ))
# The window's buttons and their text show before the character does: the picture is taken
# again until it matches or some seconds have passed.
differing=
for _ in $(seq 50); do
    grab_window "$main" "$work/main.png" 2>/dev/null &&
        differing=$(compare -metric AE -fuzz 10% "$work/main.png" "$work/scene.png" null: 2>&1 | cut -d' ' -f1)
    [ -n "$differing" ] && [ $((differing * 50)) -lt "$total" ] && break
    sleep 0.2
done
[ "$(identify -format %k "$work/main.png" 2>/dev/null || echo 0)" -gt 100 ] || fail "the main window shows no picture"
echo "main window $size: $differing of $total pixels differ from the offscreen picture"
[ -n "$differing" ] && [ $((differing * 50)) -lt "$total" ] || fail "the main window's picture differs from the offscreen renderer's"
matches_stored main main-window 20 || fail "the main window does not look as stored"

# The account window from the main window's menu; its log-out closes the main window and
# brings the sign-in window back, from which the user signs in again.
click_at "$main" "$(settings_button "$size")"
sleep 0.5
click_at "$main" "$(settings_entry "$size" 1)"
accountwin=$(window_sized "orvena (アカウント|Account)" 395x360) || fail "no account window from the menu"
sleep 0.5
xdotool mousemove --window "$accountwin" 80 307 click 1
signin=$(sign_in_window) || fail "no sign-in window after logging out"
for _ in $(seq 200); do [ -z "$(xdotool search --onlyvisible --name "$main_title" 2>/dev/null)" ] && break; sleep 0.1; done
[ -z "$(xdotool search --onlyvisible --name "$main_title" 2>/dev/null)" ] || fail "the main window stays after logging out"
kill -0 "$program_pid" 2>/dev/null || fail "the program ended when its main window closed for the log-out"
# The log reaches its file every few seconds.
for _ in $(seq 100); do grep -q "opening external browser for logout" "$log" && break; sleep 0.1; done
grep -q "opening external browser for logout" "$log" || fail "the account was not signed out"
click_sign_in "$signin"
main=$(main_window) || fail "no main window after signing in again"

# The log may reach the disk a moment after the window shows.
for _ in $(seq 50); do [ -s "$log" ] && break; sleep 0.1; done
head -1 "$log" | grep -q -- "--- .*\"orvena VIZA\" .*---" || fail "the log does not begin with the program's line"
grep -q 'Version: "2.7.2"' "$log" || fail "the log does not name the version"

# A second instance leaves at once with 4 and touches nothing of the first.
before=$(cat "$data/running.lock")
"$program" > "$work/second.out" 2>&1
[ $? -eq 4 ] || fail "a second instance did not exit with 4"
[ "$(cat "$data/running.lock")" = "$before" ] || fail "the second instance changed running.lock"

# The log reaches its file every few seconds.
in_log() { for _ in $(seq 100); do grep -q "$1" "$log" && return 0; sleep 0.1; done; return 1; }
shot() { grab_window "$main" "$work/$1.png" 2>/dev/null || fail "no picture of the main window"; }
# Pixels that differ by more than a few per cent between two pictures. The character blinks and
# breathes, which moves a few thousand; another placement moves hundreds of thousands.
same=20000
locked=
differing() { compare -metric AE -fuzz 8% "$work/$1.png" "$work/$2.png" null: 2>&1 | sed 's/ .*//;s/\..*//'; }
# Waits until the stage differs from picture $1 (or stays, with "same"), then takes picture $2.
settle() {
    for _ in $(seq 50); do
        sleep 0.2; shot "$2"
        n=$(differing "$1" "$2")
        if [ "$3" = changed ]; then [ "$n" -gt $same ] && break; else [ "$n" -lt $same ] && break; fi
    done
    # Then until the stage holds still: a scene places its models a moment after they show.
    sleep 0.5; shot "$2"
    for _ in $(seq 25); do
        sleep 0.4; shot settling
        [ "$(differing "$2" settling)" -lt $same ] && break
        cp "$work/settling.png" "$work/$2.png"
    done
}
# Layers: a scene of the demo character with a red picture behind it (applied from the scene
# window, where a new file is listed last); the item management window opens from the main
# window's button, and dragging the picture's row above the model's row draws it in front.
layers_step() {
    convert -size 64x64 xc:'#ff0000' "$data/characters/red.png" || fail "no picture for the layers step"
    cat > "$data/scenes/Zlayers.scene.json" <<JSON
{ "major": 1, "minor": 2,
  "models": [ { "path": "characters/Demo/Nori.model3.json", "order": 1,
                "matrix": [[1,0,0,0],[0,1,0,0],[0,0,1,0],[0,0,0,1]] } ],
  "items": [ { "path": "characters/red.png", "order": 0, "visible": true, "effectorWeight": 1,
               "modelIndex": -1, "interlayerTargetModelIndex": -1, "wrapTargetModelIndex": -1,
               "matrix": [[0.5,0,0,0],[0,0.5,0,0],[0,0,1,0],[0,0,0,1]] } ] }
JSON
    start
    main=$(main_window) || fail "no main window for the layers step"
    sleep 1
    size=$(geometry_of "$main")
    click_at "$main" "$(quick_button "$size" 0)"
    scenes=$(wait_window "(シーン設定|Scene settings)") || fail "no scene window for the layers step"
    xdotool windowmove --sync "$scenes" 1000 0 2>/dev/null
    sleep 0.5
    shot layers_empty
    xdotool mousemove --window "$scenes" 120 "$(card_y 5)" click 1
    settle layers_empty layers_behind changed
    in_log "Apply scene:.*Zlayers.scene.json" || fail "the layers scene was not applied"
    click_at "$main" "$(menu_button "$size" 6)"
    layers=$(wait_window "(アイテム操作|Item management)") || fail "the item button opens no item management window"
    # Beside the main window, so that no picture of the stage shows it.
    xdotool windowmove --sync "$layers" "$((${size%x*} + 20))" 300 2>/dev/null
    xdotool windowactivate --sync "$layers" 2>/dev/null
    sleep 1
    shot layers_behind
    # Rows start below the header (40), a line (2), the icon bar (30) and a line (2); each
    # folded row is 66 high. The picture's row (the second) is dragged onto the model's.
    xdotool mousemove --window "$layers" 200 $((74 + 66 + 33))
    sleep 0.2
    xdotool mousedown 1
    for y in 168 160 150 140 130 120 110 107; do sleep 0.1; xdotool mousemove --window "$layers" 200 "$y"; done
    sleep 0.2
    xdotool mouseup 1
    settle layers_behind layers_front changed
    [ "$(differing layers_behind layers_front)" -gt $same ] || fail "dragging the picture's row above the model's row did not bring it in front"
}

# The drawable editor, over the item management window the layers step left open: the model's
# row (the second since the drag) folds out its editor button. Hiding the shirt on the drawable
# tab changes the stage and cancel brings it back; hidden again and accepted it stays hidden,
# also after a restart, since the scene keeps its drawables' switches.
editor_at() { xdotool mousemove --window "$layers" "$1" "$2" click 1; sleep 0.4; }
open_drawable_editor() { # "fold" the first time, when the model's row is still folded
    [ "${1:-}" = fold ] && editor_at 64 $((74 + 66 + 33))
    editor_at 154 $((74 + 66 + 66 + 26))
    # Opening the editor shows the notice on editing models over the stage; it stays open, moved
    # into the screen's corner where no picture of the stage shows it.
    notice=$(wait_window "(モデル改変時の注意事項！|Notes on editing models!)") || fail "the drawable editor opened without the notice on editing models"
    xdotool windowmove --sync "$notice" 1900 1180 2>/dev/null
    sleep 0.3
    # The drawable tab (the editor lies 16 in and 8 down), then a search for the shirt alone.
    editor_at 212 73
    editor_at 200 113
    xdotool windowfocus --sync "$layers" 2>/dev/null
    xdotool type '^Body |^Body$'
    sleep 0.5
    # The first row's visible switch.
    editor_at 29 189
}
drawable_editor_step() {
    geometry=$(geometry_of "$layers")
    lw=${geometry%x*} lh=${geometry#*x}
    # The scene window covers part of the stage, and is not there after the restart.
    xdotool windowunmap --sync "$scenes" 2>/dev/null
    sleep 0.5
    shot editor_shown
    open_drawable_editor fold
    settle editor_shown editor_hidden changed
    [ "$(differing editor_shown editor_hidden)" -gt $same ] || fail "hiding a drawable in the drawable editor did not change the stage"
    editor_at $((lw / 2 - 78)) $((lh - 63))
    settle editor_hidden editor_cancelled changed
    [ "$(differing editor_shown editor_cancelled)" -lt $same ] || fail "cancelling the drawable editor did not show the drawable again"
    open_drawable_editor
    settle editor_cancelled editor_hidden changed
    editor_at $((lw / 2 + 78)) $((lh - 63))
    settle editor_hidden editor_accepted same
    [ "$(differing editor_hidden editor_accepted)" -lt $same ] || fail "accepting the drawable editor did not keep the drawable hidden"
    stop || fail "the program did not end with 0 after the drawable editor step"
    start
    main=$(main_window) || fail "no main window after the drawable editor step"
    settle editor_hidden editor_restarted same
    echo "drawable editor: $(differing editor_shown editor_hidden) pixels change with the shirt, $(differing editor_hidden editor_restarted) after the restart"
    [ "$(differing editor_hidden editor_restarted)" -lt $same ] || fail "the drawable hidden in the drawable editor shows again after a restart"
    stop || fail "the program did not end with 0 after the drawable editor's restart"
}

# A new window is black until its first frame reaches the X server.
for _ in $(seq 50); do
    shot empty
    [ "$(convert "$work/empty.png" -format "%[fx:mean>0.05]" info: 2>/dev/null)" = 1 ] && break
    sleep 0.2
done

# The screenshot key: F3 in the active main window writes the stage's picture at once into the
# screenshot folder ("orvena VIZA" in the pictures folder), named by the date and time to the
# millisecond; it is the picture the X server shows of the stage (whose buttons it lacks).
screenshot_key_step() {
    # Out of the way: the X server's picture of the stage would show it.
    xdotool windowunmap --sync "$scenes" 2>/dev/null
    xdotool windowactivate --sync "$main" 2>/dev/null
    xdotool windowfocus --sync "$main" 2>/dev/null
    sleep 0.3
    shot stage
    xdotool keydown F3; sleep 0.1; xdotool keyup F3
    file=
    for _ in $(seq 100); do
        file=$(find "$HOME" -name 'orvena VIZA [0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9].png' 2>/dev/null | head -1)
        [ -n "$file" ] && break
        sleep 0.1
    done
    [ -n "$file" ] || fail "F3 wrote no screenshot into the screenshot folder"
    [ "$(basename "$(dirname "$file")")" = "orvena VIZA" ] || fail "the screenshot is not in the screenshot folder: $file"
    [ "$(identify -format %wx%h "$file")" = "$(identify -format %wx%h "$work/stage.png")" ] \
        || fail "the screenshot is $(identify -format %wx%h "$file"), the stage $(identify -format %wx%h "$work/stage.png")"
    [ "$(identify -format %k "$file")" -gt 100 ] || fail "the screenshot is uniform"
    mean=$(convert "$file" -colorspace Gray -format "%[fx:int(mean*255)]" info:)
    [ "$mean" -gt 5 ] || fail "the screenshot is black"
    # The scene's picture keeps its transparent background; the window shows its colour there.
    convert "$file" -background "#3a3e46" -flatten "$work/screenshot.png"
    n=$(differing stage screenshot)
    total=$(( $(identify -format "%w*%h" "$file") ))
    echo "screenshot: $n of $total pixels differ from the stage"
    [ $((n * 25)) -lt "$total" ] || fail "the screenshot differs from the stage's picture"
}

# A motion hotkey that works in the background, as the user leaves it in the model's settings
# file: the demo character's head-shake motion, made into one that holds the head tilted far to
# one side with the mouth open for five seconds, gets F7 with its background switch on (the
# option itself is on by default). Its nod holds the head to the other side for four seconds.
background_motion_fixture() {
    python3 - "$data/characters/Demo" <<'PY' || fail "no background motion in the model's settings file"
import json, sys
home = sys.argv[1]
pose = {"ParamAngleZ": 30, "ParamAngleX": 30, "ParamBodyAngleZ": 10, "ParamMouthOpenY": 1}
motion = {"Version": 3,
          "Meta": {"Duration": 5, "Fps": 30, "Loop": False, "AreBeziersRestricted": True,
                   "CurveCount": len(pose), "TotalSegmentCount": len(pose), "TotalPointCount": 2 * len(pose),
                   "UserDataCount": 0, "TotalUserDataSize": 0, "FadeInTime": 0.1, "FadeOutTime": 0.1},
          "Curves": [{"Target": "Parameter", "Id": k, "Segments": [0, v, 0, 5, v]} for k, v in pose.items()]}
with open(home + "/motions/ShakeHead.motion3.json", "w") as f:
    json.dump(motion, f, indent=2)
# The nod, whose key the expressions-and-motions window gives, holds the head to the other side.
pose = {"ParamAngleZ": -30, "ParamAngleX": -30, "ParamBodyAngleZ": -10, "ParamMouthOpenY": 1}
motion["Meta"]["Duration"] = 4
motion["Curves"] = [{"Target": "Parameter", "Id": k, "Segments": [0, v, 0, 4, v]} for k, v in pose.items()]
with open(home + "/motions/Nod.motion3.json", "w") as f:
    json.dump(motion, f, indent=2)
path = home + "/Nori.viza.json"
with open(path) as f:
    document = json.load(f)
key = "motions/ShakeHead.motion3.json"
entries = document.setdefault("motions", [])
entry = next((e for e in entries if e.get("fileKey") == key), None)
if entry is None:
    entry = {"fileKey": key}
    entries.append(entry)
entry.update({"shortcut": "F7", "backgroundEnabled": True})
with open(path, "w") as f:
    json.dump(document, f, indent=2)
PY
}
# With another program's window focused, F7 still plays that motion (the stage shows the
# character posed, then as before once it ends), and F3, which only the active main window
# hears, writes no screenshot.
background_motion_step() {
    other_window
    shot shown
    touch "$work/before_keys"
    xdotool keydown F3; sleep 0.15; xdotool keyup F3
    xdotool keydown F7; sleep 0.15; xdotool keyup F7
    [ "$(xdotool getwindowfocus 2>/dev/null)" = "$other" ] || fail "the focus left the other program's window during the keys"
    posed=
    for _ in $(seq 40); do
        sleep 0.25; shot posed
        [ "$(differing shown posed)" -gt $same ] && { posed=1; break; }
    done
    [ -n "$posed" ] || fail "F7 did not play its motion while another program had the focus"
    sleep 0.5; shot posed
    echo "background motion: $(differing shown posed) pixels differ from the character before it"
    taken=$(find "$HOME" -name 'orvena VIZA [0-9]*.png' -newer "$work/before_keys" 2>/dev/null)
    [ -z "$taken" ] || fail "F3 took a screenshot while another program had the focus: $taken"
    # The motion ends and the character is as before.
    back=
    for _ in $(seq 60); do
        sleep 0.25; shot back
        [ "$(differing shown back)" -lt $same ] && { back=1; break; }
    done
    [ -n "$back" ] || fail "the character does not come back after the background motion"
    close_other_window
}

# The expressions-and-motions window of the current model, from the main menu's button, beside
# the main window so that no picture of the stage shows it, and tall enough for its whole list.
# Its column (30 in from either side) holds, 8 apart below the 40 high header and 20 more: the
# expressions' line (30 high), the clear card and the expression cards (44 high while folded),
# the create and load buttons (44), 4 of space, the motions' line, the clear and stop cards, the
# motion cards (Idle, Nod, ShakeHead, SwapHairClip) and their load button.
# Without a window manager an activation can wait for ever: each gets a few seconds.
take_focus() {
    timeout 5 xdotool windowactivate --sync "$1" 2>/dev/null
    timeout 5 xdotool windowfocus --sync "$1" 2>/dev/null
    sleep 0.2
}
motion_window_title='^(表情・モーション 【.*】|Expressions & Motions \[.*\])$'
motion_card_y() { # expressions before the motions, n-th motion card: its header's middle
    echo $((40 + 20 + 30 + 8 + 52 * ($1 + 3) + 4 + 8 + 30 + 8 + 52 * 2 + 52 * $2 + 22))
}
expression_card_y() { echo $((40 + 20 + 30 + 8 + 52 * ($1 + 1) + 22)); }
open_motion_window() {
    size=$(geometry_of "$main")
    take_focus "$main"
    click_at "$main" "$(menu_button "$size" 7)"
    motions=
    for _ in $(seq 100); do
        motions=$(xdotool search --onlyvisible --name "$motion_window_title" 2>/dev/null | head -1)
        [ -n "$motions" ] && break
        sleep 0.1
    done
    [ -n "$motions" ] || fail "the main window's button opens no expressions-and-motions window"
    xdotool windowsize --sync "$motions" 440 1150 2>/dev/null
    xdotool windowmove --sync "$motions" $((${size%x*} + 20)) 0 2>/dev/null
    take_focus "$motions"
    sleep 1
}
motions_shot() { grab_window "$motions" "$work/$1.png" 2>/dev/null || fail "no picture of the expressions-and-motions window"; }
motions_at() { xdotool mousemove --window "$motions" "$1" "$2" click 1; sleep 0.4; }
# The rows below $2 where the window's picture, in its column x 120, has the fill of an input
# field's inside for 24 to 28 rows: the key selectors (28 high with their frame; a text field is
# 36).
key_selector_below() { # picture, y
    convert "$work/$1.png" -crop "1x2000+120+0" +repage txt:- 2>/dev/null |
        awk -F'[,:]' -v from="$2" '{ y = $2 + 0; if (y < from) next
                                     if (tolower($0) ~ /#303030/) { if (n == 0) start = y; n++; next }
                                     if (n >= 24 && n <= 28) { print start; exit }
                                     n = 0 }'
}
# Gives the card whose header lies at y the key (unfolding it first).
assign_key() { # header y, key, what
    motions_at 388 "$1"
    # The card unfolds in its own time on a loaded machine; a click lost while the window was
    # still settling is given once more.
    at=
    for attempt in 1 2; do
        for _ in $(seq 40); do
            sleep 0.25
            motions_shot unfolded
            at=$(key_selector_below unfolded $(($1 + 22)))
            [ -n "$at" ] && break 2
        done
        [ $attempt = 1 ] && motions_at 388 "$1"
    done
    [ -n "$at" ] || fail "no key selector in the unfolded card of $3"
    selector_y=$((at + 13))
    motions_at 120 "$selector_y"
    xdotool key "$2"
    sleep 0.5
    # A click on the header gives the keyboard back.
    motions_at 100 20
}
# Whether the background switch beside the key selector at $selector_y shows itself on (framed in
# the theme's colour).
background_switch_on() { # picture
    [ "$(convert "$work/$1.png" -crop "28x28+358+$((selector_y - 14))" +repage txt:- 2>/dev/null | grep -ci "#915eff")" -gt 10 ]
}
# How many pixels of the window's column 30 (the cards' left frame) show the theme colour of a
# playing card.
playing_frames() { # picture
    convert "$work/$1.png" -crop "1x2000+30+0" +repage txt:- 2>/dev/null | grep -ci "#7f38ff"
}
# Presses the key; the stage changes and, with the window open, the card's frame shows that it
# plays; then the stage comes back.
key_plays() { # key, what, "list" to look at the list too
    shot before_key
    xdotool keydown "$1"; sleep 0.15; xdotool keyup "$1"
    changed= listed=
    for _ in $(seq 40); do
        sleep 0.2
        shot after_key
        [ "$(differing before_key after_key)" -gt $same ] && changed=1
        if [ "${3:-}" = list ] && [ -z "$listed" ]; then
            motions_shot playing
            [ "$(playing_frames playing)" -gt 20 ] && listed=1
        fi
        [ -n "$changed" ] && { [ "${3:-}" != list ] || [ -n "$listed" ]; } && break
    done
    [ -n "$changed" ] || fail "$1 did not play $2"
    [ "${3:-}" != list ] || [ -n "$listed" ] || fail "the list does not show $2 playing"
    echo "$2 with $1: $(differing before_key after_key) pixels of the stage changed"
    back=
    for _ in $(seq 60); do
        sleep 0.25; shot back_key
        [ "$(differing before_key back_key)" -lt $same ] && { back=1; break; }
    done
    [ -n "$back" ] || fail "the character does not come back after $2"
}
# Another program's window takes the focus and keeps it. The program may still hand the focus to
# one of its windows a moment later (a window of its own was just closed): the other window takes
# it until it keeps it.
other_window() {
    "$scene" --size 200x150 > "$work/other.out" 2>&1 &
    other_pid=$!
    other=$(wait_window "viza-scene") || fail "no window of another program"
    xdotool windowmove --sync "$other" 1700 1000 2>/dev/null
    for _ in $(seq 20); do
        xdotool windowfocus --sync "$other" 2>/dev/null
        sleep 0.5
        [ "$(xdotool getwindowfocus 2>/dev/null)" = "$other" ] && break
    done
    [ "$(xdotool getwindowfocus 2>/dev/null)" = "$other" ] || fail "another program's window does not keep the focus"
}
close_other_window() { kill "$other_pid" 2>/dev/null; wait "$other_pid" 2>/dev/null; other_pid=; }

# In the expressions-and-motions window the nod gets F8 through its key selector and plays from
# it, also with its background switch on while another program has the focus; a new expression
# of two parameters (head and body tilted, searched for by name) is saved, shows in the list and
# toggles with F9; the model's settings are saved and both keys work again after a restart.
motion_window_steps() {
    open_motion_window
    nod=$(motion_card_y 3 1)
    assign_key "$nod" F8 "the nod"
    take_focus "$main"
    sleep 0.5
    key_plays F8 "the nod" list
    # The background switch at the right end of the key selector's row is on, as a new key's is:
    # switched off, F8 does nothing while another program has the focus; on again, it plays.
    motions_shot switch
    background_switch_on switch || fail "a new key's background switch is not on"
    take_focus "$motions"
    motions_at 372 "$selector_y"
    motions_shot switch
    background_switch_on switch && fail "the background switch does not switch off"
    other_window
    shot before_key
    xdotool keydown F8; sleep 0.15; xdotool keyup F8
    for _ in $(seq 8); do
        sleep 0.25; shot after_key
        [ "$(differing before_key after_key)" -lt $same ] || fail "F8 played the nod in the background with its switch off"
    done
    close_other_window
    take_focus "$motions"
    motions_at 372 "$selector_y"
    motions_shot switch
    background_switch_on switch || fail "the background switch does not switch on again"
    other_window
    key_plays F8 "the nod in the background"
    close_other_window

    # A new expression: the notice on the use of models shows with the editor panel.
    take_focus "$motions"
    motions_at 200 "$(expression_card_y 3)"
    notice=$(wait_window "(モデル改変時の注意事項！|Notes on editing models!)") || fail "creating an expression shows no notice on the use of models"
    close_window "$notice"
    take_focus "$motions"
    sleep 0.5
    # The search (the panel header's button) leaves Angle Z and Body angle Z, 50 high each below
    # the header (47) and the search field (44), 110 once ticked; each value field lies 60 below
    # its row's top at the right.
    motions_at 408 23
    xdotool type "angle z"
    sleep 0.5
    motions_at 100 115
    motions_at 100 225
    for row in "151 30" "261 10"; do
        set -- $row
        motions_at 392 "$1"
        xdotool key ctrl+a
        xdotool type "$2"
    done
    sleep 0.3
    # The create button, right of the cancel button in the middle of the footer.
    motions_at 250 1113
    sleep 0.5
    xdotool type "Grin"
    xdotool key Return
    for _ in $(seq 50); do [ -f "$data/characters/Demo/Grin.exp3.json" ] && break; sleep 0.1; done
    [ -f "$data/characters/Demo/Grin.exp3.json" ] || fail "the editor panel saved no expression"
    python3 - "$data/characters/Demo/Grin.exp3.json" <<'PY' || fail "the saved expression does not hold its two parameters"
import json, sys
document = json.load(open(sys.argv[1]))
values = {p["Id"]: (p["Value"], p["Blend"]) for p in document["Parameters"]}
assert values == {"ParamAngleZ": (30, "Overwrite"), "ParamBodyAngleZ": (10, "Overwrite")}, values
PY
    sleep 1
    # Listed after the model's three, a click turns it on and another off.
    grin=$(expression_card_y 3)
    take_focus "$main"
    shot before_grin
    motions_at 200 "$grin"
    settle before_grin grin_on changed
    [ "$(differing before_grin grin_on)" -gt $same ] || fail "a click on the new expression's card does not turn it on"
    motions_at 200 "$grin"
    settle grin_on grin_off changed
    [ "$(differing before_grin grin_off)" -lt $same ] || fail "a second click does not turn the new expression off"
    echo "new expression: $(differing before_grin grin_on) pixels of the stage change while it is on"
    assign_key "$grin" F9 "the new expression"
    take_focus "$main"
    sleep 0.5
    shot before_f9
    xdotool keydown F9; sleep 0.15; xdotool keyup F9
    settle before_f9 f9_on changed
    [ "$(differing before_f9 f9_on)" -gt $same ] || fail "F9 does not turn the new expression on"
    xdotool keydown F9; sleep 0.15; xdotool keyup F9
    settle f9_on f9_off changed
    [ "$(differing before_f9 f9_off)" -lt $same ] || fail "F9 again does not turn the new expression off"

    # The model's settings, saved from the main window, keep the keys; a restart brings them back.
    size=$(geometry_of "$main")
    click_at "$main" "$(quick_button "$size" 2)"
    python3 - "$data/characters/Demo/Nori.viza.json" <<'PY' || fail "the model's settings file does not keep the keys"
import json, sys, time
for _ in range(50):
    document = json.load(open(sys.argv[1]))
    motions = {e.get("fileKey"): e for e in document.get("motions", [])}
    expressions = {e.get("fileKey"): e for e in document.get("expressions", [])}
    nod = motions.get("motions/Nod.motion3.json", {})
    grin = expressions.get("Grin.exp3.json", {})
    if nod.get("shortcut") == "F8" and nod.get("backgroundEnabled") and grin.get("shortcut") == "F9":
        sys.exit(0)
    time.sleep(0.1)
sys.exit("nod %s, grin %s" % (nod, grin))
PY
    stop || fail "the program did not end with 0 after the expressions-and-motions window"
    start
    main=$(main_window) || fail "no main window after the expressions-and-motions window"
    sleep 2
    take_focus "$main"
    sleep 0.5
    key_plays F8 "the nod after the restart"
    other_window
    key_plays F8 "the nod in the background after the restart"
    close_other_window
    take_focus "$main"
    sleep 0.5
    shot before_f9
    xdotool keydown F9; sleep 0.15; xdotool keyup F9
    settle before_f9 f9_on changed
    [ "$(differing before_f9 f9_on)" -gt $same ] || fail "F9 does not turn the new expression on after the restart"
    xdotool keydown F9; sleep 0.15; xdotool keyup F9
    settle f9_on f9_off changed
}

# A left drag on the model moves it: the stage changes where the model was and where it went.
drag_model_step() {
    sleep 0.5
    shot before_drag
    # Where the model is: what differs from the empty stage.
    box=$(compare -fuzz 8% "$work/empty.png" "$work/before_drag.png" -compose src -highlight-color white \
        -lowlight-color black miff:- 2>/dev/null | convert - -trim -format "%w %h %X %Y" info: 2>/dev/null)
    set -- $box
    [ $# -eq 4 ] || fail "no model to drag on the stage"
    w=$1 h=$2 x=${3#+} y=${4#+}
    cx=$((x + w / 2)) cy=$((y + h / 2))
    dx=-220
    xdotool mousemove --window "$main" "$cx" "$cy"; sleep 0.3
    xdotool mousedown 1; sleep 0.1
    for step in 1 2 3 4 5 6 7 8 9 10 11; do
        xdotool mousemove --window "$main" $((cx + dx * step / 11)) "$cy"; sleep 0.05
    done
    xdotool mouseup 1
    if [ -n "${locked:-}" ]; then sleep 1.5; shot after_drag; else settle before_drag after_drag changed; fi
    region() { convert "$work/$1.png" -crop "${w}x${h}+$2+$y" +repage "$work/$1-$3.png"; }
    region before_drag "$x" was; region after_drag "$x" was
    left=$((x + dx)); [ "$left" -lt 0 ] && left=0
    region before_drag "$left" went; region after_drag "$left" went
    was=$(differing before_drag-was after_drag-was)
    went=$(differing before_drag-went after_drag-went)
    echo "drag${locked:+ (locked)}: $was pixels changed where the model was, $went where it went"
    if [ -n "${locked:-}" ]; then
        [ "$was" -lt $((w * h / 10)) ] || fail "a locked model moved with the drag"
        return
    fi
    [ "$was" -gt $((w * h / 10)) ] || fail "the drag left the model where it was"
    [ "$went" -gt $((w * h / 10)) ] || fail "the drag did not bring the model where it went"
}
# Scenes: the scene window opens from the main window's scene button at the bottom right.
size=$(xdotool getwindowgeometry "$main" | sed -n 's/.*Geometry: //p')
click_at "$main" "$(quick_button "$size" 0)"
scenes=$(wait_window "(シーン設定|Scene settings)") || fail "the scene button opens no scene window"
# Beside the main window, so that no picture of the stage shows it.
xdotool windowmove --sync "$scenes" 1000 0 2>/dev/null
sleep 0.5
card_y() { echo $((40 + 20 + 22 + $1 * 52)); } # header, margin, half a card, card and spacing
# Listed in the saved order, then by name: Left, Outside, Remote, Right.
xdotool mousemove --window "$scenes" 120 "$(card_y 3)" click 1
settle empty right changed
[ "$(differing empty right)" -gt $same ] || fail "clicking a scene shows no model"
in_log "Apply scene:.*Right.scene.json" || fail "the click applied no scene"

# Saving the stage as a new scene: the create button below the four cards, a name, Enter.
xdotool mousemove --window "$scenes" 120 "$((40 + 20 + 4 * 52 + 22))" click 1
sleep 0.5
xdotool windowfocus --sync "$scenes" 2>/dev/null
xdotool key ctrl+a
xdotool type "Saved"
xdotool key Return
for _ in $(seq 50); do [ -f "$data/scenes/Saved.scene.json" ] && break; sleep 0.1; done
[ -f "$data/scenes/Saved.scene.json" ] || fail "the create popup saved no scene"
grep -q '"path": "characters/Demo/Nori.model3.json"' "$data/scenes/Saved.scene.json" \
    || fail "the saved scene does not name its model inside the data folder"

# The shortcut F6 applies Left; a click on Saved (listed last, as a new file) brings back the stage
# as it was saved.
# Held as a person holds a key: the background poll looks every 16 ms.
xdotool keydown F6; sleep 0.15; xdotool keyup F6
settle right left changed
[ "$(differing right left)" -gt $same ] || fail "the shortcut F6 did not change the stage"
in_log "Apply scene:.*Left.scene.json" || fail "the shortcut applied no scene"
# Its window settings are taken over and kept, the background's values without a state too.
ini="$XDG_CONFIG_HOME/Vexalo/orvena VIZA.ini"
kept() { sed -n '/^\[mainWindow\]/,/^\[/p' "$ini" | grep -qx "$1"; }
for _ in $(seq 50); do kept "renderWidth=1280" && kept "underlayType=checkerboard" && break; sleep 0.1; done
for line in renderWidth=1280 renderHeight=720 underlayType=checkerboard "color=#336699"; do
    kept "$line" || fail "the scene's window settings were not kept ($line)"
done
sleep 0.6
xdotool mousemove --window "$scenes" 120 "$(card_y 4)" click 1
settle left saved changed
[ "$(differing right saved)" -lt $same ] || fail "the saved scene does not bring the stage back"

# Files that leave the data folder or name a remote picture are refused with their message, and
# the stage stays as it is.
sleep 0.6
for row in 1 2; do
    xdotool mousemove --window "$scenes" 120 "$(card_y $row)" click 1
    box=$(wait_window "Error") || fail "a refused scene shows no error box (row $row)"
    xdotool windowfocus --sync "$box" 2>/dev/null
    xdotool key Return
    for _ in $(seq 30); do [ -z "$(window_named Error)" ] && break; sleep 0.1; done
    sleep 0.6
    shot refused
    [ "$(differing saved refused)" -lt $same ] || fail "a refused scene changed the stage (row $row)"
done
in_log "leaves the application data folder" || fail "no message for a path outside the data folder"
in_log "Refused.*Remote.scene.json" || fail "no message for a remote picture"

screenshot_key_step

# The background motion's key, set in the model's settings file, is read when the saved scene is
# applied again (the stage stays as it is).
background_motion_fixture
xdotool windowmap --sync "$scenes" 2>/dev/null
sleep 0.5
xdotool mousemove --window "$scenes" 120 "$(card_y 4)" click 1
in_log "Loading motions.*viza.json count: 1" || fail "the saved scene's model did not read the background motion's key"
sleep 2
xdotool windowunmap --sync "$scenes" 2>/dev/null
background_motion_step
motion_window_steps

# The screenshot button (without a countdown, as the settings begin) shows the picture in its
# preview window; "保存" writes it into the screenshot folder beside the key's.
screenshots() { find "$HOME" -name 'orvena VIZA [0-9]*.png' 2>/dev/null | wc -l; }
preview_button() { # window, 0 discard or 1 save: the footer's two buttons, 120 wide and 16 apart
    g=$(geometry_of "$1")
    echo "$((${g%x*} / 2 + ($2 * 2 - 1) * 68)) $((${g#*x} - 32))"
}
screenshot_button_step() {
    size=$(geometry_of "$main")
    before=$(screenshots)
    xdotool windowactivate --sync "$main" 2>/dev/null
    click_at "$main" "$(quick_button "$size" 1)"
    preview=$(wait_window "(スクリーンショットプレビュー|Screenshot preview)") || fail "the screenshot button opens no preview window"
    sleep 1
    grab_window "$preview" "$work/preview.png" 2>/dev/null || fail "no picture of the preview window"
    [ "$(identify -format %k "$work/preview.png")" -gt 100 ] || fail "the preview window shows no picture"
    [ "$(screenshots)" -eq "$before" ] || fail "the screenshot button saved before its preview was answered"
    click_at "$preview" "$(preview_button "$preview" 1)"
    for _ in $(seq 100); do [ "$(screenshots)" -gt "$before" ] && break; sleep 0.1; done
    [ "$(screenshots)" -gt "$before" ] || fail "the preview's save button wrote no screenshot"
    window_gone "(スクリーンショットプレビュー|Screenshot preview)" || fail "the preview window stays after saving"
}
screenshot_button_step

# A double click on the stage slides the menus and buttons away, and another brings them back;
# the lock button keeps a drag from moving the model until it is pressed again.
menus_and_lock_step() {
    size=$(geometry_of "$main")
    xdotool windowactivate --sync "$main" 2>/dev/null
    sleep 0.5
    shot menus_shown
    xdotool mousemove --window "$main" $((${size%x*} / 2)) 30 click --repeat 2 --delay 80 1
    sleep 1
    shot menus_hidden
    menu_region() { convert "$work/$1.png" -crop "52x300+6+$(($(menu_top "$size") + 6))" +repage "$work/$1-menu.png"; }
    menu_region menus_shown; menu_region menus_hidden
    gone=$(differing menus_shown-menu menus_hidden-menu)
    xdotool mousemove --window "$main" $((${size%x*} / 2)) 30 click --repeat 2 --delay 80 1
    sleep 1
    shot menus_back
    menu_region menus_back
    back=$(differing menus_shown-menu menus_back-menu)
    echo "menus: $gone pixels of the menu changed when hidden, $back differ when shown again"
    [ "$gone" -gt $((3 * back + 200)) ] || fail "a double click on the stage does not hide the menu, or a second one does not bring it back"
    click_at "$main" "$(quick_button "$size" 4)"
    sleep 0.5
    locked=1
    drag_model_step
    locked=
    click_at "$main" "$(quick_button "$size" 4)"
    sleep 0.5
}
menus_and_lock_step
drag_model_step

# The tracking-device menu under the tracking button lists the synthetic cameras of the device
# list; choosing the turning head gives the current model that camera.
camera_menu_steps() {
    size=$(geometry_of "$main")
    click_at "$main" "$(menu_button "$size" 1)"
    sleep 0.5
    click_at "$main" "$(camera_menu_at "$size" 50 58)"
    sleep 0.5
    shot menu
    # The face list: OFF, then the cameras; the turning head is the second synthetic one.
    click_at "$main" "$(camera_menu_at "$size" 370 146)"
    in_log "Set face tracking device: Webcam \"synthetic:turn\"" || fail "the device menu does not offer the synthetic turning head"
}
# The face follows the turning head, which turns one way and the other every few seconds: among
# pictures taken over more than a turn, the two most different (the head turned to opposite sides)
# differ more than twice as much as the two most alike (the same pose, where the character only blinks and
# breathes in between).
face_follows_steps() { # what the face follows
    what=${1:-the turning head}
    sleep 1
    for i in 0 1 2 3 4 5 6 7 8 9; do
        shot "turn$i"
        sleep 0.5
    done
    most=0 least=
    for i in 0 1 2 3 4 5 6 7 8; do
        for j in $(seq $((i + 1)) 9); do
            n=$(differing "turn$i" "turn$j")
            [ "$n" -gt "$most" ] && most=$n
            { [ -z "$least" ] || [ "$n" -lt "$least" ]; } && least=$n
        done
    done
    echo "face follows $what: $most pixels differ between the most different poses, $least between the most alike"
    [ "$most" -gt $((2 * least + 2000)) ] || fail "the face does not follow $what"
}
# The turning head reaches the face: beside the still face, the stage's face region (where the
# head moves when it turns) changes more with the head's sides than the still face changes between
# two of its pictures, in which the character only breathes and sways.
choose_face() { # row of the face list (0 OFF, then the synthetic cameras in their order), id
    size=$(geometry_of "$main")
    chosen=$(grep -c "Set face tracking device: Webcam \"$2\"" "$log")
    click_at "$main" "$(menu_button "$size" 1)"
    sleep 0.5
    click_at "$main" "$(camera_menu_at "$size" 50 58)"
    sleep 0.5
    click_at "$main" "$(camera_menu_at "$size" 370 $((74 + $1 * 36)))"
    for _ in $(seq 100); do [ "$(grep -c "Set face tracking device: Webcam \"$2\"" "$log")" -gt "$chosen" ] && break; sleep 0.1; done
    [ "$(grep -c "Set face tracking device: Webcam \"$2\"" "$log")" -gt "$chosen" ] || fail "the face list does not offer $2"
    sleep 1.5
}
face_region=
in_face() { convert "$work/$1.png" -crop "$face_region" +repage "$work/$1-face.png"; }
face_differing() { in_face "$1"; in_face "$2"; differing "$1-face" "$2-face"; }
face_phases_steps() {
    choose_face 1 synthetic:face
    shot rest; sleep 1; shot rest2
    choose_face 2 synthetic:turn
    for i in $(seq 12); do shot "side$i"; sleep 0.3; done
    # The face region: where the turning head differs from the still one.
    for i in $(seq 12); do
        compare -fuzz 8% "$work/rest.png" "$work/side$i.png" -compose src -highlight-color white \
            -lowlight-color black "$work/side$i-mask.png" 2>/dev/null
    done
    face_region=$(convert "$work"/side*-mask.png -evaluate-sequence max -trim -format "%wx%h%X%Y" info: 2>/dev/null)
    [ -n "$face_region" ] || fail "the turning head changes nothing on the stage"
    still=$(face_differing rest rest2)
    turn=0
    for i in $(seq 12); do
        n=$(face_differing rest "side$i")
        [ "$n" -gt "$turn" ] && turn=$n
    done
    echo "face region $face_region: the turning head changes $turn pixels from the still face, the still face $still"
    [ "$turn" -gt $((2 * still + 2000)) ] || fail "the turning head does not reach the face"
}
# The camera window: its preview shows the face's landmarks where the synthetic camera draws its
# dots, the face near the middle of the picture.
open_camera_window() {
    size=$(geometry_of "$main")
    click_at "$main" "$(menu_button "$size" 1)"
    sleep 0.5
    click_at "$main" "$(camera_menu_at "$size" 50 314)"
    camera=
    for _ in $(seq 100); do
        camera=$(xdotool search --onlyvisible --name "^(カメラ|Camera)" 2>/dev/null | head -1)
        [ -n "$camera" ] && break
        sleep 0.1
    done
    [ -n "$camera" ] || fail "the menu opens no camera window"
    xdotool windowmove --sync "$camera" 1000 0 2>/dev/null
    # Each new camera window offers the automatic setting once.
    notice=$(wait_window "(自動設定を開始する|Start auto setup)") || fail "the camera window offers no automatic setting"
    xdotool windowmove --sync "$notice" 1000 700 2>/dev/null
    sleep 1
}
red_in_preview() { # picture, then what ImageMagick tells of the red landmark pixels
    picture=$1; shift
    convert "$work/$picture.png" -crop 320x240+24+24 +repage -fuzz 25% -fill black +opaque red \
        -fill white -opaque red "$@" 2>/dev/null
}
camera_window_steps() {
    open_camera_window
    xdotool mousemove --window "$camera" 184 144 click 1
    red=0
    for _ in $(seq 50); do
        sleep 0.2
        grab_window "$camera" "$work/camera.png" 2>/dev/null || continue
        red=$(red_in_preview camera -format "%[fx:int(mean*w*h+0.5)]" info: || echo 0)
        [ "$red" -gt 40 ] && break
    done
    echo "camera window: $red landmark pixels in the preview"
    [ "$red" -gt 40 ] || fail "the camera window shows no landmarks"
    box=$(red_in_preview camera -trim -format "%w %h %X %Y" info:)
    set -- $box
    echo "camera window: landmarks in ${1}x${2} at ${3},${4} of the 320x240 preview"
    [ "${3#+}" -ge 40 ] && [ $((${3#+} + $1)) -le 280 ] && [ "${4#+}" -ge 20 ] && [ $((${4#+} + $2)) -le 220 ] \
        || fail "the landmarks are not where the face is"
    # The window as stored, without its live preview.
    convert "$work/camera.png" -fill black -draw "rectangle 24,24 343,263" "$work/camera-still.png"
    matches_stored camera-still camera-window 30 || fail "the camera window does not look as stored"
}
# A sampling run: the notice's yes opens the wizard; every step while the head turns, nods and
# tilts; its ranges show in the adjuster rows (the fields of the head's turn).
camera_sampling_steps() {
    xdotool mousemove --window "$notice" 405 198 click 1
    wizard=$(wait_window "(自動設定|Auto Setup)") || fail "the automatic setting opens no wizard"
    sleep 0.5
    # Each "next" shows the next page's text once the program has taken the click; a loaded
    # machine takes it late, so each page is awaited before its movement is sampled.
    wizard_text() { grab_window "$wizard" "$work/wizard.png" 2>/dev/null &&
        convert "$work/wizard.png" -crop 300x100+0+0 +repage "$work/$1.png"; }
    for _ in $(seq 100); do # drawn: not black any more
        wizard_text wizard-before && [ "$(convert "$work/wizard-before.png" -format "%[fx:mean>0.05]" info:)" = 1 ] && break
        sleep 0.1
    done
    for page in 1 2 3 4 5 6; do
        xdotool mousemove --window "$wizard" 208 133
        wizard_text wizard-before || fail "no picture of the wizard"
        xdotool click 1
        turned=0
        for _ in $(seq 100); do
            wizard_text wizard-after && [ "$(differing wizard-before wizard-after)" -gt 20 ] && { turned=1; break; }
            sleep 0.1
        done
        [ "$turned" -eq 1 ] || fail "the wizard did not go on to its page $page"
        sleep 1.5
    done
    xdotool mousemove --window "$wizard" 208 133 click 1
    # A loaded machine writes the ranges back late: look again for a while.
    convert "$work/camera.png" -crop 56x26+572+536 +repage "$work/yaw-max-before.png"
    changed=0
    for _ in $(seq 20); do
        sleep 1
        grab_window "$camera" "$work/sampled.png" 2>/dev/null || fail "no picture of the camera window"
        convert "$work/sampled.png" -crop 56x26+332+536 +repage "$work/yaw-min.png"
        convert "$work/sampled.png" -crop 56x26+572+536 +repage "$work/yaw-max.png"
        if [ "$(compare -metric AE -fuzz 8% "$work/yaw-max.png" "$work/yaw-max-before.png" null: 2>&1 | sed 's/ .*//')" -gt 20 ]; then
            changed=1
            break
        fi
    done
    [ "$changed" -eq 1 ] || fail "the sampling run changed no range"
    close_window "$camera"
}
# After the restart the camera window shows the ranges of the sampling run again.
camera_restart_steps() {
    main=$(main_window) || fail "no main window at the restart"
    open_camera_window
    xdotool mousemove --window "$notice" 277 198 click 1
    sleep 2
    grab_window "$camera" "$work/restarted.png" 2>/dev/null || fail "no picture of the camera window"
    for field in "min 332" "max 572"; do
        set -- $field
        convert "$work/restarted.png" -crop 56x26+$2+536 +repage "$work/yaw-$1-after.png"
        n=$(compare -metric AE -fuzz 8% "$work/yaw-$1.png" "$work/yaw-$1-after.png" null: 2>&1 | sed 's/ .*//')
        [ "$n" -lt 20 ] || fail "the $1 of the head's turn did not come back after the restart ($n pixels differ)"
    done
}
# A countdown of three seconds in the settings: the screenshot button shows the ring at the lower
# right counting down, the preview opens only after it, and "保存しない" writes nothing.
screenshot_timer() { # seconds
    sed -i '/^screenshotTimer=/d' "$data/settings.ini"
    if grep -q '^\[General\]' "$data/settings.ini"; then
        sed -i "/^\[General\]/a screenshotTimer=$1" "$data/settings.ini"
    else
        sed -i "1i [General]\nscreenshotTimer=$1\n" "$data/settings.ini"
    fi
}
countdown_step() {
    size=$(geometry_of "$main")
    ring="140x140+$((${size%x*} - 220))+$((${size#*x} - 160))"
    xdotool windowactivate --sync "$main" 2>/dev/null
    sleep 0.5
    shot before_countdown
    before=$(screenshots)
    click_at "$main" "$(quick_button "$size" 1)"
    sleep 1
    shot countdown
    [ -z "$(window_named "(スクリーンショットプレビュー|Screenshot preview)")" ] || fail "the preview opened before the countdown ended"
    preview=$(wait_window "(スクリーンショットプレビュー|Screenshot preview)") || fail "no preview window after the countdown"
    convert "$work/before_countdown.png" -crop "$ring" +repage "$work/ring-before.png"
    convert "$work/countdown.png" -crop "$ring" +repage "$work/ring.png"
    n=$(differing ring-before ring)
    echo "countdown: $n pixels of the ring's place changed while it ran"
    [ "$n" -gt 3000 ] || fail "the screenshot button shows no countdown"
    sleep 0.5
    click_at "$preview" "$(preview_button "$preview" 0)"
    window_gone "(スクリーンショットプレビュー|Screenshot preview)" || fail "the preview window stays after 保存しない"
    sleep 0.5
    [ "$(screenshots)" -eq "$before" ] || fail "保存しない wrote a screenshot"
}
# The phone server is on from the restart, through the settings file, on a port found free. The
# phone turns its head one way for a second and a half, then the other.
phone_setting() { # key, value; without a value the key goes
    sed -i "/^$1=/d" "$data/settings.ini"
    [ $# -lt 2 ] && return 0
    if grep -q '^\[General\]' "$data/settings.ini"; then
        sed -i "/^\[General\]/a $1=$2" "$data/settings.ini"
    else
        sed -i "1i [General]\n$1=$2\n" "$data/settings.ini"
    fi
}
phone_port=$(python3 -c 'import socket; s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
phone_script() { # rounds
    echo "name Test Phone"
    echo "found 1"
    for _ in $(seq "$1"); do
        for yaw in 25 -25; do
            for _ in $(seq 15); do
                echo "send ARKit/FaceTracking/CalculatedParameters s:face f:0 f:0 f:0 f:$yaw f:0 f:0 f:1 f:1 f:0 f:0 f:0 f:0 f:0 f:0 f:0 f:0 f:0 f:0"
                echo "wait 100"
            done
        done
    done
}
# The phone shows in the face list right after OFF; choosing it makes the face follow it. When it
# has gone quiet and its connection ended, the turning head is chosen again for the steps after.
phone_steps() {
    phone_script 10 > "$work/phone.txt"
    "$fake_phone" --from 127.0.0.1 --to "127.0.0.1:$phone_port" --linger 0 "$work/phone.txt" > "$work/phone.out" 2>&1 &
    phone_pid=$!
    sleep 2
    size=$(geometry_of "$main")
    xdotool windowactivate --sync "$main" 2>/dev/null
    click_at "$main" "$(menu_button "$size" 1)"
    sleep 0.5
    click_at "$main" "$(camera_menu_at "$size" 50 58)"
    sleep 0.5
    shot phone_menu
    click_at "$main" "$(camera_menu_at "$size" 370 110)"
    in_log "Set face tracking device: Mobile \"127.0.0.1\"" || fail "the face list does not offer the phone"
    face_follows_steps "the phone"
    kill "$phone_pid" 2>/dev/null; wait "$phone_pid" 2>/dev/null; phone_pid=
    sleep 4
    camera_menu_steps
}
# How many pixels of a window's picture have about this colour.
pixels_of() { # picture, colour
    convert "$work/$1.png" -fuzz 12% -fill black +opaque "$2" -fill white -opaque "$2" \
        -format "%[fx:int(mean*w*h+0.5)]" info: 2>/dev/null || echo 0
}
# The phone window from the camera menu: the server the settings started is stopped there and
# started again, a phone on this machine sends its face, the current model follows it and the
# status turns to connected; stopped again after.
mobile_steps() {
    size=$(geometry_of "$main")
    click_at "$main" "$(menu_button "$size" 1)"
    sleep 0.5
    click_at "$main" "$(camera_menu_at "$size" 50 350)"
    # The program speaks the language of the system, English here.
    mobile=$(wait_window "(モバイル接続|Mobile connection)") || fail "the camera menu opens no phone window"
    xdotool windowmove --sync "$mobile" 1000 0 2>/dev/null
    sleep 1
    xdotool mousemove --window "$mobile" 203 408 click 1
    in_log "Stop mobile server" || fail "the phone window's button does not stop the server"
    sleep 1
    grab_window "$mobile" "$work/mobile-off.png" 2>/dev/null || fail "no picture of the phone window"
    xdotool mousemove --window "$mobile" 203 408 click 1
    in_log "Start mobile server" || fail "the phone window's button starts no server"
    wifi_port=$(sed -n 's/.*Start mobile server \([0-9]*\).*/\1/p' "$log" | tail -1)
    in_log "Set face tracking device: Mobile waiting" || fail "starting Wi-Fi does not put the model in waiting"
    printf 'name Program test\nface 6d1c 150 40\n' | "$fake_phone" --to "127.0.0.1:$wifi_port" - > "$work/phone.out" 2>&1 &
    phone_pid=$!
    in_log 'Set face tracking device: Mobile wait "' || fail "the model does not follow the phone"
    green=0
    for _ in $(seq 30); do
        sleep 0.2
        grab_window "$mobile" "$work/mobile-on.png" 2>/dev/null || continue
        green=$(pixels_of mobile-on "#2eff1c")
        [ "$green" -gt 20 ] && break
    done
    echo "phone window: $green pixels of the connected colour while the phone sends"
    [ "$green" -gt 20 ] || fail "the phone window does not show the phone connected"
    [ "$(pixels_of mobile-off "#2eff1c")" -lt 5 ] || fail "the phone window shows a connection before one is made"
    wait "$phone_pid" 2>/dev/null; phone_pid=
    xdotool mousemove --window "$mobile" 203 408 click 1
    for _ in $(seq 100); do [ "$(grep -c "Stop mobile server" "$log")" -ge 2 ] && break; sleep 0.1; done
    [ "$(grep -c "Stop mobile server" "$log")" -ge 2 ] || fail "the phone window's button does not stop the server again"
    close_window "$mobile"
}
# The model list from the main menu opens with its first model selected; its more-menu's entry
# sends that model to a phone on this machine, chosen in the popup, and the phone fetches it.
model_list_steps() {
    printf 'name Model fetcher\nface 6d1d 600 50\n' |
        "$fake_phone" --fetch --to "127.0.0.1:$phone_port" --linger 0 - > "$work/fetch.out" 2>&1 &
    phone_pid=$!
    sleep 2
    size=$(geometry_of "$main")
    xdotool windowactivate --sync "$main" 2>/dev/null
    click_at "$main" "$(menu_button "$size" 0)"
    models=$(wait_window "(モデル一覧|Model list)") || fail "the model list button opens no model list"
    sleep 1
    grab_window "$models" "$work/models.png" 2>/dev/null || fail "no picture of the model list"
    # The selected card's frame, in the selection colour, at the first card (34, 84, 112 x 178).
    framed=$(convert "$work/models.png" -crop 112x178+34+84 +repage png:- | convert - -fuzz 10% -fill black \
        +opaque "#915eff" -fill white -opaque "#915eff" -format "%[fx:int(mean*w*h+0.5)]" info: 2>/dev/null || echo 0)
    echo "model list: $framed pixels of the selection frame around the first card"
    [ "$framed" -gt 300 ] || fail "the model list opens without its first model selected"
    # The more-menu at the tab bar's right end, its entry below it.
    xdotool mousemove --window "$models" 972 42 click 1
    sleep 0.5
    xdotool mousemove --window "$models" 900 80 click 1
    sleep 1
    grab_window "$models" "$work/send-popup.png" 2>/dev/null
    # The popup (500 x 600, centred): the phone list, its first entry, then the send button.
    xdotool mousemove --window "$models" 505 317 click 1
    sleep 0.5
    xdotool mousemove --window "$models" 505 353 click 1
    sleep 0.5
    grab_window "$models" "$work/send-chosen.png" 2>/dev/null
    xdotool mousemove --window "$models" 577 513 click 1
    in_log "Send model to mobile:" || fail "the model list's popup sends no model"
    for _ in $(seq 150); do grep -q '^fetched ' "$work/fetch.out" && break; sleep 0.2; done
    fetched=$(sed -n 's/^fetched //p' "$work/fetch.out" | head -1)
    echo "model list: the phone fetched $fetched"
    [ -n "$fetched" ] || fail "the model sent from the model list does not arrive at the phone"
    set -- $fetched
    [ "${3:-0}" -gt 1000 ] || fail "the phone fetched an empty model"
    kill "$phone_pid" 2>/dev/null; wait "$phone_pid" 2>/dev/null; phone_pid=
    close_window "$models"
    sleep 4
}
# The mocopi window from the camera menu: listening started there shows waiting, a sender on
# this machine makes it connected; stopped again after.
mocopi_steps() {
    size=$(geometry_of "$main")
    click_at "$main" "$(menu_button "$size" 1)"
    sleep 0.5
    click_at "$main" "$(camera_menu_at "$size" 50 386)"
    window=
    for _ in $(seq 100); do
        window=$(xdotool search --onlyvisible --name "^mocopi (設定|settings)" 2>/dev/null | head -1)
        [ -n "$window" ] && break
        sleep 0.1
    done
    [ -n "$window" ] || fail "the camera menu opens no mocopi window"
    xdotool windowmove --sync "$window" 1000 0 2>/dev/null
    sleep 1
    xdotool mousemove --window "$window" 216 176 click 1
    yellow=0
    for _ in $(seq 30); do
        sleep 0.2
        grab_window "$window" "$work/mocopi-wait.png" 2>/dev/null || continue
        yellow=$(pixels_of mocopi-wait "#fff500")
        [ "$yellow" -gt 20 ] && break
    done
    [ "$yellow" -gt 20 ] || fail "the mocopi window does not show the receiver waiting"
    "$mocopi_sender" --port 12351 --to 127.0.0.1 --rate 30 --frames 150 --pose wave > "$work/mocopi.out" 2>&1 &
    sender_pid=$!
    green=0
    for _ in $(seq 30); do
        sleep 0.2
        grab_window "$window" "$work/mocopi-on.png" 2>/dev/null || continue
        green=$(pixels_of mocopi-on "#2eff1c")
        [ "$green" -gt 20 ] && break
    done
    echo "mocopi window: $green pixels of the connected colour while the sender streams"
    [ "$green" -gt 20 ] || fail "the mocopi window does not show the sender"
    wait "$sender_pid" 2>/dev/null
    xdotool mousemove --window "$window" 216 176 click 1
    sleep 0.5
    close_window "$window"
    sleep 0.5
}
# The parameter settings window (the main menu's last button), placed at the right of the screen
# beside the main window, 500 x 1200. Its general page starts with the category "Face" (40 high
# at y 123) whose sources follow each other 8 apart, each a 36-pixel header above its cells
# (133 x 36, two to a row from x 48, 8 apart) and its add button, 4 below the header and 12
# above the next: "FaceFound" at y 163 (no cell), then "Yaw" at 259, "Pitch" at 399 and "Roll"
# at 539, two cells each (the head's and the body's angle). A cell's remove button shows under
# the pointer 14 from its right end.
param_menu_item() { # n: 0 expand, 1 close, 2 input values, 3 swap, 4 copy, 5 paste, 6 load, 7 save
    y=$((64 + $1 * 25 + 12))
    [ "$1" -ge 2 ] && y=$((y + 7))
    [ "$1" -ge 4 ] && y=$((y + 7))
    xdotool mousemove --window "$param" 464 40 click 1
    sleep 0.5
    xdotool mousemove --window "$param" 436 "$y" click 1
    sleep 0.5
}
open_parameter_window() {
    size=$(geometry_of "$main")
    xdotool windowactivate --sync "$main" 2>/dev/null
    click_at "$main" "$(menu_button "$size" 8)"
    param=$(wait_window "(パラメータ設定|Parameter settings) .*") || fail "the main menu opens no parameter settings window"
    w=${size%x*}
    xdotool windowsize --sync "$param" 500 1200 2>/dev/null
    xdotool windowmove --sync "$param" "$((w - 20 < 1420 ? w - 20 : 1420))" 0 2>/dev/null
    sleep 1
}
# The controls a source drives in a .viza.json file, sorted, on one line.
controls_of() { # source, file
    python3 - "$1" "$2" <<'PY'
import json, sys
found = set()
def walk(node):
    if isinstance(node, dict):
        if node.get("sourceId") == sys.argv[1] and "controlId" in node:
            found.add(node["controlId"])
        for value in node.values():
            walk(value)
    elif isinstance(node, list):
        for value in node:
            walk(value)
walk(json.load(open(sys.argv[2], encoding="utf-8-sig")))
print(" ".join(sorted(found)))
PY
}
# How far the stage moves over five seconds: the most that two of ten pictures half a second
# apart differ.
stage_spread() {
    for i in 0 1 2 3 4 5 6 7 8 9; do
        shot "spread$i"
        sleep 0.5
    done
    most=0
    for i in 0 1 2 3 4 5 6 7 8; do
        for j in $(seq $((i + 1)) 9); do
            n=$(differing "spread$i" "spread$j")
            [ "$n" -gt "$most" ] && most=$n
        done
    done
    echo "$most"
}
# The user takes the head's turn, nod and tilt away from the model (the remove buttons of the
# six cells of Yaw, Pitch and Roll, the lowest first) and the model stands about still; through
# Yaw's add popup, which lists the free parameters in the model's order (the head's angle first,
# the body's sixth), the user chooses both with Ctrl and connects them again, and head and body
# turn with the camera's head. Saved from the window's menu, the model's .viza.json holds the
# connections, and after a restart the model turns again. Then, with a second model beside it
# (a scene applied by its key), the settings copied in the window from the current model are
# pasted into the other one (the next model, Tab), saved and read back: where the two models
# connected the nod differently, they now connect it alike.
parameter_window_steps() {
    camera_menu_steps
    open_parameter_window
    # The first time it shows, the window offers its tutorial clip.
    dialog=$(wait_window "(再生確認|Playback Confirmation)") || fail "the parameter window does not offer its tutorial"
    close_window "$dialog"
    for _ in $(seq 100); do [ -z "$(window_named "(再生確認|Playback Confirmation)")" ] && break; sleep 0.2; done
    for cell in 579 579 439 439 299 299; do
        xdotool mousemove --window "$param" 167 $((cell + 18))
        sleep 0.4
        xdotool click 1
        sleep 0.6
    done
    still=$(stage_spread)
    # Yaw's add button now sits where its first parameter was; the popup lists the free
    # parameters in the model's order, the head's angle first.
    xdotool mousemove --window "$param" 114 317 click 1
    sleep 1
    grab_window "$param" "$work/param-popup.png" 2>/dev/null
    xdotool mousemove --window "$param" 129 348 keydown ctrl click 1 keyup ctrl
    sleep 0.3
    xdotool mousemove --window "$param" 363 436 keydown ctrl click 1 keyup ctrl
    sleep 0.5
    xdotool mousemove --window "$param" 322 868 click 1
    sleep 1
    turning=$(stage_spread)
    echo "parameter window: $still pixels move without the head's connections, $turning once Yaw drives the head's and the body's angle"
    [ "$turning" -gt $((2 * still + 5000)) ] || fail "the angles connected to Yaw in the parameter window do not follow the head's turn"
    touch "$work/before-save"
    param_menu_item 7
    saved=
    for _ in $(seq 50); do
        saved=$(find "$data" -name '*.viza.json' -newer "$work/before-save" 2>/dev/null | head -1)
        [ -n "$saved" ] && break
        sleep 0.1
    done
    [ -n "$saved" ] || fail "the parameter window's save wrote no .viza.json"
    connected=$(controls_of Yaw "$saved")
    [ "$connected" = "ParamAngleX ParamBodyAngleX" ] || fail "the saved settings connect Yaw to \"$connected\""
    [ -z "$(controls_of Pitch "$saved")" ] || fail "the saved settings keep the nod's connections"
    # A second model for the copy: a fresh demo character beside this one, in a scene with a key.
    model=$(ls "$(dirname "$saved")"/*.model3.json | head -1)
    relative=$(python3 -c 'import os, sys; print(os.path.relpath(sys.argv[1], sys.argv[2]))' "$model" "$data")
    "$demo" "$data/characters/Second" > /dev/null || fail "no second demo character"
    cat > "$data/scenes/Zpair.scene.json" <<JSON
{ "type": "orvena VIZA Scene", "major": 1, "minor": 2,
  "property": {"name": "Pair", "shortcut": "F12", "backgroundEnabled": false},
  "models": [ { "path": "$relative", "matrix": [[1,0,0,-0.5],[0,1,0,0],[0,0,1,0],[0,0,0,1]] },
              { "path": "characters/Second/Nori.model3.json", "matrix": [[1,0,0,0.5],[0,1,0,0],[0,0,1,0],[0,0,0,1]] } ] }
JSON
    stop || fail "the program did not end with 0 after the parameter window step"
    [ "$(controls_of Yaw "$saved")" = "$connected" ] || fail "the end of the program changed the saved connections"
    start
    main=$(main_window) || fail "no main window after the parameter window step"
    sleep 2
    again=$(stage_spread)
    echo "parameter window: $again pixels move after the restart"
    [ "$again" -gt $((2 * still + 5000)) ] || fail "after a restart the model no longer turns with the camera's head"
    xdotool windowactivate --sync "$main" 2>/dev/null
    xdotool key --window "$main" F12
    in_log "Apply scene:.*Zpair.scene.json" || fail "the scene key did not apply the scene of two models"
    sleep 3
    second="$data/characters/Second/Nori.viza.json"
    for _ in $(seq 50); do [ -f "$second" ] && break; sleep 0.1; done
    before_first=$(controls_of Pitch "$saved") before_second=$(controls_of Pitch "$second")
    [ "$before_first" != "$before_second" ] || fail "the two models connect Pitch alike before the paste ($before_first)"
    open_parameter_window
    param_menu_item 4
    xdotool windowactivate --sync "$main" 2>/dev/null
    xdotool key --window "$main" Tab
    sleep 1
    param_menu_item 5
    sleep 0.5
    param_menu_item 7
    # The save writes the second model's file; it may land a moment after the click.
    for _ in $(seq 100); do
        after_first=$(controls_of Pitch "$saved") after_second=$(controls_of Pitch "$second")
        [ "$after_first" = "$after_second" ] && break
        sleep 0.2
    done
    echo "parameter window: Pitch drives \"$before_first\" and \"$before_second\" before the paste, \"$after_first\" and \"$after_second\" after"
    [ "$after_first" = "$after_second" ] || fail "the settings copied from one model and pasted into the other differ"
    close_window "$param"
}
# ---- Picture outputs: the virtual camera and the OBS plug-in's stream ----------------------------
# (one feature's steps, kept together to become a scenario of their own)
# The virtual camera's kit is a folder here: it receives what the device would show as frame.png.
vcam_folder="$work/vcam"
mkdir -p "$vcam_folder"
export VIZA_VCAM_KIT="dir:$vcam_folder"
# The middle of a picture filled into 16:9 as the device fills it, at 480 x 270, without the menus
# at its sides; the stage's own colour (at its top) is taken as black, as the scene item has no
# background of its own.
stage_middle() { # picture, out
    in="$work/$1.png"
    bg=$(convert "$in" -format "%[pixel:p{$(($(identify -format %w "$in") / 2)),8}]" info:)
    convert "$in" -fuzz 6% -fill black -opaque "$bg" -gravity center \
        -crop "$(identify -format '%[fx:min(w,h*16/9)]x%[fx:min(h,w*9/16)]+0+0' "$in")" \
        +repage -resize 480x270! -gravity center -crop 320x230+0+0 +repage "$work/$2.png"
}
# How many pixels of two pictures of the same size differ, in per mille.
apart() {
    n=$(compare -metric AE -fuzz 15% "$work/$1.png" "$work/$2.png" null: 2>&1 | sed 's/ .*//;s/\..*//')
    echo $((n * 1000 / (320 * 230)))
}
# Waits for frame.png to be written again after the mark and to show the stage: the idle picture
# comes first, and live pictures once the window draws, at most one a second.
vcam_shows_stage() { # mark
    for _ in $(seq 100); do [ "$vcam_folder/frame.png" -nt "$work/$1" ] && break; sleep 0.1; done
    [ "$vcam_folder/frame.png" -nt "$work/$1" ] || return 1
    xdotool mousemove --window "$main" 700 20
    for _ in $(seq 20); do
        sleep 1
        cp "$vcam_folder/frame.png" "$work/vcam.png"
        shot vcam-stage
        stage_middle vcam-stage vcam-stage-middle
        stage_middle vcam vcam-middle
        n=$(apart vcam-stage-middle vcam-middle)
        [ "$n" -lt 150 ] && break
    done
    echo "virtual camera: the device's picture is $n per mille from the stage"
    [ "$n" -lt 150 ]
}
video_output_steps() {
    size=$(geometry_of "$main")
    touch "$work/vcam-mark"
    click_at "$main" "$(menu_button "$size" 1)"
    sleep 0.5
    shot vcam-menu
    click_at "$main" "$(camera_menu_at "$size" 50 "$vcam_entry_y")"
    sleep 0.5
    shot vcam-menu-on
    click_at "$main" "$(menu_button "$size" 1)"
    vcam_shows_stage vcam-mark || fail "the virtual camera does not show the stage"
    # Closing the window keeps the camera on for the next start; the OBS plug-in's setting is
    # switched on meanwhile.
    click_at "$main" "$(quick_button "$size" 2)"
    sleep 1
    close_window "$main"
    for _ in $(seq 100); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.1; done
    wait "$program_pid"; program_pid=
    grep -qx "virtualCameraOnStartUp=true" "$data/settings.ini" || fail "closing the window did not keep the virtual camera on"
    phone_setting obsPluginEnabled true
    # The recording folder and key for the recording below.
    phone_setting recordDir "$work/videos"
    sed -i '/^recordKey=/d' "$data/settings.ini"
    if grep -q '^\[Shortcut\]' "$data/settings.ini"; then
        sed -i "/^\[Shortcut\]/a recordKey=F10" "$data/settings.ini"
    else
        printf '\n[Shortcut]\nrecordKey=F10\n' >> "$data/settings.ini"
    fi
    touch "$work/vcam-mark"
    start
    main=$(main_window) || fail "no main window with the virtual camera on"
    vcam_shows_stage vcam-mark || fail "the next start does not turn the virtual camera on by itself"
    "$obs_reader" --scene 0 --records 3 --png "$work/obs.png" > "$work/obs.out" 2>&1 ||
        fail "the OBS plug-in's stream gave no whole records: $(tail -3 "$work/obs.out")"
    shot obs-stage
    stage_middle obs-stage obs-stage-middle
    stage_middle obs obs-middle
    n=$(apart obs-stage-middle obs-middle)
    echo "OBS stream: $(grep -c '^record' "$work/obs.out") records, $n per mille from the stage"
    [ "$n" -lt 150 ] || fail "the OBS plug-in's stream does not show the stage"
    recording_steps
    stop || fail "the program did not end with 0 with its outputs on"
    phone_setting obsPluginEnabled
    phone_setting virtualCameraOnStartUp false
    start
    main=$(main_window) || fail "no main window after the picture outputs"
}
# The record key records the stage for 2 s into the recording folder: the banner tells of the
# saved video ("録画が保存されました"), and ffprobe reads a video of the stage's size and length.
banner() { # picture, out: the banner's place at the top right
    convert "$work/$1.png" -gravity NorthEast -crop 420x60+70+0 +repage "$work/$2.png"
}
recording_steps() {
    # The record key acts in the active main window only.
    xdotool windowactivate --sync "$main" 2>/dev/null
    xdotool windowfocus --sync "$main" 2>/dev/null
    xdotool mousemove --window "$main" 700 400
    sleep 4
    shot before-record
    xdotool key --window "$main" F10
    sleep 2
    xdotool windowfocus --sync "$main" 2>/dev/null
    xdotool key --window "$main" F10
    file=
    for _ in $(seq 100); do
        file=$(find "$work/videos" -name 'orvena VIZA *.mp4' 2>/dev/null | head -1)
        [ -n "$file" ] && [ -n "$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$file" 2>/dev/null)" ] && break
        sleep 0.1
    done
    [ -n "$file" ] || fail "the record key wrote no video into the recording folder"
    # The file can be whole a moment before the recorder reports it finished, and a slow machine
    # draws the banner later still.
    banner before-record before-record-banner
    n=0
    for _ in $(seq 40); do
        shot recorded
        banner recorded recorded-banner
        n=$(differing before-record-banner recorded-banner)
        [ "$n" -gt 200 ] && break
        sleep 0.25
    done
    [ "$n" -gt 200 ] || fail "no banner told of the saved video"
    stream=$(ffprobe -v error -select_streams v:0 -show_entries stream=codec_name,width,height -of csv=p=0 "$file")
    length=$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$file")
    size=$(geometry_of "$main")
    echo "recording: $stream, $length s, the stage $size"
    [ "$stream" = "h264,${size%x*},${size#*x}" ] || fail "the video is not H.264 of the stage's size: $stream"
    awk -v d="$length" 'BEGIN { exit !(d > 1.5 && d < 2.5) }' || fail "the video lasts $length s, not 2 s"
}
# The virtual camera's entry is the last of the camera menu.
vcam_entry_y=477
# ---- end of the picture outputs' steps ----------------------------------------------------------
face_phases_steps
camera_menu_steps
face_follows_steps
camera_window_steps
camera_sampling_steps

stop || fail "the program did not end with 0 on SIGTERM"
[ ! -e "$data/running.lock" ] || fail "running.lock stays after a normal end"
# The ranges of the sampling run are in the settings file, under the face tracker and camera.
sed -n '/^\[Camera\]/,/^\[/p' "$data/settings.ini" > "$work/adjusters.ini"
grep -q "cameraId=synthetic:turn" "$work/adjusters.ini" || fail "the sampling run stored no adjusters for the camera"
grep -E "(lower|upper)Scale=" "$work/adjusters.ini" | grep -vqE "Scale=1$" \
    || fail "the sampling run widened no range"
# The layers and drawable editor steps apply a scene of their own; the restart below expects the
# stage and the camera the sampling run left, so their settings go back afterwards.
cp "$data/settings.ini" "$work/settings-before-layers.ini"
layers_step
drawable_editor_step
cp "$work/settings-before-layers.ini" "$data/settings.ini"
screenshot_timer 3
phone_setting wifiMobileEnabled true
phone_setting port "$phone_port"

# Restart: signed in silently, the main window opens without the sign-in window.
start
main_window >/dev/null || fail "no window at the restart"
for _ in $(seq 100); do grep -q "Tokens acquired\|signedIn\|New Scene" "$log" 2>/dev/null && break; sleep 0.1; done
[ -z "$(window_named "orvena (アカウント|Account)")" ] || fail "the restart asked to sign in again"
camera_restart_steps
close_window "$camera"
countdown_step
phone_steps
model_list_steps
# The phone and mocopi windows leave the links stopped.
mobile_steps
mocopi_steps
parameter_window_steps
video_output_steps

# A kill -9 leaves running.lock, and the next start warns of the crash.
kill -9 "$program_pid"; wait "$program_pid" 2>/dev/null; program_pid=
screenshot_timer 0
phone_setting wifiMobileEnabled
phone_setting port
[ -e "$data/running.lock" ] || fail "running.lock did not survive the kill"
start
for _ in $(seq 100); do grep -q "crash detected" "$log" 2>/dev/null && break; sleep 0.1; done
grep -q "Previous session did not shut down cleanly (crash detected)" "$log" || fail "no crash warning"
grep -q "  Previous session: started=" "$log" || fail "no previous-session line"
grep -q "Crash log" "$log" || fail "no crash-log line"
# The first window after the crash asks to send the log; closing the question leaves the window.
main=$(main_window) || fail "no main window after the crash"
question=$(wait_window "(ログ送信のお願い|Request to send the log)") || fail "the first window after a crash does not ask to send the log"
close_window "$question"
window_gone "(ログ送信のお願い|Request to send the log)" || fail "the question about the log stays"
# The model's settings saved with the quick button, so that closing asks nothing.
click_at "$main" "$(quick_button "$(geometry_of "$main")" 2)"
# Its banner goes after three seconds; the pointer leaves the buttons.
xdotool mousemove --window "$main" 700 20
sleep 4
shot before_close
# Closing the last window ends the program with 0, and the next start shows the scene as it was.
close_window "$main"
for _ in $(seq 100); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$program_pid" 2>/dev/null; then
    titles=$(for w in $(xdotool search --onlyvisible --name . 2>/dev/null); do xdotool getwindowname "$w"; done | tr '\n' '|')
    fail "the program goes on after its last window closed (windows shown: $titles)"
fi
wait "$program_pid"; rc=$?; program_pid=
[ $rc -eq 0 ] || fail "closing the last window ended the program with $rc"
[ ! -e "$data/running.lock" ] || fail "running.lock stays after the last window closed"
start
main=$(main_window) || fail "no main window at the start after closing the last one"
[ -z "$(window_named "(ログ送信のお願い|Request to send the log)")" ] || fail "a normal end was taken for a crash"
# The face follows the turning head, so the character is compared by where it stands: what
# differs from the empty stage.
placed() { # the stage between the menu and the quick buttons
    compare -fuzz 8% "$work/empty.png" "$work/$1.png" -compose src -highlight-color white \
        -lowlight-color black miff:- 2>/dev/null |
        convert - -crop "$(($(identify -format %w "$work/$1.png") - 140))x$(identify -format %h "$work/$1.png")+70+0" \
            +repage -trim -format "%X %Y %w %h" info: 2>/dev/null
}
xdotool mousemove --window "$main" 700 20
sleep 2
shot after_close
set -- $(placed before_close) $(placed after_close)
[ $# -eq 8 ] || fail "no character on the stage before or after closing the last window"
echo "closing the last window: the character stood at $1,$2 (${3}x$4), at the next start at $5,$6 (${7}x$8)"
near() { d=$(($1 - $2)); [ "${d#-}" -le 40 ]; }
near "${1#+}" "${5#+}" && near "${2#+}" "${6#+}" && near "$3" "$7" && near "$4" "$8" ||
    fail "the next start does not restore the scene"
# A size changed a moment before the end is kept as well (the stored size is the window's less
# its frame).
stored_width() { sed -n '/^\[mainWindow\]/,/^\[/p' "$ini" | sed -n 's/^width=//p'; }
size=$(geometry_of "$main")
frame=$((${size%x*} - $(stored_width)))
xdotool windowsize --sync "$main" $((${size%x*} - 100)) "${size#*x}" 2>/dev/null
sleep 0.2
stop || fail "the restarted program did not end with 0"
[ "$(stored_width)" = $((${size%x*} - 100 - frame)) ] || fail "a size changed just before the end was not kept ($(stored_width))"

# ---- Account: the plan in the version check, a sign-in without a browser, credentials ----
# ---- without a secret service. One function, so the steps can move to a scenario of   ----
# ---- their own; each start runs in a data folder of its own, with the stand-in above.  ----
account_steps() {
    saved_data_home=$XDG_DATA_HOME saved_data=$data saved_log=$log saved_path=$PATH
    use_data_home() {
        export XDG_DATA_HOME="$work/$1"
        data="$XDG_DATA_HOME/Vexalo/orvena VIZA" log="$XDG_DATA_HOME/Vexalo/orvena VIZA/log/log.txt"
        mkdir -p "$data"
    }
    stub_log() { curl -s "http://127.0.0.1:$port/_stub/log"; }

    # The version check asks with the plan of the account document (the stand-in's plan is 2).
    stub_log | python3 -c '
import json, sys, urllib.parse
infos = [r for r in json.load(sys.stdin)["requests"] if r["path"] == "/info"]
plans = [urllib.parse.parse_qs(r["query"]).get("planId") for r in infos]
sys.exit(0 if infos and all(p == ["2"] for p in plans) else 1)' ||
        fail "the version check does not send the account's plan"

    # No browser opens (the desktop's opener finds none): the window says so and shows the
    # sign-in page's address, whose button puts it on the clipboard; the page opened from there
    # in a browser of the user's own signs in.
    use_data_home account-no-browser
    mkdir -p "$work/no-browser"
    printf '#!/bin/sh\necho "xdg-open: no method available for opening %s" >&2\nexit 3\n' "'\$1'" \
        > "$work/no-browser/xdg-open"
    chmod +x "$work/no-browser/xdg-open"
    PATH="$work/no-browser:$saved_path"
    start
    PATH=$saved_path
    signin=$(sign_in_window) || fail "no sign-in window for the start without a browser"
    sleep 0.5
    click_sign_in "$signin"
    in_log "Interactive sign-in: no browser opened" || fail "the failed browser start is not seen"
    shown=0
    for _ in $(seq 50); do
        shown=$(error_pixels "$signin")
        [ "$shown" -gt 100 ] && break
        sleep 0.1
    done
    [ "$shown" -gt 100 ] || fail "the sign-in window does not say that no browser opened"
    # The copy button: the frame in the medium theme colour right of the window's middle.
    grab_window "$signin" "$work/no-browser.png" || fail "no picture of the sign-in window without a browser"
    box=$(convert "$work/no-browser.png" -crop "+300+0" +repage txt:- 2>/dev/null |
        awk -F'[,: ]+' '/#915EFF/ { x = $1; y = $2; if (n++ == 0) { x0 = x; x1 = x; y0 = y; y1 = y }
                          if (x < x0) x0 = x; if (x > x1) x1 = x; if (y < y0) y0 = y; if (y > y1) y1 = y }
                          END { if (n > 20) print int((x0 + x1) / 2) + 300, int((y0 + y1) / 2) }')
    [ -n "$box" ] || fail "no copy button beside the sign-in address"
    click_at "$signin" "$box"
    address=
    for _ in $(seq 50); do
        address=$(xclip -o -selection clipboard 2>/dev/null)
        [ -n "$address" ] && break
        sleep 0.1
    done
    case "$address" in
        "http://127.0.0.1:$port/connect/authorize?"*) ;;
        *) fail "the copy button put no sign-in address on the clipboard ($address)" ;;
    esac
    curl -s -L -o /dev/null --max-time 20 "$address" || fail "the copied sign-in address does not open"
    main=$(main_window) || fail "no main window after signing in from the copied address"
    stop || fail "the program signed in from the copied address did not end with 0"

    # No secret service on the session bus: the refresh token survives the restart in a file
    # only the user can read, said once in the log without the token, and the next start signs
    # in silently.
    use_data_home account-no-keyring
    saved_bus=$DBUS_SESSION_BUS_ADDRESS
    export DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-bus"
    start
    signin=$(sign_in_window) || fail "no sign-in window without a secret service"
    sleep 0.5
    click_sign_in "$signin"
    main=$(main_window) || fail "no main window after signing in without a secret service"
    stop || fail "the program without a secret service did not end with 0"
    credentials="$data/credentials/credentials.json"
    [ "$(stat -c %a "$credentials" 2>/dev/null)" = 600 ] || fail "no credential file only the user can read"
    [ "$(stat -c %a "$data/credentials")" = 700 ] || fail "the credential file's folder is open to others"
    token=$(python3 -c '
import base64, json, sys
entries = json.load(open(sys.argv[1]))["entries"]
print(base64.b64decode(entries["orvena VIZA refreshToken"]["data"]).decode())' "$credentials") ||
        fail "the credential file holds no refresh token"
    [ -n "$token" ] && ! grep -qF "$token" "$log" || fail "the refresh token is in the log"
    [ "$(grep -c "the secret service cannot be reached" "$log")" = 1 ] ||
        fail "the log does not say once where the credentials are kept"
    grants=$(stub_log | grep -o 'grant_type=refresh_token' | wc -l)
    start
    main=$(main_window) || fail "the second start without a secret service shows no main window"
    [ -z "$(window_named "orvena (アカウント|Account)")" ] || fail "the second start without a secret service asks to sign in"
    [ "$(stub_log | grep -o 'grant_type=refresh_token' | wc -l)" -gt "$grants" ] ||
        fail "the second start without a secret service did not renew the sign-in"
    stop || fail "the second start without a secret service did not end with 0"

    # The secret service reachable again: the next start moves the credentials into it.
    export DBUS_SESSION_BUS_ADDRESS="$saved_bus"
    start
    main=$(main_window) || fail "the start with the secret service back shows no main window"
    stop || fail "the start with the secret service back did not end with 0"
    [ ! -e "$credentials" ] || fail "the credential file stays once the secret service is back"

    # With the test's own keyring on its session bus, the sign-in of the main steps went there
    # and left no file.
    XDG_DATA_HOME=$saved_data_home data=$saved_data log=$saved_log
    [ ! -e "$data/credentials" ] || fail "credentials went to a file although the keyring runs"
    [ -n "$(secret-tool lookup user "orvena VIZA refreshToken" server "orvena VIZA")" ] ||
        fail "the keyring holds no refresh token"
}
account_steps
# ---- end of the account steps -----------------------------------------------------------

# The services out of reach at a start more than a week after the last sign-in: the stored
# account no longer stands in, and the sign-in window says why ([N001], in the error colour).
kill "$stub_pid"; wait "$stub_pid" 2>/dev/null; stub_pid=
[ -f "$data/account.ini" ] || fail "no account.ini after signing in"
sed -i 's/^lastAuthTime=.*/lastAuthTime=1/' "$data/account.ini"
grep -q '^lastAuthTime=1$' "$data/account.ini" || fail "account.ini keeps no time of the last sign-in"
start
signin=$(sign_in_window) || fail "no sign-in window with the services out of reach"
sleep 0.5
[ "$(error_pixels "$signin")" -gt 100 ] || fail "the sign-in window does not say that the services are out of reach"
in_log "Startup silent refresh failed (offline)" || fail "the start did not try the stored sign-in"
# With the notice showing, the button is still there and starts the browser sign-in.
opened=$(wc -l < "$work/opened")
click_sign_in "$signin"
for _ in $(seq 50); do [ "$(wc -l < "$work/opened")" -gt "$opened" ] && break; sleep 0.1; done
[ "$(wc -l < "$work/opened")" -gt "$opened" ] || fail "the sign-in button under the offline notice opens no browser"
tail -1 "$work/opened" | grep -q "/connect/authorize" || fail "the browser was not sent to the sign-in page"
stop || fail "the program did not end with 0 from its sign-in window"

# A version the server calls expired: its box shows, and the program ends with 0 whatever the
# answer. The services stand-in is started again with that answer.
"$services" --port "$port" --version-status expired --version-message "This version has expired." \
    > "$work/stub2.out" 2>&1 &
stub_pid=$!
for _ in $(seq 50); do grep -q '^port ' "$work/stub2.out" 2>/dev/null && break; sleep 0.1; done
start
box= clicked=
for _ in $(seq 200); do
    box=$(window_named "Information")
    [ -n "$box" ] && break
    # Signed in silently, or asked to sign in: either way the version check follows.
    signin=$(window_named "orvena (アカウント|Account)")
    if [ -n "$signin" ] && [ -z "$clicked" ]; then
        sleep 0.5
        click_sign_in "$signin"
        clicked=1
    fi
    sleep 0.1
done
[ -n "$box" ] || fail "no box for an expired version"
xdotool windowactivate --sync "$box" 2>/dev/null
xdotool key --window "$box" Escape
for _ in $(seq 100); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$program_pid" 2>/dev/null && fail "the program goes on with an expired version"
wait "$program_pid"; rc=$?; program_pid=
[ $rc -eq 0 ] || fail "an expired version ended the program with $rc"

echo "program test passed"
