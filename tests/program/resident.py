"""The program's resident memory (RSS) as the scenarios and benchmarks that watch it read it."""
import time
from pathlib import Path


def resident_mb(pid: int) -> float:
    """The resident memory of the process PID in MB (0 where its status tells none)."""
    for line in Path(f"/proc/{pid}/status").read_text().splitlines():
        if line.startswith("VmRSS:"):
            return int(line.split()[1]) / 1024
    return 0.0


def settled_rss(h, pid: int, seconds: float) -> float:
    """The lowest RSS over SECONDS: what the program holds once the deferred deletions of what it
    let go (a closed window, a switched-away scene) and the script engine's collection have run,
    not a frame's passing peak."""
    lowest = resident_mb(pid)
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        h.pause(0.5)
        lowest = min(lowest, resident_mb(pid))
    return lowest
