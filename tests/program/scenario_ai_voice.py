"""The AI's spoken answer: with the demo character as the AI-driven model, the AI settings window
downloads the voice data from the services stand-in, speech is switched on and a voice is chosen,
whose usage terms are agreed to in the dialog that comes. A typed message is answered by the LLM
fixture; the answer is heard on the sound server's null sink (recorded with parec) and, while it
is spoken, the character's mouth opens and closes in the stage's pictures. After a restart speech
and the voice chosen are still set."""
import array
import math
import os
import re
import time

import harness
import layout_check

CHAT = "(AI アシスタント|AI Assistant)"
SETTINGS = "^(AI 設定|AI Settings)$"
CONSENT = "(VOICEVOX キャラクターライセンス|VOICEVOX character license)"
# In kana: the mouth follows the moras of the answer's phoneme timeline, and this build's voice
# engine reads every character other than kana as a pause, through which the mouth stays shut.
ANSWER = "こんにちは、フィクスチャーからのおへんじです。はじめまして、どうぞよろしくおねがいします。"
DOWNLOAD = "^(ダウンロード|Download)$"
DOWNLOADED = "^(ダウンロード済み|Downloaded)$"
PLACEHOLDER = "(選択してください|Please select)"
RATE = 48000
# The inside of the demo character's open mouth; a shut mouth shows only its line.
MOUTH = "#9e3a48"


def window_items(title: str):
    layout = layout_check.read_layout(os.environ["VIZA_TEST_HOOKS"])
    for window in layout.get("windows", []):
        if re.search(title, window.get("title") or ""):
            return window["items"]
    return []


def texts(title: str, name: str):
    return [item.get("text") or "" for item in window_items(title) if item.get("name") == name]


def checked(title: str, name: str) -> bool:
    return any(item.get("checked") for item in window_items(title) if item.get("name") == name)


def combo_text(title: str, name: str) -> str:
    """What the list NAME of window TITLE shows as chosen: the texts of the items inside it."""
    items = window_items(title)
    return " ".join(item.get("text") or "" for index, item in enumerate(items)
                    if (item.get("text") and (item.get("name") == name or layout_check.inside(items, index, name))))


def shown_text(title: str, pattern: str):
    """The middle of the first shown item of window TITLE whose text matches PATTERN, or None."""
    for item in window_items(title):
        x, y, w, hgt = item["visibleRect"]
        if w > 0 and hgt > 0 and re.search(pattern, item.get("text") or ""):
            return int(x + w / 2), int(y + hgt / 2)
    return None


def click(h, window: int, name: str, title: str) -> None:
    h.click(window, *layout_check.item_centre(h, name, title))


def start_fixture(h) -> int:
    return h.spawn_listening("llm", [h.tool("viza-llm-fixture"), "--answer", ANSWER], "the LLM fixture does not listen",
                             20)


def open_settings(h, chat: int) -> int:
    h.activate(chat)
    click(h, chat, "settingsButton", CHAT)
    settings = h.window(SETTINGS, what="the gear opens no settings window")
    # Tall and apart from the chat window and the stage, so that a few wheel steps bring the
    # speech card into view.
    h.move(settings, 1200, 0)
    h.resize(settings, 700, 1150)
    h.wait_drawn(settings, "the AI settings window")
    return settings


