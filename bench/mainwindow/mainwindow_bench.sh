#!/bin/sh
# The main window beside the plain scene program, in one run on one virtual X server with the
# software renderer on two threads, both pinned to the same two cores, rounds interleaved:
#   mainwindow_bench.sh <orvena_viza> <viza-services> <viza-scene> <mainwindow_bench_effect> [rounds]
# - start-up: from exec to the first frame of the main window (signed in silently by the token
#   an earlier start stored), beside viza-scene's first frame of the same model, each start ended
#   after its warm-up's frames;
# - frame time at 1920 x 1080: process CPU time and wall time per frame of the main window,
#   beside viza-scene, and the CPU the main window's GUI thread and its face tracker (on the
#   synthetic turning head) spend per second; the main window also with the streaming-program
#   link switched on and no reader, which must grab nothing (frame_grab_bench times a grab with
#   a consumer), and with a colour behind the model in place of the background picture: the
#   pixels viza-scene draws (the picture is one more full-window pass);
# - the same frame with effects: the colour correction on in all three targets, and with five
#   shader layers on the whole picture above it;
# - single catalogue effects on the whole picture, each alone, beside one pass-through layer (a
#   colorize at the least opacity): the blur at radius 16 and 64, the lens blur, the glow and the
#   fisheye; and the snow, the rain, two of the user's particle systems at their editors' highest,
#   the mirror ball, a layer of 64 systems of 2000 particles a second for 20 s at 24 px (the
#   particle budget lowers it) and a layer of 64 systems at the editors' highest in each of the
#   three targets (lowered too), the user's particles measured once their systems have played a
#   whole life (the sky full); and negation, the blur at radius 16 and the fisheye together, beside
#   the frame without. VIZA_BENCH_ONLY=catalogue runs these alone (VIZA_BENCH_CATALOGUE="blur16
#   trio" a few of them), VIZA_BENCH_ONLY=window all but these, VIZA_BENCH_ONLY=startup the
#   start-up alone.
# Each goal is printed beside its figure (bench/support/goals.py), with MISSED where it is missed.
# Each program reports its own frames (VIZA_REPORT_FRAMES); the figures are medians with the
# lowest and highest round beside them. The software renderer counts the fragments each frame
# shades (its pipeline statistics, dumped by its heads-up display without drawing it), a
# measure that a loaded machine does not move. Both draw without a depth buffer (Qt Quick's
# QSG_NO_DEPTH_BUFFER, which the program sets for itself). Run it inside isolated-session.sh
# under xvfb-run.
set -u
program=$1 services=$2 scene=$3 effect_tool=$4 rounds=${5:-7}
work=$(mktemp -d "${TMPDIR:-/tmp}/viza-mainwindow-bench.XXXXXX") || exit 1
stub_pid= pid=
cleanup() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null
    [ -n "$stub_pid" ] && kill "$stub_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; tail -20 "$work/out" 2>/dev/null; exit 1; }
export LP_NUM_THREADS=2
export QSG_NO_DEPTH_BUFFER=1
cores=${VIZA_BENCH_CORES:-0,1}

# A program folder of the run's own: the built program's files, with the face tracker reading the
# dots the synthetic cameras draw.
built=$(dirname "$program")
folder="$work/program"
mkdir -p "$folder/mediapipe/models"
for entry in "$built"/*; do
    [ -d "$entry/CMakeFiles" ] && continue
    case "${entry##*/}" in
        orvena_viza | mediapipe | CMakeFiles | *.cmake | *.a | *_autogen) ;;
        *) ln -s "$entry" "$folder/" ;;
    esac
done
ln -s "$built/mediapipe/libmediapipe.so" "$folder/mediapipe/libmediapipe.so"
[ -e "$built/mediapipe/models/hand_landmarker_2.task" ] &&
    ln -s "$built/mediapipe/models/hand_landmarker_2.task" "$folder/mediapipe/models/"
printf 'backend = fiducial\n' > "$folder/mediapipe/models/face_landmarker_2.task"
cp "$program" "$folder/orvena_viza"
program="$folder/orvena_viza"

