"""What other members of a room cost the program: the program in a room of its own making, its room
window open, with two quiet peers that stream frames as a program does; its frame rate and CPU
over stretches of the quiet room, of a further peer joining and leaving about twice a second,
and of participants flooding the room (frames as fast as they go, a property of 900 KB sent
again and again, the program's model asked for again and again), in turn, each kind's mean
printed beside the quiet room's, and the CPU each join with its leave costs.

usage: build/bench/program/room_fairness [seconds]   (default 20 a stretch, in turn three times:
       VIZA_FAIRNESS_ROUNDS; VIZA_KEEP_WORK=1
       keeps the work; VIZA_FAIRNESS_NO_LIMITS=1 runs the room server without its sender limits,
       as a server that relays everything would; VIZA_FAIRNESS_PERF=1 records each stretch with
       perf into perf-<stretch>-<round>.data of the work folder; VIZA_FAIRNESS_ROOM_HIDDEN=1 hides the
       room window throughout, which tells its drawing from the work behind it)
"""
import json
import os
import subprocess
import sys
import time
import urllib.request
from collections import defaultdict
from pathlib import Path

sys.dont_write_bytecode = True
sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tests" / "program"))
import harness  # noqa: E402
import layout_check  # noqa: E402
from room_steps import (ROOM, copied_room_id, create_room, open_join_window, peer_said,  # noqa: E402
                        start_room_server, texts)

SECONDS = float(os.environ.get("VIZA_FAIRNESS_SECONDS", "20"))
NO_LIMITS = os.environ.get("VIZA_FAIRNESS_NO_LIMITS") == "1"
PERF = os.environ.get("VIZA_FAIRNESS_PERF") == "1"
ROUNDS = int(os.environ.get("VIZA_FAIRNESS_ROUNDS", "3"))
ROOM_HIDDEN = os.environ.get("VIZA_FAIRNESS_ROOM_HIDDEN") == "1"


def peer(h, name: str, server: str, *steps: str, kit: bool = False, stdin=None):
    command = [h.tool("viza-room-peer"), "--server", server, "--name", name, "--region", "jp"]
    if kit:
        command.append("--kit")
    return h.spawn(f"peer-{name}", command + list(steps), output=h.path(f"peer-{name}.out"),
                   stdin=stdin if stdin is not None else subprocess.DEVNULL)


def rate(h, hooks: str, seconds: float) -> float:
    began, ran = time.monotonic(), layout_check.frames_run(hooks)
    h.pause(seconds)
    return (layout_check.frames_run(hooks) - ran) / (time.monotonic() - began)


def switch(port: int, name: str, value: str) -> None:
    with urllib.request.urlopen(f"http://127.0.0.1:{port}/_rooms/set?{name}={value}", timeout=10) as answer:
        answer.read()


def sent_by_members(h, since: int, seconds: float):
    """What each member had relayed, from the room server's lines after the first SINCE: per
    actor, events and property changes a second, their bytes a second and the largest."""
    figures = defaultdict(lambda: [0, 0, 0])
    for line in h.path("roomd.out").read_text(errors="replace").splitlines()[since:]:
        try:
            record = json.loads(line)
        except ValueError:
            continue
        if record.get("event") in ("raise", "properties"):
            entry = figures[record["actor"]]
            entry[0] += 1
            entry[1] += record.get("bytes", 0)
            entry[2] = max(entry[2], record.get("bytes", 0))
    return {actor: (n / seconds, size / seconds, largest) for actor, (n, size, largest) in figures.items()}


