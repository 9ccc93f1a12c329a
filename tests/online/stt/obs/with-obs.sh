#!/bin/sh
# Runs a test program beside the real streaming program: OBS on a virtual X server with the
# software renderer, its WebSocket server on port 4455 with a password, and a scene collection
# holding the text source "AI 字幕". Everything runs in a network namespace of its own that has
# only the loopback device, so the program's own look-ups of outside services go nowhere. The
# test program gets a session of its own (isolated-session.sh) and finds the server through
# VIZA_OBS_URL and VIZA_OBS_PASSWORD; OBS's log is VIZA_OBS_LOG.
set -u
if [ -z "${VIZA_OBS_NETNS:-}" ]; then
    exec env VIZA_OBS_NETNS=1 unshare --net "$0" "$@"
fi
ip link set lo up || exit 1
here=$(cd "$(dirname "$0")" && pwd)
root=$(mktemp -d "${TMPDIR:-/tmp}/viza-obs.XXXXXX") || exit 1
xvfb=
obs=
cleanup() {
    [ -n "$obs" ] && kill "$obs" 2>/dev/null && wait "$obs" 2>/dev/null
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
    rm -rf "$root"
}
trap cleanup EXIT INT TERM

password=$(head -c 18 /dev/urandom | base64 | tr -d '/+=')
config="$root/home/.config/obs-studio"
mkdir -p "$config/basic/profiles/Viza" "$config/basic/scenes"
cat >"$config/global.ini" <<INI
[General]
FirstRun=true
EnableAutoUpdates=false
[Basic]
Profile=Viza
ProfileDir=Viza
SceneCollection=Viza
SceneCollectionFile=Viza
[OBSWebSocket]
FirstLoad=false
ServerEnabled=true
ServerPort=4455
AlertsEnabled=false
AuthRequired=true
ServerPassword=$password
INI
cat >"$config/basic/profiles/Viza/basic.ini" <<INI
[General]
Name=Viza
[Video]
BaseCX=320
BaseCY=180
OutputCX=320
OutputCY=180
FPSType=1
FPSInt=10
INI
cat >"$config/basic/scenes/Viza.json" <<JSON
{"name": "Viza", "current_scene": "Scene", "current_program_scene": "Scene",
 "scene_order": [{"name": "Scene"}],
 "sources": [
  {"id": "scene", "versioned_id": "scene", "name": "Scene",
   "settings": {"id_counter": 1, "items": [{"name": "AI 字幕", "id": 1, "visible": true}]}},
  {"id": "text_ft2_source_v2", "versioned_id": "text_ft2_source_v2", "name": "AI 字幕", "settings": {"text": ""}}
 ]}
JSON

exec 3>"$root/display"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp >"$root/xvfb.log" 2>&1 &
xvfb=$!
tries=0
until [ -s "$root/display" ]; do
    tries=$((tries + 1))
    [ "$tries" -gt 300 ] && { echo "Xvfb did not start" >&2; exit 1; }
    sleep 0.1
done
display=":$(cat "$root/display")"

(cd "$root" && HOME="$root/home" XDG_CONFIG_HOME="$config/.." DISPLAY="$display" LIBGL_ALWAYS_SOFTWARE=1 \
    QT_QPA_PLATFORM=xcb exec obs --multi --disable-updater --disable-shutdown-check) >"$root/obs.log" 2>&1 </dev/null &
obs=$!
tries=0
until ss -ltn | grep -q ':4455 '; do
    tries=$((tries + 1))
    if [ "$tries" -gt 1200 ] || ! kill -0 "$obs" 2>/dev/null; then
        echo "OBS did not open its WebSocket server" >&2
        tail -40 "$root/obs.log" >&2
        exit 1
    fi
    sleep 0.1
done

# The test program needs no display of its own.
QT_QPA_PLATFORM=offscreen VIZA_OBS_URL=ws://127.0.0.1:4455 VIZA_OBS_PASSWORD=$password VIZA_OBS_LOG="$root/obs.log" \
    "$here/../../isolated-session.sh" "$@"
rc=$?
cleanup
trap - EXIT INT TERM
exit "$rc"
