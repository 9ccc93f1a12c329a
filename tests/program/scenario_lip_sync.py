"""Lip sync: a vowel spoken into the microphone (a pipe source of the test's own sound server)
opens the demo character's mouth with no face source chosen, first with the model's motion sync
on, then with it switched off in the model's settings file, which the save button wrote."""
import json
import re
import threading
import time
import wave

import harness

RATE = 48000
# The inside of the demo character's open mouth; a shut mouth shows only its line.
MOUTH = "#9e3a48"


def speak(fifo, samples: bytes) -> threading.Thread:
    """Writes SAMPLES into the pipe source 10 ms at a time, as a microphone hears them: the source
    passes on at once whatever its FIFO holds."""
    def feed():
        step = RATE // 100 * 2
        with open(fifo, "wb", buffering=0) as out:
            start = time.monotonic()
            for k, at in enumerate(range(0, len(samples), step)):
                out.write(samples[at:at + step])
                time.sleep(max(0.0, start + (k + 1) * 0.01 - time.monotonic()))
    thread = threading.Thread(target=feed, daemon=True)
    thread.start()
    return thread


def mouth_shown(h, name: str) -> int:
    """The most pixels of the mouth's inside among pictures NAME0, NAME1, ..."""
    return max(h.pixels_of(picture, MOUTH, fuzz=6) for picture in sorted(h.work.glob(f"{name}[0-9].png")))


def scenario(h: harness.Harness):
    model = h.demo_character()
    h.setting("version", "2.7.2")
    h.setting("lipSyncEnabled", "true")
    h.setting("path", str(model / "Nori.model3.json"), group="Model_0")
    h.without_tips()
    fifo = h.path("microphone")
    result = h.run_tool(["pactl", "load-module", "module-pipe-source", "source_name=viza_mic", f"file={fifo}",
                         "format=s16le", f"rate={RATE}", "channels=1"], timeout=20)
    h.expect(result.returncode == 0, f"the sound server takes no pipe source: {result.stderr}")
    h.run_tool(["pactl", "set-default-source", "viza_mic"], timeout=20)
    vowel = h.path("vowel.wav")
    result = h.run_tool([h.tool("viza-vowels"), "a", "--rate", RATE, "--seconds", "4", vowel])
    h.expect(result.returncode == 0, f"no vowel to speak: {result.stderr}")
    with wave.open(str(vowel)) as w:
        samples = w.readframes(w.getnframes())

    settings_file = None
    for sync in ("on", "off"):
        started = h.log_count(r"LipSync start\(Mic Mode\)")
        h.start_signed_in()
        h.move(h.main, 0, 0)
        with h.step(f"lip sync takes the microphone (motion sync {sync})"):
            h.wait_for(lambda: h.log_count(r"LipSync start\(Mic Mode\)") > started,
                       "lip sync does not take the microphone")
        with h.step(f"with no face source, the vowel opens the mouth (motion sync {sync})"):
            # OFF in the face list: the microphone alone moves the mouth.
            h.activate(h.main)
            h.face_list(0)
            h.pointer(h.main, 700, 20)
            h.pause(1.5)
            for i in range(4):
                h.shot(f"quiet{sync}{i}")
                h.pause(0.4)
            speaker = speak(fifo, samples)
            h.pause(0.6)
            for i in range(6):
                h.shot(f"speaking{sync}{i}")
                h.pause(0.3)
            speaker.join(10)
            quiet, speaking = mouth_shown(h, f"quiet{sync}"), mouth_shown(h, f"speaking{sync}")
            h.note(f"lip sync, motion sync {sync}: at most {quiet} pixels of the mouth's inside show while quiet, "
                   f"{speaking} while the vowel sounds")
            h.expect(speaking > 3 * quiet + 100, f"the vowel does not open the mouth (motion sync {sync})")
        if sync == "on":
            with h.step("the save button writes the model's settings file"):
                saved = h.log_count("Saved viza.json to:")
                h.press(h.quick_button(2))
                h.wait_for(lambda: h.log_count("Saved viza.json to:") > saved, "the save button writes no settings file")
                settings_file = re.findall(r'Saved viza\.json to: "([^"]*)"', h.log_text())[-1]
            h.expect(h.stop() == 0, "the program with lip sync did not end with 0")
            # Motion sync off, as the model's settings file says it.
            with open(settings_file, encoding="utf-8-sig") as f:
                document = json.load(f)
            document["rizadeZiza"] = {"enabled": False}
            with open(settings_file, "w", encoding="utf-8") as f:
                json.dump(document, f, ensure_ascii=False, indent=4)
        else:
            h.expect(h.stop() == 0, "the program with lip sync and motion sync off did not end with 0")


harness.run(scenario, sound=True)
