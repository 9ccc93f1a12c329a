"""What scene switches keep: two scenes, each with a model of its own, switched by their shortcuts
(F6, then F5) again and again, with the program's resident memory (RSS) after each pair printed
beside the figure at the start.

The program starts on the left scene's model, and both models are alike: a scene switched away
gives back its model, so the switches hold little more than the start did. The run ends with a
line saying whether the last pairs stayed within the margin of the start (VIZA_SOAK_MARGIN_MB,
default 64 MB) and exits 1 when they did not.

usage: build/bench/program/scene_soak [pairs]   (default 24; VIZA_KEEP_WORK=1 keeps the work)
"""
import os
import sys
import time
from pathlib import Path

sys.dont_write_bytecode = True
sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tests" / "program"))
import harness  # noqa: E402
import scene_switches  # noqa: E402
from resident import settled_rss  # noqa: E402

PAIRS = int(os.environ.get("VIZA_SOAK_PAIRS", "24"))
MARGIN_MB = float(os.environ.get("VIZA_SOAK_MARGIN_MB", "64"))


def scenario(h: harness.Harness):
    switches = scene_switches.prepare(h)
    h.start_signed_in()
    pid = h.program.pid
    start = settled_rss(h, pid, 4.0)
    print(f"RSS at the start: {start:.0f} MB", flush=True)
    figures = []
    for pair in range(1, PAIRS + 1):
        with h.step(f"pair {pair}"):
            began = time.monotonic()
            switches.pair(pair)
            figures.append(settled_rss(h, pid, 4.0))
            print(f"pair {pair:2}: RSS {figures[-1]:7.0f} MB  ({figures[-1] - start:+6.0f} MB against the start;"
                  f" {time.monotonic() - began:.0f} s)", flush=True)
    growth = scene_switches.settled_level(figures[-3:]) - start
    within = growth <= MARGIN_MB
    print(f"scene soak: {PAIRS} pairs; the last pairs hold {growth:+.0f} MB against the start, the middle pair"
          f" {scene_switches.settled_level(figures) - start:+.0f} MB, the highest {max(figures) - start:+.0f} MB"
          f" ({'within' if within else 'beyond'} the margin of {MARGIN_MB:g} MB)", flush=True)
    h.expect(h.stop() == 0, "the program did not end with 0 after the scene switches")
    h.expect(within, f"the scene switches kept {growth:.0f} MB over {PAIRS} pairs")


harness.run(scenario, budget=3600.0)
