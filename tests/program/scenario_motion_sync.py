"""Motion sync: with lip sync on, vowels spoken into the microphone (a pipe source of the test's
own sound server) move the demo character's mouth through the motion-sync engine, in the
program started from a program folder as `./dev run` prepares it."""
import subprocess
import threading
import time
import wave

import harness

RATE = 48000


class Microphone:
    """A pipe source of the sound server, the default input, fed in real time from a thread:
    silence until something is said."""

    def __init__(self, h):
        self.h = h
        self.fifo = h.path("microphone.fifo")
        result = subprocess.run(["pactl", "load-module", "module-pipe-source", "source_name=test_microphone",
                                 f"file={self.fifo}", "format=s16le", f"rate={RATE}", "channels=1",
                                 "source_properties=device.description=TestMicrophone"],
                                capture_output=True, text=True, timeout=20)
        h.expect(result.returncode == 0, f"the sound server takes no pipe source: {result.stderr}")
        subprocess.run(["pactl", "set-default-source", "test_microphone"], capture_output=True, timeout=20)
        self.pending = bytearray()
        self.lock = threading.Lock()
        self.running = True
        self.out = open(self.fifo, "wb", buffering=0)
        self.thread = threading.Thread(target=self._feed, daemon=True)
        self.thread.start()

    def say(self, samples: bytes) -> None:
        with self.lock:
            self.pending += samples

    def _feed(self) -> None:
        chunk = RATE // 50 * 2  # 20 ms of 16-bit samples
        next_time = time.monotonic()
        while self.running:
            with self.lock:
                part = bytes(self.pending[:chunk])
                del self.pending[:chunk]
            try:
                self.out.write(part + bytes(chunk - len(part)))
            except OSError:
                return
            next_time += 0.02
            time.sleep(max(0.0, next_time - time.monotonic()))

    def close(self) -> None:
        self.running = False
        self.thread.join(5)
        self.out.close()


def vowels(h, letters: str) -> bytes:
    """The vowels as a speaker says them, 0.4 s each, from the lip-sync fixtures' synthesiser."""
    samples = b""
    for letter in letters:
        path = h.path(f"vowel-{letter}.wav")
        result = h.run_tool([h.tool("viza-vowels"), letter, "--rate", RATE, "--seconds", "0.4", path])
        h.expect(result.returncode == 0, f"no vowel {letter}: {result.stderr}")
        with wave.open(str(path)) as w:
            samples += w.readframes(w.getnframes())
    return samples


def scenario(h: harness.Harness):
    model = h.demo_character()
    h.setting("version", "2.7.2")
    h.setting("lipSyncEnabled", "true")
    h.setting("path", str(model / "Nori.model3.json"), group="Model_0")
    # The model's own lip sync (the vowels the viseme analysis publishes) is off, so that only
    # the motion sync can move the mouth.
    h.setting("lipSyncEnabled", "false", group="Model_0")
    h.without_tips()
    microphone = Microphone(h)
    try:
        h.start_signed_in()
        with h.step("the motion-sync engine installs from the program folder"):
            h.expect(h.in_log("Set lipsync input device: \"TestMicrophone\""), "the lip sync does not take the microphone")
            h.expect(not h.in_log("Failed Install Engine", 3), "the motion-sync engine was not installed")
        with h.step("the character's mouth stays as it is while the microphone is silent"):
            silent = []
            for i in range(6):
                silent.append(h.shot(f"silent{i}"))
                h.pause(0.4)
            # Where the silent character changes at all: it breathes, sways and blinks.
            h.changes_mask(silent[0], silent[1:], "silent-mask")
        with h.step("vowels spoken into the microphone move the mouth"):
            microphone.say(vowels(h, "aoaoaoa"))
            speaking = []
            for i in range(8):
                h.pause(0.3)
                speaking.append(h.shot(f"speaking{i}"))
            h.changes_mask(silent[0], speaking, "speaking-mask")
            # Pixels that change while the microphone speaks and never while it is silent, in
            # solid areas: the opening takes away the scattered pixels that the character's sway
            # moves along its edges, and leaves an opened mouth.
            h.magick("convert", h.picture("speaking-mask"), h.picture("silent-mask"), "-compose", "minus_src",
                      "-composite", "-morphology", "Open", "Square:1", h.picture("speech-only"))
            only = h.pixels_of("speech-only", "white", fuzz=10)
            still = h.pixels_of("silent-mask", "white", fuzz=10)
            h.note(f"motion sync: {only} pixels change only while the microphone speaks, "
                   f"{still} change while it is silent")
            h.expect(only > 200, "the vowels do not move the character's mouth")
        h.expect(h.stop() == 0, "the program did not end with 0")
    finally:
        microphone.close()


harness.run(scenario, sound=True)
