"""Speech recognition: the speech library and its inference runtime sit in the program's folder
and load, so the About window, opened from the settings menu's help entry, lists both of their
licences. With the tiny recogniser model in the data folder and the demo character as the
AI-driven model, the AI window's microphone button starts listening to a pipe source of the
test's own sound server; a spoken vowel turns into the user's bubble, which the LLM fixture
answers, and the button stops listening again."""
import os
import re
import threading
import time
import wave

import harness
import layout_check
from layout_check import texts

CHAT = "(AI アシスタント|AI Assistant)"
ANSWER = "Heard you loud and clear"
RATE = 48000

ABOUT = "^About orvena VIZA$"


def item_names(title: str):
    layout = layout_check.read_layout(os.environ["VIZA_TEST_HOOKS"])
    for window in layout.get("windows", []):
        if re.search(title, window.get("title") or ""):
            return [item.get("name") for item in window["items"]]
    return []


def text_centre(h, text: str, title: str):
    """The middle of the shown item reading TEXT in the window TITLE, in its coordinates."""
    found = []

    def shown():
        layout = layout_check.read_layout(os.environ["VIZA_TEST_HOOKS"])
        for window in layout.get("windows", []):
            if not re.search(title, window.get("title") or ""):
                continue
            for item in window["items"]:
                x, y, w, hgt = item["visibleRect"]
                if item.get("text") == text and w > 0 and hgt > 0:
                    found[:] = [int(x + w / 2), int(y + hgt / 2)]
                    return True
        return False

    h.wait_for(shown, f"no {text!r} shows in the window {title}")
    return found


def listening_shown(title: str) -> bool:
    """Whether the composer's level meter, shown only while speech input runs, stands in TITLE."""
    layout = layout_check.read_layout(os.environ["VIZA_TEST_HOOKS"])
    for window in layout.get("windows", []):
        if re.search(title, window.get("title") or ""):
            for item in window["items"]:
                if item.get("name") == "sttThresholdSlider" and item["visibleRect"][2] > 0:
                    return True
    return False


def speak(fifo, samples: bytes) -> threading.Thread:
    """Writes SAMPLES into the pipe source 10 ms at a time, as a microphone hears them."""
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


def start_fixture(h) -> int:
    return h.spawn_listening("llm", [h.tool("viza-llm-fixture"), "--answer", ANSWER], "the LLM fixture does not listen",
                             20)


def spoken_input(h: harness.Harness, model):
    """The AI window's microphone: a vowel fed through the pipe source is sent as the user's text."""
    h.setting("path", str(model / "Nori.model3.json"), group="Model_0")
    h.setting("usingAi", "true", group="Model_0")
    result = h.run_tool(["/usr/bin/python3", h.options.source / "tests" / "online" / "stt" / "make_tiny_model.py",
                         h.data / "stt_models" / "tiny-tdnn"])
    h.expect(result.returncode == 0, f"no tiny recogniser model: {result.stderr}")
    fifo = h.path("microphone")
    result = h.run_tool(["pactl", "load-module", "module-pipe-source", "source_name=viza_mic", f"file={fifo}",
                         "format=s16le", f"rate={RATE}", "channels=1"], timeout=20)
    h.expect(result.returncode == 0, f"the sound server takes no pipe source: {result.stderr}")
    h.run_tool(["pactl", "set-default-source", "viza_mic"], timeout=20)
    vowel = h.path("vowel.wav")
    result = h.run_tool([h.tool("viza-vowels"), "a", "--rate", RATE, "--seconds", "1.5", vowel])
    h.expect(result.returncode == 0, f"no vowel to speak: {result.stderr}")
    with wave.open(str(vowel)) as w:
        # Half a second of silence before and two after: the utterance ends in silence.
        samples = bytes(RATE) + w.readframes(w.getnframes()) + bytes(4 * RATE)
    port = start_fixture(h)
    h.start_signed_in()

    with h.step("the AI window's setup takes the fixture's address"):
        chat = layout_check.open_ai_window(h)
        h.wait_drawn(chat, "the AI window")
        h.activate(chat)
        h.click(chat, *layout_check.item_centre(h, "setupUrlField", CHAT))
        h.type(f"http://127.0.0.1:{port}/v1")
        h.click(chat, *layout_check.item_centre(h, "setupConfirmButton", CHAT))
        h.wait_for(lambda: not texts(CHAT, "setupUrlField"), "the setup popup stays after its confirmation")

    with h.step("the microphone button starts listening"):
        def listening():
            # Clicked again until the level meter shows: a loaded machine may miss a click.
            if listening_shown(CHAT):
                return True
            h.click(chat, *layout_check.item_centre(h, "inputButton", CHAT))
            return h.within(lambda: listening_shown(CHAT), 5)
        h.wait_for(listening, "the microphone button does not start listening", 60, 0)

    with h.step("a spoken vowel becomes the user's bubble and is answered"):
        speaker = speak(fifo, samples)
        h.wait_for(lambda: any("tone" in t.lower() for t in texts(CHAT, "chatBubbleText")),
                   "the spoken vowel shows no bubble", 40)
        h.wait_for(lambda: ANSWER in texts(CHAT, "chatBubbleText"), "the spoken message gets no answer", 40)
        speaker.join(10)
        h.grab(chat, "spoken-answered")

    with h.step("the button stops listening"):
        def stopped():
            if not listening_shown(CHAT):
                return True
            h.click(chat, *layout_check.item_centre(h, "inputButton", CHAT))
            return h.within(lambda: not listening_shown(CHAT), 5)
        h.wait_for(stopped, "the microphone button does not stop listening", 40, 0)

    h.expect(h.stop() == 0, "the program did not end with 0")


def scenario(h: harness.Harness):
    model = h.demo_character()
    h.without_tips()
    layout_check.hooks(h)
    h.start_signed_in(model=False)

    with h.step("the About window lists the speech recogniser's libraries"):
        h.press(h.settings_button())
        h.pause(0.5)
        h.click(h.main, *layout_check.item_centre(h, "helpMenuItem", h.MAIN_TITLE))
        h.click(h.main, *text_centre(h, "About orvena VIZA", h.MAIN_TITLE))
        window = h.window(ABOUT, what="the help menu's entry opens no About window")
        h.wait_for(lambda: {"library sherpa-onnx", "library ONNX Runtime"} <= set(item_names(ABOUT)),
                   "the About window lists no licence of the speech library")
        h.close(window)

    h.expect(h.stop() == 0, "the program did not end with 0")
    spoken_input(h, model)


harness.run(scenario, sound=True)