frames=${VIZA_BENCH_FRAMES:-240}

data="$XDG_DATA_HOME/Vexalo/orvena VIZA"
settings="$data/settings.ini"
"$services" --port 0 > "$work/stub.out" 2>&1 &
stub_pid=$!
for _ in $(seq 50); do grep -q '^port ' "$work/stub.out" 2>/dev/null && break; sleep 0.1; done
port=$(sed -n 's/^port //p' "$work/stub.out")
[ -n "$port" ] || fail "the services stand-in does not listen"
mkdir -p "$XDG_CONFIG_HOME/Vexalo" "$work/bin"
cat > "$XDG_CONFIG_HOME/Vexalo/orvena VIZA.ini" <<INI
[services]
signIn=http://127.0.0.1:$port
accountApi=http://127.0.0.1:$port
version=http://127.0.0.1:$port

[mainWindow]
x=0
y=0
width=1920
height=1080
tipsInvisible=true
INI
cat > "$work/bin/xdg-open" <<SH
#!/bin/sh
curl -s -L -o /dev/null --max-time 20 "\$1" &
SH
chmod +x "$work/bin/xdg-open"
export PATH="$work/bin:$PATH"

# The sign-in window's button: the rows in the theme colour down the window's middle.
click_sign_in() {
    for _ in $(seq 100); do
        if import -window "$1" "$work/signin.png" 2>/dev/null; then
            height=$(identify -format %h "$work/signin.png" 2>/dev/null)
            y=$(convert "$work/signin.png" -crop "1x${height}+230+0" +repage txt:- 2>/dev/null |
                awk -F'[,:]' '/#7F38FF/ { if (first == "") first = $2; last = $2 }
                              END { if (first != "" && last - first >= 40) print int((first + last) / 2) }')
            [ -n "$y" ] && { xdotool mousemove --window "$1" 230 "$y" click 1; return 0; }
        fi
        sleep 0.1
    done
    return 1
}
# Waits for a line of the report in the output, then ends the program.
await() { # pattern, seconds
    ended=
    for _ in $(seq $(($2 * 10))); do
        grep -aq "$1" "$work/out" 2>/dev/null && break
        kill -0 "$pid" 2>/dev/null || { ended=1; break; }
        sleep 0.1
    done
    kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; rc=$?; pid=
    grep -aq "$1" "$work/out" || fail "no \"$1\" in the output (${ended:+ended by itself, }exit $rc)"
}
# The stage's background, kept by the main window's own settings.
set_background() { # image or color
    config="$XDG_CONFIG_HOME/Vexalo/orvena VIZA.ini"
    sed -i '/^backgroundState=/d' "$config"
    sed -i "/^\[mainWindow\]/a backgroundState=$1" "$config"
}
set_general() { # key, value
    sed -i "/^$1=/d" "$settings"
    if grep -q '^\[General\]' "$settings"; then sed -i "/^\[General\]/a $1=$2" "$settings"
    else sed -i "1i [General]\n$1=$2\n" "$settings"; fi
}

# The first start asks to sign in; the token it stores lets every later start sign in silently.
"$program" > "$work/out" 2>&1 &
pid=$!
signin=
for _ in $(seq 300); do
    signin=$(xdotool search --onlyvisible --name "^orvena (アカウント|Account)\$" 2>/dev/null | head -1)
    [ -n "$signin" ] && break
    sleep 0.1
done
[ -n "$signin" ] || fail "no sign-in window at the first start"
sleep 0.5
click_sign_in "$signin" || fail "no sign-in button"
for _ in $(seq 300); do xdotool search --onlyvisible --name "^[0-9]+ .*orvena VIZA" >/dev/null 2>&1 && break; sleep 0.1; done
sleep 2
kill "$pid"; wait "$pid"; pid=
model=$(awk '/^\[Model_/ { m = 1; next } /^\[/ { m = 0 } m && /^path=/ { sub(/^path=/, ""); print; exit }' "$settings")
[ -f "$model" ] || fail "no model in the restored scene"
set_general animationFps 60
# The restored model follows the synthetic turning head.
sed -i -e '/^cameraId=/d' -e '/^\[Model_0\]/a cameraId=synthetic:turn' "$settings"

# The effects the window starts with: those of the last closed scene in the settings.
correction='[{"id": "Colorize", "value": {"blendMode": "Colorize", "color": "#33ff8000"}},
             {"id": "Brightness", "value": {"brightness": 0.1, "contrast": 0.1}},
             {"id": "Saturation", "value": {"saturation": 1.2}}]'
