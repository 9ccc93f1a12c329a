#!/bin/sh
# The program as a person uses it, under a virtual X server with a HOME, XDG folders and a
# session bus of its own (isolated-session.sh), against the services stand-in on loopback:
#   program_test.sh <orvena_viza> <viza-services> <viza-scene>
# Pictures come from the X server by window id, never from the program itself.
set -u
program=$1 services=$2 scene=$3
work=$(mktemp -d "${TMPDIR:-/tmp}/viza-program.XXXXXX") || exit 1
stub_pid= program_pid=
cleanup() {
    [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null
    [ -n "$stub_pid" ] && kill "$stub_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; [ -f "$log" ] && tail -40 "$log"; exit 1; }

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
cat > "$work/bin/xdg-open" <<'SH'
#!/bin/sh
curl -s -L -o /dev/null --max-time 20 "$1" &
SH
chmod +x "$work/bin/xdg-open"
export PATH="$work/bin:$PATH"

mkdir -p "$data"

window_named() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1; }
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

# First start: the sign-in window (the splash before it closes as soon as the account reports
# that nobody is signed in); a click signs in and the main window opens.
start
signin=$(wait_window "orvena アカウント") || fail "no sign-in window"
xdotool mousemove --window "$signin" 230 218 click 1
main=
for _ in $(seq 200); do
    main=$(xdotool search --onlyvisible --name "^orvena VIZA\$" 2>/dev/null | while read -r w; do
        [ "$(xdotool getwindowgeometry "$w" | sed -n 's/.*Geometry: //p')" != "510x300" ] && echo "$w"
    done | head -1)
    [ -n "$main" ] && break
    sleep 0.1
done
[ -n "$main" ] || fail "no main window after signing in"
[ "$(grep -c "SceneRenderer::draw failed" "$log")" -lt 5 ] || fail "the scene is not drawn"

head -1 "$log" | grep -q -- "--- .*\"orvena VIZA\" .*---" || fail "the log does not begin with the program's line"
grep -q 'Version: "2.7.2"' "$log" || fail "the log does not name the version"

# A second instance leaves at once with 4 and touches nothing of the first.
before=$(cat "$data/running.lock")
"$program" > "$work/second.out" 2>&1
[ $? -eq 4 ] || fail "a second instance did not exit with 4"
[ "$(cat "$data/running.lock")" = "$before" ] || fail "the second instance changed running.lock"

stop || fail "the program did not end with 0 on SIGTERM"
[ ! -e "$data/running.lock" ] || fail "running.lock stays after a normal end"

# Restart: signed in silently, the main window opens without the sign-in window.
start
wait_window "orvena VIZA" >/dev/null || fail "no window at the restart"
for _ in $(seq 100); do grep -q "Tokens acquired\|signedIn\|New Scene" "$log" 2>/dev/null && break; sleep 0.1; done
[ -z "$(window_named "orvena アカウント")" ] || fail "the restart asked to sign in again"

# A kill -9 leaves running.lock, and the next start warns of the crash.
kill -9 "$program_pid"; wait "$program_pid" 2>/dev/null; program_pid=
[ -e "$data/running.lock" ] || fail "running.lock did not survive the kill"
start
for _ in $(seq 100); do grep -q "crash detected" "$log" 2>/dev/null && break; sleep 0.1; done
grep -q "Previous session did not shut down cleanly (crash detected)" "$log" || fail "no crash warning"
grep -q "  Previous session: started=" "$log" || fail "no previous-session line"
grep -q "Crash log" "$log" || fail "no crash-log line"
stop || fail "the restarted program did not end with 0"

echo "program test passed"
