"""The program's frames and memory, watched from a thread of the scenario while something
happens, through its test hook's "frames" (the frames run so far) and /proc.

    watch = frame_watch.FrameWatch(h.program.pid)    # after layout_check.hooks(h) and the start
    before = watch.resident()
    watch.start()
    ...                                              # what must not hold the window
    watch.stop()
    h.expect(watch.longest_gap() < frame_watch.LOADED_MACHINE_GAP, "...")
    h.expect(watch.most - before < LIMIT, "...")
"""
import os
import threading
import time

import layout_check
from resident import resident_mb

# The longest a main window may go without a frame on a loaded two-core machine, running the
# scenarios side by side on the software renderer, without anything being wrong with it.
LOADED_MACHINE_GAP = 4.0


class FrameWatch:
    """Counts the program's frames and reads its resident memory every tenth of a second, from a
    thread of its own, until stopped. A program whose window's thread is held answers its hook
    late: the look waits for it, and the gap shows."""

    def __init__(self, pid: int, every: float = 0.1):
        self.pid = pid
        self.every = every
        self.samples = []  # (time, frames)
        self.most = 0
        self.stopping = threading.Event()
        self.thread = threading.Thread(target=self._run, daemon=True)

    def resident(self) -> int:
        """The program's resident bytes now (0 once it has ended)."""
        try:
            return int(resident_mb(self.pid) * 1024 * 1024)
        except OSError:
            return 0

    def start(self) -> "FrameWatch":
        self.thread.start()
        return self

    def _run(self) -> None:
        hooks = os.environ["VIZA_TEST_HOOKS"]
        while not self.stopping.is_set():
            try:
                frames = layout_check.frames_run(hooks, timeout=60)
                self.samples.append((time.monotonic(), frames))
                self.most = max(self.most, self.resident())
            except (OSError, ValueError):
                pass
            self.stopping.wait(self.every)

    def stop(self) -> None:
        self.stopping.set()
        self.thread.join(70)

    def longest_gap(self) -> float:
        """The longest time in seconds between two looks that saw new frames, the time since the
        last new frame included."""
        longest, changed, last = 0.0, None, None
        for at, frames in self.samples:
            if last is not None and frames > last:
                longest = max(longest, at - changed)
            if last is None or frames > last:
                changed = at
            last = frames
        if changed is not None:
            longest = max(longest, self.samples[-1][0] - changed)
        return longest