echo '{"major": 2, "minor": 1, "type": "orvena VIZA Effect"}' > "$work/none.json"
cat > "$work/correction.json" <<JSON
{"major": 2, "minor": 1, "type": "orvena VIZA Effect", "background": {"colorCorrection": $correction},
 "model": {"colorCorrection": $correction}, "overall": {"colorCorrection": $correction}}
JSON
cat > "$work/layers.json" <<JSON
{"major": 2, "minor": 1, "type": "orvena VIZA Effect", "background": {"colorCorrection": $correction},
 "model": {"colorCorrection": $correction},
 "overall": {"colorCorrection": $correction, "shaderEffect": [
    {"id": "Posterize", "value": {}}, {"id": "Halftone", "value": {}}, {"id": "Dither", "value": {}},
    {"id": "Gradation", "value": {}}, {"id": "ColorGrading", "value": {}}]}}
JSON
# One layer alone on the whole picture.
alone() { # name, layer
    echo "{\"major\": 2, \"minor\": 1, \"type\": \"orvena VIZA Effect\", \"overall\": {\"shaderEffect\": [$2]}}" \
        > "$work/$1.json"
}
# The pass-through: a colorize at the least opacity, which draws its pass (one at none is skipped).
alone passthrough '{"id": "Colorize", "value": {"blendMode": "Colorize", "color": "#01ffffff"}}'
alone blur16 '{"id": "Blur", "value": {"radius": 16, "deviation": 8}}'
alone blur64 '{"id": "Blur", "value": {"radius": 64, "deviation": 32}}'
alone lensblur '{"id": "LensBlur", "value": {}}'
alone glow '{"id": "Glow", "value": {}}'
alone fisheye '{"id": "Fisheye", "value": {}}'
alone snow '{"id": "Snow", "value": {}}'
alone rain '{"id": "Rain", "value": {}}'
# Two systems of the user's particles at the editors' highest rate, life and size.
particle='{"amount": {"value": 100}, "life": {"value": 20000}, "size": {"value": 500}, "turbulance": {"value": 200}}'
alone particles "{\"id\": \"EditableParticle\", \"value\": {\"Particles\": [$particle, $particle]}}"
alone mirrorball '{"id": "MirrorBall", "value": {}}'
# 64 systems, in one layer on the whole picture and in a layer of each target.
systems() { # one system's values
    list=$1; i=1
    while [ $i -lt 64 ]; do list="$list, $1"; i=$((i + 1)); done
    echo "{\"id\": \"EditableParticle\", \"value\": {\"Particles\": [$list]}}"
}
hostile=$(systems '{"amount": {"value": 2000}, "life": {"value": 20000}, "size": {"value": 24}}')
alone hostile "$hostile"
highest=$(systems '{"amount": {"value": 100}, "life": {"value": 20000}, "size": {"value": 500},
                    "sizeVariation": {"value": 500}, "turbulance": {"value": 200}}')
echo "{\"major\": 2, \"minor\": 1, \"type\": \"orvena VIZA Effect\", \"background\": {\"shaderEffect\": [$highest]},
 \"model\": {\"shaderEffect\": [$highest]}, \"overall\": {\"shaderEffect\": [$highest]}}" > "$work/maxima3.json"
alone trio '{"id": "Negation", "value": {}}, {"id": "Blur", "value": {"radius": 16, "deviation": 8}},
            {"id": "Fisheye", "value": {}}'