def cpu_seconds(pid: int) -> float:
    fields = Path(f"/proc/{pid}/stat").read_text().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def scenario(h: harness.Harness):
    port = start_room_server(h, *(["--no-limits"] if NO_LIMITS else []))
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
        room = create_room(h, open_join_window(h), "Alice")
        h.move(room, 1000, 0)
        room_id = copied_room_id(h, room)

    with h.step("two quiet peers stream frames"):
        for name in ("Bob", "Carol"):
            peer(h, name, server, "connect", f"join {room_id}", "repeat 1000000 33 frame")
            h.wait_for(lambda: name in texts(ROOM, "nameText"), f"the room window shows no row for {name}", 40, 0.3)
        h.pause(3)
        if ROOM_HIDDEN:
            h.unmap(room)

    pid = h.program.pid
    figures = defaultdict(list)

    def stretch(label: str):
        recorder = None
        if PERF:
            data = h.path(f"perf-{label.replace(' ', '-')}-{len(figures[label])}.data")
            recorder = subprocess.Popen(["perf", "record", "-F", "499", "-g", "-p", str(pid), "-o", str(data)],
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        cpu = cpu_seconds(pid)
        began = time.monotonic()
        fps = rate(h, hooks, SECONDS)
        if recorder:
            recorder.send_signal(2)
            recorder.wait(30)
        took = time.monotonic() - began
        share = (cpu_seconds(pid) - cpu) / took
        figures[label].append((fps, share, took))
        print(f"{label:>24}: {fps:5.1f} frames a second, the program at {100 * share:3.0f} % of a core", flush=True)

    def quiet(round: int):
        with h.step(f"the quiet room ({round})"):
            if round > 0:
                stretch("quiet room")
                return
            # What a program and the quiet peers send, which the server's bounds are set above.
            switch(port, "logEvents", "1")
            since = len(h.path("roomd.out").read_text(errors="replace").splitlines())
            stretch("quiet room")
            switch(port, "logEvents", "0")
            for actor, (count, size, largest) in sorted(sent_by_members(h, since, SECONDS).items()):
                who = "the program" if actor == 1 else f"peer {actor}"
                print(f"{'':>24}  {who} sent {count:5.1f} events a second, {size / 1024:6.1f} KB a second,"
                      f" the largest {largest} bytes", flush=True)

    joins = []

    def churn(round: int):
        with h.step(f"a peer joins and leaves twice a second ({round})"):
            name = f"Dan{round}"
            churner = peer(h, name, server, "connect", f"repeat 100000 0 join {room_id};sleep 250;leave;sleep 250")
            h.wait_for(lambda: peer_said(h, name, '"roomJoined"'), "the churning peer does not join", 40, 0.3)
            before = h.path(f"peer-{name}.out").read_text(errors="replace").count('"signal":"roomJoined"')
            stretch("joins and leaves")
            joins.append(h.path(f"peer-{name}.out").read_text(errors="replace").count('"signal":"roomJoined"') - before)
            h.end(churner)
            h.pause(2)

    def flood(round: int):
        with h.step(f"participants flood the room ({round})"):
            # About 4,000 frames and 400 model requests a second and a property of 900 KB nine
            # times a second, as the measured floods were.
            names = [f"Eve{round}", f"Fay{round}", f"Gus{round}"]
            flooders = [peer(h, names[0], server, "connect", f"join {room_id}",
                             "repeat 1000000 1 " + ";".join(["frame"] * 4)),
                        peer(h, names[1], server, "connect", f"join {room_id}", "repeat 1000000 110 property 900000",
                             kit=True),
                        peer(h, names[2], server, "connect", f"join {room_id}",
                             "repeat 1000000 10 " + ";".join(["request-model 1"] * 4))]
            for name in names:
                h.wait_for(lambda: peer_said(h, name, "kit.joined") or peer_said(h, name, '"roomJoined"'),
                           f"the flooding peer {name} does not join", 40, 0.3)
            stretch("a flooding room")
            for process in flooders:
                h.end(process)
            h.pause(2)

    # Quiet and busy stretches in turn, so that a change in the machine's load meanwhile falls
    # on both.
    for round in range(ROUNDS):
        quiet(round)
        churn(round)
        quiet(round + 1)
        flood(round)

    def mean(label: str, at: int) -> float:
        return sum(entry[at] for entry in figures[label]) / len(figures[label])

    calm, calm_cpu = mean("quiet room", 0), mean("quiet room", 1)
    print(f"quiet room: {calm:.1f} frames a second, the program at {100 * calm_cpu:.0f} % of a core"
          f" ({len(figures['quiet room'])} stretches of {SECONDS:g} s)", flush=True)
    for label in ("joins and leaves", "a flooding room"):
        fps, cpu = mean(label, 0), mean(label, 1)
        print(f"{label}: {fps:.1f} frames a second ({100 * (fps - calm) / calm:+.0f} %), the program at"
              f" {100 * cpu:.0f} % of a core ({100 * (cpu - calm_cpu):+.0f} points)", flush=True)
    seconds = sum(entry[2] for entry in figures["joins and leaves"])
    extra = (mean("joins and leaves", 1) - calm_cpu) * seconds
    print(f"each join with its leave: {1000 * extra / max(1, sum(joins)):.0f} ms of the program's CPU"
          f" ({sum(joins)} joins)", flush=True)
    h.expect(h.stop() == 0, "the program did not end with 0")


harness.run(scenario, budget=3600.0)
