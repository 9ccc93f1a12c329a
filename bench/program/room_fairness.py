"""What other members of a room cost the program: the program in a room of its own making, its room
window open, with two quiet peers that stream frames as a program does; its frame rate over a
stretch of the quiet room, then while a further peer joins and leaves about twice a second, then
while a participant floods the room (events as fast as it can send them, a property of 900 KB
sent again and again, the program's model asked for again and again), each printed beside the
quiet room's.

usage: build/bench/program/room_fairness [seconds]   (default 20 a stretch; VIZA_KEEP_WORK=1
       keeps the work; VIZA_FAIRNESS_NO_LIMITS=1 runs the room server without its sender limits,
       as a server that relays everything would; VIZA_FAIRNESS_PERF=1 records each stretch with
       perf into perf-<stretch>.data of the work folder)
"""
import os
import re
import subprocess
import sys
import time
from pathlib import Path

sys.dont_write_bytecode = True
sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tests" / "program"))
import harness  # noqa: E402
import layout_check  # noqa: E402
from scenario_collaboration import JOIN, ROOM, clipboard, click, texts  # noqa: E402

SECONDS = float(os.environ.get("VIZA_FAIRNESS_SECONDS", "20"))
NO_LIMITS = os.environ.get("VIZA_FAIRNESS_NO_LIMITS") == "1"
PERF = os.environ.get("VIZA_FAIRNESS_PERF") == "1"


def peer(h, name: str, server: str, *steps: str, kit: bool = False, stdin=None):
    command = [h.tool("viza-room-peer"), "--server", server, "--name", name, "--region", "jp"]
    if kit:
        command.append("--kit")
    return h.spawn(f"peer-{name}", command + list(steps), output=h.path(f"peer-{name}.out"),
                   stdin=stdin if stdin is not None else subprocess.DEVNULL)


def said(h, name: str, text: str) -> bool:
    out = h.path(f"peer-{name}.out")
    return out.exists() and text in out.read_text(errors="replace")


def rate(h, hooks: str, seconds: float) -> float:
    began, ran = time.monotonic(), layout_check.frames_run(hooks)
    h.pause(seconds)
    return (layout_check.frames_run(hooks) - ran) / (time.monotonic() - began)


def cpu_seconds(pid: int) -> float:
    fields = Path(f"/proc/{pid}/stat").read_text().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def scenario(h: harness.Harness):
    arguments = [h.tool("viza-roomd"), "--port", "0"] + (["--no-limits"] if NO_LIMITS else [])
    port = h.spawn_listening("roomd", arguments, "the room server does not listen")
    server = f"127.0.0.1:{port}"
    h.stored("nameServer", server, group="rooms")
    model = h.demo_character()
    h.setting("path", str(model / "Nori.model3.json"), group="Model_0")
    h.setting("cameraId", "synthetic:turn", group="Model_0")
    # As fast as the machine draws: the frame rate is then what the program's work leaves.
    h.setting("animationFps", "200")
    h.without_tips()
    layout_check.hooks(h)
    hooks = os.environ["VIZA_TEST_HOOKS"]
    h.start_signed_in()
    h.move(h.main, 0, 0)

    with h.step("a room is created with the room window open"):
        def opened():
            if h.windows(JOIN):
                return True
            h.activate(h.main)
            click(h, h.main, "collaborationButton", h.MAIN_TITLE)
            return h.within(lambda: bool(h.windows(JOIN)), 5)
        h.wait_for(opened, "the collaboration button opens no join window", 40, 0.5)
        join = h.window(JOIN)
        h.wait_drawn(join, "the join window")
        h.activate(join)
        click(h, join, "userNameField", JOIN)
        h.key("ctrl+a")
        h.type("Alice")

        def created():
            if h.windows(ROOM):
                return True
            if texts(JOIN, "joinButton"):
                click(h, join, "joinButton", JOIN)
            return h.within(lambda: bool(h.windows(ROOM)), 15)
        h.wait_for(created, "no room window after the create button", 60, 0.5)
        room = h.window(ROOM)
        h.wait_drawn(room, "the room window")
        h.move(room, 1000, 0)

        def copied():
            if re.fullmatch(r"[0-9A-Za-z]{12}", clipboard()):
                return True
            h.activate(room)
            click(h, room, "copyButton", ROOM)
            return h.within(lambda: re.fullmatch(r"[0-9A-Za-z]{12}", clipboard()) is not None, 3)
        h.wait_for(copied, "the copy button gives no room id", 30, 0.3)
        room_id = clipboard()

    with h.step("two quiet peers stream frames"):
        for name in ("Bob", "Carol"):
            peer(h, name, server, "connect", f"join {room_id}", "repeat 1000000 33 frame")
            h.wait_for(lambda: name in texts(ROOM, "nameText"), f"the room window shows no row for {name}", 40, 0.3)
        h.pause(3)

    pid = h.program.pid
    figures = []

    def stretch(label: str):
        recorder = None
        if PERF:
            data = h.path(f"perf-{label.replace(' ', '-')}.data")
            recorder = subprocess.Popen(["perf", "record", "-F", "499", "-g", "-p", str(pid), "-o", str(data)],
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        cpu = cpu_seconds(pid)
        began = time.monotonic()
        fps = rate(h, hooks, SECONDS)
        if recorder:
            recorder.send_signal(2)
            recorder.wait(30)
        share = (cpu_seconds(pid) - cpu) / (time.monotonic() - began)
        figures.append((label, fps, share))
        print(f"{label:>24}: {fps:5.1f} frames a second, the program at {100 * share:3.0f} % of a core", flush=True)

    with h.step("the quiet room"):
        stretch("quiet room")

    with h.step("a peer joins and leaves twice a second"):
        churner = peer(h, "Dan", server, "connect", "repeat 100000 0 join " + room_id + ";sleep 250;leave;sleep 250")
        h.wait_for(lambda: said(h, "Dan", '"roomJoined"'), "the churning peer does not join", 40, 0.3)
        stretch("joins and leaves")
        h.end(churner)
        joins = h.path("peer-Dan.out").read_text(errors="replace").count('"signal":"roomJoined"')
        print(f"{'':>24}  ({joins} joins)", flush=True)
        h.pause(3)

    with h.step("a participant floods the room"):
        # About 4,000 frames and 400 model requests a second, as the measured floods were.
        flooders = [peer(h, "Eve", server, "connect", f"join {room_id}", "repeat 1000000 1 " + ";".join(["frame"] * 4)),
                    peer(h, "Fay", server, "connect", f"join {room_id}", "repeat 1000000 110 property 900000",
                         kit=True),
                    peer(h, "Gus", server, "connect", f"join {room_id}",
                         "repeat 1000000 10 " + ";".join(["request-model 1"] * 4))]
        for name in ("Eve", "Fay", "Gus"):
            h.wait_for(lambda: said(h, name, "kit.joined") or said(h, name, '"roomJoined"'),
                       f"the flooding peer {name} does not join", 40, 0.3)
        stretch("a flooding room")
        for process in flooders:
            h.end(process)

    quiet = figures[0][1]
    for label, fps, _ in figures[1:]:
        print(f"{label}: {fps:.1f} frames a second against the quiet room's {quiet:.1f}"
              f" ({100 * (fps - quiet) / quiet:+.0f} %)", flush=True)
    h.expect(h.stop() == 0, "the program did not end with 0")


harness.run(scenario, budget=900.0)