catalogue=${VIZA_BENCH_CATALOGUE:-"passthrough blur16 blur64 lensblur glow fisheye snow rain particles mirrorball hostile
maxima3 trio"}
only=${VIZA_BENCH_ONLY:-}
set_effect() { "$effect_tool" "$settings" "$work/$1.json" || fail "the effects could not be stored"; }

# One round of each measurement; each adds its figures to the results.
results="$work/results"
startup() { # name, then the command
    name=$1; shift
    t0=$(date +%s%N)
    VIZA_REPORT_FRAMES=1 taskset -c "$cores" "$@" > "$work/out" 2>&1 &
    pid=$!
    # Ended once it has drawn on past its warm-up, not at its first frame: the software renderer
    # writes the programs it compiled to its disk cache on a thread of its own, which a program
    # ended at once leaves unwritten, and the next start would compile them again.
    await "frame-report frames=" 60
    at=$(sed -n "s/.*first-frame realtime_ns=//p" "$work/out" | head -1)
    echo "$name $(((at - t0) / 1000000))" >> "$results"
}
frame_time() { # name, then the command
    name=$1; shift
    hud="$work/hud.$name"
    rm -rf "$hud"; mkdir -p "$hud"
    # The user's particles fill the sky over their life (20 s at most): measured once it is full.
    case $name in frame_particles | frame_hostile | frame_maxima3) after=25000 ;; *) after=0 ;; esac
    GALLIUM_HUD_VISIBLE=false GALLIUM_HUD=ps-invocations GALLIUM_HUD_DUMP_DIR="$hud" VIZA_REPORT_AFTER_MS=$after \
        VIZA_REPORT_FRAMES=$frames taskset -c "$cores" "$@" > "$work/out" 2>&1 &
    pid=$!
    await "frame-report frames=" 300
    # Fragments per frame: the median of what the display dumped, each figure a frame's average.
    fragments=$(sort -n "$hud/ps_invocations" 2>/dev/null | awk '$1 > 0 { v[n++] = $1 } END { if (n) print v[int(n / 2)] }')
    [ -n "$fragments" ] && echo "${name}_fragments $fragments" >> "$results"
    line=$(grep -a "frame-report frames=" "$work/out" | head -1)
    echo "$name" "$(echo "$line" | field size)" >> "$work/sizes"
    echo "${name}_cpu $(echo "$line" | field cpu_ms)" >> "$results"
    echo "${name}_wall $(echo "$line" | field wall_ms)" >> "$results"
    echo "${name}_gui $(echo "$line" | field gui_ms_per_s)" >> "$results"
    echo "${name}_tracker $(echo "$line" | field tracker_ms_per_s)" >> "$results"
}
field() { sed -n "s/.*$1=\([0-9.x]*\).*/\1/p"; }

: > "$results"
for round in $(seq "$rounds"); do
    set_general obsPluginEnabled false
    for layer in $catalogue; do
        [ "$only" = window ] || [ "$only" = startup ] && break
        set_effect "$layer"
        frame_time "frame_$layer" "$program"
    done
    set_effect none
    if [ "$only" = catalogue ]; then
        frame_time frame_program "$program"
        echo "round $round done" >&2
        continue
    fi
    startup startup_program "$program"
    startup startup_scene "$scene" --size 1920x1080 "$model"
    if [ "$only" = startup ]; then
        echo "round $round done" >&2
        continue
    fi
    frame_time frame_program "$program"
    # What a person gets at the frame rate the program starts with.
    set_general animationFps 30
    frame_time frame_default "$program"
    set_general animationFps 60
    set_general obsPluginEnabled true
    frame_time frame_link "$program"
    set_general obsPluginEnabled false
    frame_time frame_scene "$scene" --size 1920x1080 "$model"
    set_background color
    frame_time frame_color "$program"
    set_background image
    set_effect correction
    frame_time frame_correction "$program"
    set_effect layers
    frame_time frame_layers "$program"
    set_effect none
    echo "round $round done" >&2
done

# The windows' sizes: the main window's holds its title bar above the 1920 x 1080 stage.
[ -f "$work/sizes" ] && sort -u "$work/sizes" | sed 's/^/window size: /'
python3 - "$work/results" "$(dirname "$0")/../support" <<'PY'
import statistics, sys
sys.path.insert(0, sys.argv[2])
from goals import goal  # noqa: E402
values = {}
for line in open(sys.argv[1]):
    name, _, value = line.partition(" ")
    if value.strip():
        values.setdefault(name, []).append(float(value))