def scroll_until(h, settings: int, seen, what: str) -> None:
    """Scrolls the page down with the wheel, as a person does, until SEEN() holds."""
    # The wheel turns over the middle of the page, right of the section index.
    width, height = h.size(settings)
    centre = (width * 2 // 3, height // 2)

    def shown():
        if seen():
            return True
        # A loaded machine scrolls a wheel step slowly: a few steps each time.
        h.activate(settings)
        for _ in range(3):
            h.click(settings, *centre, button=5)
        h.pause(0.3)
        return False
    h.wait_for(shown, f"{what} does not scroll into view", 90, 0)


def scroll_to(h, settings: int, name: str) -> None:
    def seen():
        try:
            return layout_check.item_centre(h, name, SETTINGS, timeout=1) is not None
        except harness.Failure:
            return False
    scroll_until(h, settings, seen, name)


def energy(path) -> float:
    """The loudest 50 ms of a recording of 16-bit mono samples, as RMS."""
    samples = array.array("h")
    samples.frombytes(path.read_bytes()[: (path.stat().st_size // 2) * 2])
    step = RATE // 20
    loudest = 0.0
    for at in range(0, len(samples) - step, step):
        block = samples[at:at + step]
        loudest = max(loudest, math.sqrt(sum(s * s for s in block) / step))
    return loudest


def scenario(h: harness.Harness):
    archive = h.options.build / "voice-data" / "voicevox_data.zip"
    h.expect(archive.exists(), f"the build wrote no voice data archive ({archive})")
    h.stop_services()
    h.start_services("--voice-data-file", str(archive))
    result = h.run_tool(["pactl", "load-module", "module-null-sink", "sink_name=viza_speakers"], timeout=20)
    h.expect(result.returncode == 0, f"the sound server takes no null sink: {result.stderr}")
    h.run_tool(["pactl", "set-default-sink", "viza_speakers"], timeout=20)

    model = h.demo_character()
    h.setting("path", str(model / "Nori.model3.json"), group="Model_0")
    h.setting("usingAi", "true", group="Model_0")
    h.without_tips()
    layout_check.hooks(h)
    port = start_fixture(h)
    h.start_signed_in()
    h.move(h.main, 0, 0)

    with h.step("the setup takes the fixture's address"):
        chat = h.window(CHAT, what="the AI window does not open for the AI-driven model")
        h.wait_drawn(chat, "the AI window")
        h.activate(chat)
        click(h, chat, "setupUrlField", CHAT)
        h.type(f"http://127.0.0.1:{port}/v1")
        click(h, chat, "setupModelField", CHAT)
        h.type("fixture-model")
        click(h, chat, "setupConfirmButton", CHAT)
        h.wait_for(lambda: not texts(CHAT, "setupUrlField"), "the setup popup stays after 確定")

    with h.step("the settings window downloads the voice data and switches speech on"):
        settings = open_settings(h, chat)
        scroll_until(h, settings, lambda: shown_text(SETTINGS, f"{DOWNLOAD}|{DOWNLOADED}") is not None,
                     "the voice data's download button")

        def downloaded():
            if shown_text(SETTINGS, DOWNLOADED):
                return True
            at = shown_text(SETTINGS, DOWNLOAD)
            if at:
                h.click(settings, *at)
            return h.within(lambda: shown_text(SETTINGS, DOWNLOADED) is not None, 20)
        h.wait_for(downloaded, "the voice data is not downloaded", 120, 0)

        def switched_on():
            if checked(SETTINGS, "ttsSwitch"):
                return True
            h.click(settings, *layout_check.item_centre(h, "ttsSwitch", SETTINGS))
            h.pause(1)
            return checked(SETTINGS, "ttsSwitch")
        h.wait_for(switched_on, "speech does not switch on", 40, 0)

    with h.step("a voice chosen in the list asks for its terms, and agreeing keeps it"):
        scroll_to(h, settings, "voiceComboBox")

        def chosen():
            shown = combo_text(SETTINGS, "voiceComboBox")
            if shown and not re.search(PLACEHOLDER, shown):
                return True
            if not h.windows(CONSENT):
                h.activate(settings)
                click(h, settings, "voiceComboBox", SETTINGS)
                entry = []

                def listed():
                    for item in window_items(SETTINGS):
                        x, y, w, hgt = item["visibleRect"]
                        if item.get("type") == "ItemDelegate" and w > 0 and hgt > 0:
                            entry[:] = [(int(x + w / 2), int(y + hgt / 2))]
                            return True
                    return False
                if not h.within(listed, 10):
                    h.note("types: " + ", ".join(sorted({i.get("type", "") for i in window_items(SETTINGS)})))
                    return False
                h.click(settings, *entry[0])
                if not h.within(lambda: bool(h.windows(CONSENT)), 10):
                    h.key("Escape")
                    return False
            click(h, h.windows(CONSENT)[0], "acceptButton", CONSENT)
            return h.within(lambda: not h.windows(CONSENT), 10)
        h.wait_for(chosen, "no voice is chosen", 90, 0)
        voice = combo_text(SETTINGS, "voiceComboBox")
        h.note(f"voice chosen: {voice}")
        h.close(settings)
        h.wait_for(lambda: not h.windows(SETTINGS), "the settings window does not close")

    with h.step("the answer is heard on the null sink and moves the character's mouth"):
        # The chat window stands right of the stage, so that the stage's pictures show the face.
        h.move(chat, 1250, 500)
        h.activate(h.main)
        h.pointer(h.main, 700, 20)
        quiet = []
        for i in range(4):
            quiet.append(h.pixels_of(h.shot(f"quiet{i}"), MOUTH, fuzz=6))
            h.pause(0.3)
        recording = h.path("speakers.raw")
        recorder = h.spawn("parec", ["parec", "-d", "viza_speakers.monitor", "--format=s16le", f"--rate={RATE}",
                                     "--channels=1", "--raw", str(recording)])
        asked = [0]

        def sent():
            before = " ".join(texts(CHAT, "chatBubbleText")).count(ANSWER)
            h.activate(chat)
            click(h, chat, "chatInputArea", CHAT)
            h.type("hi there")
            h.key("Return")
            if not h.within(lambda: " ".join(texts(CHAT, "chatBubbleText")).count("hi there") > asked[0], 10):
                return False
            asked[0] += 1
            h.wait_for(lambda: " ".join(texts(CHAT, "chatBubbleText")).count(ANSWER) > before,
                       "the answer shows no bubble", 40)
            return True

        def mouth_moves(attempt: int) -> bool:
            """Pictures of the stage while the answer is spoken: the mouth's inside shows much
            more than while quiet in some of them and little in others."""
            h.wait_for(sent, "the typed message shows no bubble", 40, 0)
            seen = []
            deadline = time.monotonic() + 20
            while time.monotonic() < deadline:
                seen.append(h.pixels_of(h.shot(f"speaking{attempt}-{len(seen)}"), MOUTH, fuzz=6))
                # Open and shut again among the pictures since the answer came.
                if max(seen) > 3 * max(quiet) + 150 and min(seen[seen.index(max(seen)):]) < max(seen) / 2:
                    break
                h.pause(0.1)
            h.note(f"mouth's inside while quiet {quiet}, while the answer is spoken (try {attempt}) {seen}")
            opened = max(seen)
            return opened > 3 * max(quiet) + 150 and min(seen[seen.index(opened):]) < opened / 2

        # A loaded machine may draw few frames while the pictures are taken: the character is
        # asked again before its mouth is said not to move.
        moved = any(mouth_moves(attempt) for attempt in range(3))
        h.wait_for(lambda: recording.exists() and recording.stat().st_size > RATE and energy(recording) > 1000,
                   "the null sink hears no speech", 40, 0.5)
        h.end(recorder)
        h.note(f"speech: loudest 50 ms RMS {energy(recording):.0f}")
        h.expect(moved, "the spoken answer does not move the character's mouth")

    with h.step("speech and the voice are still set after a restart"):
        h.expect(h.stop() == 0, "the program did not end with 0")
        h.start_signed_in()
        chat = h.window(CHAT, what="the AI window does not open after the restart")
        h.wait_drawn(chat, "the AI window")
        settings = open_settings(h, chat)
        scroll_to(h, settings, "voiceComboBox")
        h.wait_for(lambda: checked(SETTINGS, "ttsSwitch"), "speech is off after the restart")
        h.wait_for(lambda: combo_text(SETTINGS, "voiceComboBox") == voice, "the voice chosen is gone after the restart")
        h.close(settings)

    h.expect(h.stop() == 0, "the program did not end with 0")


harness.run(scenario, sound=True)