def show(name, unit):
    v = values.get(name, [])
    if not v:
        return float("nan"), f"{name}: no figures"
    m = statistics.median(v)
    return m, f"{m:.2f} {unit} ({min(v):.2f}-{max(v):.2f}, {len(v)} rounds)"
pc, tpc = show("frame_program_cpu", "ms CPU")
def fragments(name):
    v = values.get(f"frame_{name}_fragments", [])
    return statistics.median(v) / 1e6 if v else float("nan")
if "frame_program_cpu" in values:
    print(f"frame at 1920x1080 without effects: {tpc}, {fragments('program'):.2f} M fragments")
# The catalogue, where it ran (VIZA_BENCH_ONLY=window leaves it out).
if "frame_passthrough_cpu" in values:
    pt, tpt = show("frame_passthrough_cpu", "ms CPU")
    print(f"  one pass-through layer on the whole picture: {tpt}: {pt - pc:.2f} ms CPU for the layer")
    costs = {}
    for name, what in (("blur16", "blur at radius 16"), ("blur64", "blur at radius 64"), ("lensblur", "lens blur"),
                       ("glow", "glow"), ("fisheye", "fisheye")):
        c, t = show(f"frame_{name}_cpu", "ms CPU")
        costs[name] = c - pc
        print(f"  {what} alone: {t}: {c - pc:.2f} ms CPU for the layer, {(c - pc) / max(pt - pc, 0.01):.1f}x the pass-through; "
              f"{fragments(name) - fragments('program'):.2f} M fragments for the layer, "
              f"{fragments('passthrough') - fragments('program'):.2f} M for the pass-through")
    b16, b64 = costs["blur16"] - (pt - pc), costs["blur64"] - (pt - pc)
    print(f"  blur beyond a pass-through: {b16:.2f} ms at radius 16, {b64:.2f} ms at radius 64: {b64 / max(b16, 0.01):.2f}x "
          f"for 129 / 33 = 3.91x the taps " + goal(b64 / max(b16, 0.01), 129 / 33, limit_text="3.91x: linear in the radius"))
    worst = max(("lensblur", "glow", "fisheye"), key=lambda n: costs[n])
    print(f"  costliest of the others: {worst} {costs[worst]:.2f} ms CPU "
          + goal(costs[worst], costs["blur64"], limit_text=f"the blur at radius 64, {costs['blur64']:.2f} ms"))
    if "frame_trio_cpu" in values:
        c, t = show("frame_trio_cpu", "ms CPU")
        print(f"  negation, blur at radius 16 and fisheye together: {t}: {c / pc:.2f}x the frame without {goal(c / pc, 2, 'x')}; "
              f"{fragments('trio'):.2f} M fragments, {fragments('trio') / fragments('program'):.2f}x")
    for name, what in (("snow", "snow"), ("rain", "rain"), ("particles", "two particle systems at the editors' highest"),
                       ("mirrorball", "mirror ball"),
                       ("hostile", "64 particle systems of 2000 a second for 20 s at 24 px, lowered by the budget"),
                       ("maxima3", "64 particle systems at the editors' highest in each target, lowered by the budget")):
        # A catalogue of a few (VIZA_BENCH_CATALOGUE) leaves the others out.
        if f"frame_{name}_cpu" not in values:
            continue
        c, t = show(f"frame_{name}_cpu", "ms CPU")
        print(f"  {what} alone: {t}: {c - pc:.2f} ms CPU for the layer "
              + goal(c - pc, costs["blur64"], limit_text=f"the blur at radius 64, {costs['blur64']:.2f} ms"))
if "startup_program" not in values:
    sys.exit(0)
sp, tsp = show("startup_program", "ms")
ss, tss = show("startup_scene", "ms")
pc, tpc = show("frame_program_cpu", "ms CPU")
lc, tlc = show("frame_link_cpu", "ms CPU")
sc, tsc = show("frame_scene_cpu", "ms CPU")
pw, tpw = show("frame_program_wall", "ms")
sw, tsw = show("frame_scene_wall", "ms")
gu, tgu = show("frame_program_gui", "ms/s")
tr, ttr = show("frame_program_tracker", "ms/s")
both = [g + t for g, t in zip(values.get("frame_program_gui", []), values.get("frame_program_tracker", []))]
bm = statistics.median(both) if both else float("nan")
tboth = f"{bm:.2f} ms/s ({min(both):.2f}-{max(both):.2f})" if both else "no figures"
print(f"start-up to the first frame: main window {tsp}, viza-scene {tss}: {sp / ss:.2f}x {goal(sp / ss, 2, 'x')}")
if "frame_program_cpu" not in values:
    sys.exit(0)
print(f"frame at 1920x1080, CPU per frame: main window {tpc}, viza-scene {tsc}: {pc / sc:.2f}x {goal(pc / sc, 1.1, 'x')}")
print(f"  fragments per frame: main window {fragments('program'):.2f} M, viza-scene {fragments('scene'):.2f} M: "
      f"{fragments('program') / fragments('scene'):.2f}x {goal(fragments('program') / fragments('scene'), 1.15, 'x')}")
print(f"  with the streaming link on and no reader: {tlc}: {lc / pc:.2f}x the frame without (no grab)")
if "frame_color_cpu" in values:
    cc, tcc = show("frame_color_cpu", "ms CPU")
    ratios = [c / s for c, s in zip(values["frame_color_cpu"], values.get("frame_scene_cpu", []))]
    spread = f" ({min(ratios):.2f}-{max(ratios):.2f} by round)" if ratios else ""
    print(f"  with a colour behind the model (viza-scene's pixels, no background picture): {tcc}: "
          f"{cc / sc:.2f}x{spread} viza-scene, the picture {pc - cc:.2f} ms CPU")
print(f"main window's GUI thread {tgu}, face tracker {ttr}, together {tboth} {goal(bm, 30, ' ms/s')}")
# The GUI thread's share grows with the frame rate, which the bench lets run up to 60 a second.
print(f"  at {1000 / pw:.1f} frames a second: the GUI thread {gu * pw / 1000:.2f} ms a frame")
print(f"frame at 1920x1080, wall time per frame: main window {tpw}, viza-scene {tsw}")
if "frame_default_wall" in values:
    dw, tdw = show("frame_default_wall", "ms")
    # The frame timer's rate, within 1 %: a frame a second fewer is a frame dropped every second.
    print(f"  at the default 30 frames a second: {tdw}, {1000 / dw:.1f} frames a second "
          + goal(1000 / dw, 29.7, " frames a second", at_least=True))
    dg, tdg = show("frame_default_gui", "ms/s")
    dt, tdt = show("frame_default_tracker", "ms/s")
    print(f"    the GUI thread {tdg}, the face tracker {tdt}, together {dg + dt:.2f} ms/s {goal(dg + dt, 30, ' ms/s')}")
print(f"  no effect: {pc / sc:.2f}x the scene renderer alone {goal(pc / sc, 1.1, 'x')}")
cc, tcc = show("frame_correction_cpu", "ms CPU")
yc, tyc = show("frame_layers_cpu", "ms CPU")
print(f"  colour correction in the three targets: {tcc}: {cc / sc:.2f}x the renderer alone {goal(cc / sc, 2, 'x')}; "
      f"{fragments('correction'):.2f} M fragments, {fragments('correction') / fragments('scene'):.2f}x")
# A full-window pass shades the window's pixels once; a layer is measured in such passes.
full_window = 1920 * 1110 / 1e6
per_layer = (fragments('layers') - fragments('correction')) / 5
print(f"  five shader layers above it: {tyc}: {(yc - cc) / 5:.2f} ms CPU per layer; {per_layer:.2f} M fragments per layer, "
      f"{per_layer / full_window:.2f} full-window passes {goal(per_layer / full_window, 1.5)}")
PY
