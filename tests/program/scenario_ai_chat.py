"""The AI chat: the demo character stands on the stage as the AI-driven model restored with the
scene, over which the AI assistant window does not open by itself; its button opens it with its
first-use setup, which is filled in by typing the LLM fixture's loopback address and a model name
as a person would. A typed message is answered by the fixture, and the answer stands as a bubble
in the window's picture from the X server. The settings window opens from the chat's gear button
and reaches the fixture at the address typed; with captions switched on there, the next answer is
written to the subtitle file, and captions to an OBS that does not listen say so on their card.
Emotion analysis switched on there, with its model downloaded, starts the local LLM server (the
stand-in in the program's folder), and a happy answer makes the character smile with its eyes
shut. An answer of 50 MB streams in while the stage goes on drawing (its longest stretch without
a frame measured against a quiet stretch of the same machine), and is cut at its limit, its
bubble shown cut, with the chat saying so. After a restart the address, the model name and the
key (from the keyring, never in settings.ini) are in use again and the setup does not come back;
with a camera chosen for the character, the AI window says that the camera's tracking takes its
face."""
import os
import re
import socket
import time
import urllib.parse
import urllib.request

import frame_watch
import harness
import layout_check
from layout_check import texts

CHAT = "(AI アシスタント|AI Assistant)"
SETTINGS = "^(AI 設定|AI Settings)$"
ANSWER = "Hello from the fixture"
CONNECTED = "(接続成功|Connected)"
OBS_UNREACHABLE = "^(OBS に接続できません|Cannot connect to OBS)"
OBS_WAITING = "(再接続を待っています|Waiting to try again)"
TRACKING_NOTICE = "(別のトラッキングが優先|That tracking takes priority)"
KEY = "sk-test-keyring-4711"
# An answer the emotion analysis reads as joy.
HAPPY = "Hello from the fixture, I am so happy to hear from you"
DOWNLOADED = "^(ダウンロード済み|Downloaded)$"
DOWNLOAD = "^(ダウンロード|Download)$"
# The demo character's irises: a face smiling with its eyes shut shows none of them.
IRIS = "#4c92da"
# A runaway answer of 50 MB, sent as fast as the line carries it.
RUNAWAY = "Ever on and on. "
RUNAWAY_BYTES = 50_000_000
CUT = "LLM response exceeds its size limits"
TOO_LONG = "(応答が長すぎるため途中で打ち切りました|The answer was too long and was cut)"
SHOWN_CUT = "(長すぎるため途中までを表示しています|Too long: only the beginning is shown)"
# What the program may grow by while the runaway answer comes: its text up to the client's limit
# of 16 MiB (twice, as UTF-16), what waits to be parsed, and the view's share.
GROWTH = 256 << 20


def checked(title: str, name: str) -> bool:
    """Whether the first switch or check box named NAME in the window TITLE is on."""
    layout = layout_check.read_layout(os.environ["VIZA_TEST_HOOKS"])
    for window in layout.get("windows", []):
        if re.search(title, window.get("title") or ""):
            return any(item.get("checked") for item in window["items"] if item.get("name") == name)
    return False


def card_button(title: str, card: str, pattern: str):
    """The middle of the shown button of card CARD in window TITLE whose text matches PATTERN."""
    layout = layout_check.read_layout(os.environ["VIZA_TEST_HOOKS"])
    for window in layout.get("windows", []):
        if re.search(title, window.get("title") or ""):
            items = window["items"]
            for index, item in enumerate(items):
                x, y, w, hgt = item["visibleRect"]
                if (w > 0 and hgt > 0 and re.search(pattern, item.get("text") or "")
                        and layout_check.inside(items, index, card)):
                    return int(x + w / 2), int(y + hgt / 2)
    return None


def index_entry(title: str, pattern: str, card: str):
    """The middle of the shown text of window TITLE matching PATTERN outside card CARD: the
    settings page's index entry of that card, not the card's own title."""
    layout = layout_check.read_layout(os.environ["VIZA_TEST_HOOKS"])
    for window in layout.get("windows", []):
        if re.search(title, window.get("title") or ""):
            items = window["items"]
            for index, item in enumerate(items):
                x, y, w, hgt = item["visibleRect"]
                if (w > 0 and hgt > 0 and re.search(pattern, item.get("text") or "")
                        and not layout_check.inside(items, index, card)):
                    return int(x + w / 2), int(y + hgt / 2)
    return None


def click(h, window: int, name: str, title: str) -> None:
    h.click(window, *layout_check.item_centre(h, name, title))


def fixture_log(port: int, timeout: float = 10) -> str:
    """The requests the fixture has seen, with their headers."""
    return urllib.request.urlopen(f"http://127.0.0.1:{port}/_fixture/log", timeout=timeout).read().decode()


def start_fixture(h) -> int:
    return h.spawn_listening("llm", [h.tool("viza-llm-fixture"), "--answer", ANSWER], "the LLM fixture does not listen",
                             20)


def scenario(h: harness.Harness):
    model = h.demo_character()
    h.setting("path", str(model / "Nori.model3.json"), group="Model_0")
    h.setting("usingAi", "true", group="Model_0")
    h.without_tips()
    layout_check.hooks(h)
    # The local LLM server the program starts writes down the requests it answers.
    os.environ["VIZA_LLAMA_STANDIN"] = f"request-log={h.path('llama-requests.log')}"
    port = start_fixture(h)
    address = f"http://127.0.0.1:{port}/v1"
    h.start_signed_in()

    with h.step("the AI window stays closed over the restored AI character and its button opens it with its setup"):
        chat = layout_check.open_ai_window(h)
        h.wait_drawn(chat, "the AI window")
        layout_check.item_centre(h, "setupUrlField", CHAT)

    with h.step("the AI button opens the window again once it is closed"):
        h.close(chat)
        h.wait_for(lambda: not h.windows(CHAT), "the AI window does not close")
        h.click(h.main, *layout_check.item_centre(h, "aiButton", h.MAIN_TITLE))
        chat = h.window(CHAT, what="the AI button opens no AI window")
        h.wait_drawn(chat, "the AI window")

    with h.step("the setup takes the fixture's address and a model name typed into it"):
        h.activate(chat)
        click(h, chat, "setupUrlField", CHAT)
        h.type(address)
        click(h, chat, "setupModelField", CHAT)
        h.type("fixture-model")
        click(h, chat, "setupApiKeyField", CHAT)
        h.type(KEY)
        click(h, chat, "setupConfirmButton", CHAT)
        h.wait_for(lambda: not texts(CHAT, "setupUrlField"), "the setup popup stays after 確定")

    with h.step("a typed message is answered by the fixture as a bubble"):
        before = h.grab(chat, "chat-before")
        click(h, chat, "chatInputArea", CHAT)
        h.type("hi there")
        h.key("Return")
        h.wait_for(lambda: "hi there" in texts(CHAT, "chatBubbleText"), "the typed message shows no bubble")
        h.wait_for(lambda: ANSWER in texts(CHAT, "chatBubbleText"), "the fixture's answer shows no bubble", 40)
        h.pause(0.5)
        after = h.grab(chat, "chat-answered")
        h.expect(h.differing(before, after) > 2000, "the window's picture does not change with the bubbles")
        # The user's bubble in the theme's medium colour stands in the picture.
        h.expect(h.pixels_of(after, "#915eff") > 400, "the picture shows no user bubble")

    with h.step("the settings window reaches the fixture at the address typed"):
        click(h, chat, "settingsButton", CHAT)
        settings = h.window(SETTINGS, what="the gear opens no settings window")
        h.wait_drawn(settings, "the AI settings window")
        h.wait_for(lambda: any(re.search(CONNECTED, t) for t in texts(SETTINGS, "connectionStatusText")),
                   "the settings window does not show the connection to the fixture")
        # The settings reach their file a moment after they change.
        def kept():
            text = h.settings_ini.read_text(errors="replace") if h.settings_ini.exists() else ""
            return address in text and "fixture-model" in text
        h.wait_for(kept, "settings.ini does not keep the address and model name", 30)
        stored = h.settings_ini.read_text(errors="replace")
        h.expect(KEY not in stored, "settings.ini holds the API key in the clear")
        h.expect(KEY in fixture_log(port), "the fixture never saw the API key")
        h.close(settings)

    with h.step("with captions switched on in the settings the answer goes to the subtitle file"):
        click(h, chat, "settingsButton", CHAT)
        settings = h.window(SETTINGS, what="the gear opens no settings window")
        # Tall and apart from the chat window, so that a few wheel steps bring the captions'
        # card, which lies further down the page, into view.
        h.move(settings, 1200, 0)
        h.resize(settings, 700, 1150)
        h.wait_drawn(settings, "the AI settings window")
        h.activate(settings)
        # Scrolled to as a person scrolls.
        centre = layout_check.item_centre(h, "urlField", SETTINGS)

        def switch_shown():
            try:
                return layout_check.item_centre(h, "subtitleSwitch", SETTINGS, timeout=1)
            except harness.Failure:
                # A loaded machine scrolls a wheel step slowly: a few steps each time.
                h.activate(settings)
                for _ in range(3):
                    h.click(settings, *centre, button=5)
                return None
        h.wait_for(switch_shown, "the captions' switch does not scroll into view", 90, 0)

        def switched_on():
            # The card may still be moving from the last wheel step: clicked again where it
            # stands now until the switch says it is on.
            if checked(SETTINGS, "subtitleSwitch"):
                return True
            h.click(settings, *layout_check.item_centre(h, "subtitleSwitch", SETTINGS))
            h.pause(1)
            return checked(SETTINGS, "subtitleSwitch")
        h.wait_for(switched_on, "the captions' switch does not turn on", 40, 0)
        h.close(settings)

        def sent():
            click(h, chat, "chatInputArea", CHAT)
            h.type("again")
            h.key("Return")
            return h.within(lambda: "again" in texts(CHAT, "chatBubbleText"), 10)
        h.wait_for(sent, "the second message shows no bubble", 40, 0)
        subtitle = h.data / "subtitle.txt"
        h.wait_for(lambda: subtitle.exists() and ANSWER in subtitle.read_text(errors="replace"),
                   "the subtitle file does not hold the answer", 40)

    with h.step("captions to an OBS that does not listen say so on the captions' card"):
        click(h, chat, "settingsButton", CHAT)
        settings = h.window(SETTINGS, what="the gear opens no settings window")
        h.move(settings, 1200, 0)
        h.resize(settings, 700, 1150)
        h.wait_drawn(settings, "the AI settings window")
        h.activate(settings)

        def chosen(radio: str):
            """Clicks the captions' output RADIO until it is checked."""
            def choose():
                if checked(SETTINGS, radio):
                    return True
                try:
                    at = layout_check.item_centre(h, radio, SETTINGS, timeout=1)
                except harness.Failure:
                    # Out of view: the page's index brings the captions' card up, as a person clicks it.
                    entry = index_entry(SETTINGS, "^(OBS 字幕出力|OBS subtitle output)$", "subtitleCard")
                    if entry:
                        h.click(settings, *entry)
                    h.pause(1)
                    return False
                h.click(settings, *at)
                h.pause(1)
                return checked(SETTINGS, radio)
            return choose
        h.wait_for(chosen("subtitleObsRadio"), "the OBS output is not chosen", 40, 0)
        # No OBS runs here: the default address on this machine answers nobody.
        h.wait_for(lambda: any(re.search(OBS_UNREACHABLE, t) for t in texts(SETTINGS, "subtitleErrorText")),
                   "the captions' card does not say that OBS cannot be reached", 40)
        h.wait_for(lambda: any(re.search(OBS_WAITING, t) for t in texts(SETTINGS, "subtitleObsStateText")),
                   "the captions' card does not say that it waits to try OBS again", 40)

        h.wait_for(chosen("subtitleFileRadio"), "the file output is not chosen again", 40, 0)
        h.close(settings)
        h.wait_for(lambda: not h.windows(SETTINGS), "the settings window does not close")

    with h.step("emotion analysis switched on in the settings starts the local server"):
        urllib.request.urlopen(f"http://127.0.0.1:{port}/_fixture/set?answer={urllib.parse.quote(HAPPY)}",
                               timeout=10).read()
        click(h, chat, "settingsButton", CHAT)
        settings = h.window(SETTINGS, what="the gear opens no settings window")
        h.move(settings, 1200, 0)
        h.resize(settings, 700, 1150)
        h.wait_drawn(settings, "the AI settings window")
        h.activate(settings)
        # The page keeps where it was scrolled to, which may be past the card (the captions'
        # card below it, brought up by the index): the page's index brings it up, as a person
        # clicks it, and the wheel over the middle of the page, right of the index, shows its
        # switch and its download button below the title.
        width, height = h.size(settings)
        centre = (width * 2 // 3, height // 2)
        tries = {"index": 0}

        def card_shown():
            if card_button(SETTINGS, "emotionCard", f"{DOWNLOAD}|{DOWNLOADED}"):
                try:
                    return layout_check.item_centre(h, "emotionSwitch", SETTINGS, timeout=1) is not None
                except harness.Failure:
                    pass
            h.activate(settings)
            entry = index_entry(SETTINGS, "^(感情分析|Emotion analysis)$", "emotionCard")
            if entry and tries["index"] % 2 == 0:
                h.click(settings, *entry)
            else:
                for _ in range(3):
                    h.click(settings, *centre, button=5)
            tries["index"] += 1
            h.pause(0.3)
            return False
        h.wait_for(card_shown, "the emotion analysis card does not scroll into view", 90, 0)

        def switched_on():
            if checked(SETTINGS, "emotionSwitch"):
                return True
            h.click(settings, *layout_check.item_centre(h, "emotionSwitch", SETTINGS))
            h.pause(1)
            return checked(SETTINGS, "emotionSwitch")
        h.wait_for(switched_on, "emotion analysis does not switch on", 40, 0)

        def downloaded():
            if card_button(SETTINGS, "emotionCard", DOWNLOADED):
                return True
            at = card_button(SETTINGS, "emotionCard", DOWNLOAD)
            if at:
                h.click(settings, *at)
            return h.within(lambda: card_button(SETTINGS, "emotionCard", DOWNLOADED) is not None, 20)
        h.wait_for(downloaded, "the emotion analysis model is not downloaded", 120, 0)
        h.wait_for(lambda: re.search(r"llama-server started, pid: \d+", h.log_text()),
                   "the local LLM server does not start", 60)
        pid = re.findall(r"llama-server started, pid: (\d+)", h.log_text())[-1]
        h.expect(os.path.realpath(f"/proc/{pid}/exe").endswith("/llama-server"),
                 f"the process the program started ({pid}) is not the local LLM server")
        requests = h.path("llama-requests.log")
        # The server has come up and answered the first, warming-up classification.
        h.wait_for(lambda: requests.exists() and "POST /chat/completions" in requests.read_text(errors="replace"),
                   "the local LLM server gets no classification request", 60)
        h.close(settings)
        h.wait_for(lambda: not h.windows(SETTINGS), "the settings window does not close")

    with h.step("a happy answer's emotion makes the character smile"):
        # The chat window stands right of the stage, so that the stage's pictures show the face.
        h.move(chat, 1250, 500)
        h.activate(h.main)
        h.pointer(h.main, 700, 20)
        open_eyes = []
        for i in range(6):
            open_eyes.append(h.pixels_of(h.shot(f"neutral{i}"), IRIS, fuzz=6))
            h.pause(0.3)
        # A blink may shut the eyes in a picture or two; most show them open.
        h.expect(sorted(open_eyes)[2] > 100, f"the character's eyes do not show while neutral: {open_eyes}")
        reference = sorted(open_eyes)[len(open_eyes) // 2]
        asked = [texts(CHAT, "chatBubbleText").count("how are you")]

        def smiles(attempt: int) -> bool:
            classified = requests.read_text(errors="replace").count("POST /chat/completions")

            def sent():
                h.activate(chat)
                click(h, chat, "chatInputArea", CHAT)
                h.type("how are you")
                h.key("Return")
                return h.within(lambda: texts(CHAT, "chatBubbleText").count("how are you") > asked[0], 10)
            h.wait_for(sent, "the message shows no bubble", 40, 0)
            asked[0] += 1
            h.wait_for(lambda: requests.read_text(errors="replace").count("POST /chat/completions") > classified,
                       "the answer is not sent for emotion analysis", 40)
            # The expression comes in half a second and holds a few seconds.
            seen = []
            deadline = time.monotonic() + 5
            while time.monotonic() < deadline:
                seen.append(h.pixels_of(h.shot(f"happy{attempt}-{len(seen)}"), IRIS, fuzz=6))
                h.pause(0.2)
            h.note(f"irises while neutral {open_eyes}, after the happy answer (try {attempt}) {seen}")
            # Shut in a run of pictures, where a blink shuts them in one.
            shut = [count < reference / 4 for count in seen]
            return any(all(shut[k:k + 3]) for k in range(len(shut) - 2))
        h.expect(any(smiles(attempt) for attempt in range(3)), "the happy answer's emotion does not change the face")

    with h.step("a 50 MB answer streams in while the stage keeps drawing, and is cut and shown cut"):
        def watched(send, done, what: str):
            """The program's frames and memory from just before SEND() until DONE(log since
            then) holds; SEND() is tried again while the fixture has not had the message."""
            for attempt in range(3):
                log_start = len(h.log_text())
                watch = frame_watch.FrameWatch(h.program.pid, every=0.005)
                h.wait_for(lambda: watch.resident() > 0, "the program's memory cannot be read", 10)
                before = watch.resident()
                watch.start()
                h.wait_for(lambda: len(watch.samples) >= 10, "the program's frames cannot be counted", 60)
                try:
                    reached = send()
                    began = time.monotonic()
                    while not done(h.log_text()[log_start:]) and time.monotonic() - began < 120:
                        # Asked only after a while: the fixture writing a long answer asks nothing.
                        if time.monotonic() - began > 5 and not reached():
                            break
                        h.pause(0.2)
                    # A moment of the window after the end, to see it still draws.
                    h.pause(1)
                finally:
                    watch.stop()
                if done(h.log_text()[log_start:]):
                    return watch, before
                h.note(f"{what}: the message did not reach the fixture (try {attempt})")
            h.fail(f"{what} does not end as it should")

        def message(text: str, switches: dict):
            """Sends TEXT for an answer as SWITCHES say; what tells that the fixture has it."""
            query = urllib.parse.urlencode(switches, quote_via=urllib.parse.quote)
            urllib.request.urlopen(f"http://127.0.0.1:{port}/_fixture/set?{query}", timeout=30).read()

            def send():
                # Known by the fixture's log: its bubble may have scrolled away at once.
                asked = fixture_log(port).count(text)
                h.activate(chat)
                click(h, chat, "chatInputArea", CHAT)
                h.type(text)
                h.key("Return")
                def reached():
                    # The fixture makes and writes a long answer in one turn of its event loop,
                    # so on a loaded machine its log may not answer for a while: a fixture that
                    # busy is answering the message.
                    try:
                        return fixture_log(port, timeout=30).count(text) > asked
                    except (TimeoutError, socket.timeout):
                        return True
                return reached
            return send

        # What this machine's load lets the program draw: the same watch over quiet stretches
        # before and after, and over an answer as long as the bubble shows, sent whole (it has
        # come once the captions' file holds it).
        quiet, _ = watched(lambda: (lambda: True), lambda _: True, "a quiet stretch")
        subtitle = h.data / "subtitle.txt"
        full = RUNAWAY * (20000 // len(RUNAWAY))
        whole, _ = watched(message("the whole of it", {"answer": full, "stream": "0"}),
                           lambda _: subtitle.exists() and full in subtitle.read_text(errors="replace"),
                           "an answer sent whole")
        streamed, before = watched(message("tell me everything", {"answer": RUNAWAY, "stream": "1",
                                                                  "answer-repeat": RUNAWAY_BYTES // len(RUNAWAY),
                                                                  "piece-chars": 40}),
                                   lambda log: CUT in log, "the 50 MB answer")
        after, _ = watched(lambda: (lambda: True), lambda _: True, "a quiet stretch")
        calm = max(quiet.longest_gap(), after.longest_gap(), whole.longest_gap())
        # A few frames (six at 60 a second) beyond what the quiet stretches and the whole answer
        # took at their worst, which are watched for longer than the stream takes; a loaded
        # machine's worst grows with its load.
        limit = max(calm + 0.1, 2.5 * calm)
        gap = streamed.longest_gap()
        h.note(f"longest stretch without a frame: {calm:.3f} s while calm, {gap:.3f} s while the 50 MB answer "
               f"streamed in (limit {limit:.3f} s, {len(streamed.samples)} looks); memory {before >> 20} MiB, "
               f"at most {streamed.most >> 20} MiB")
        h.expect(gap <= limit, f"the stage drew no frame for {gap:.3f} s while the answer streamed in "
                 f"(limit {limit:.3f} s)")
        # The text kept is bounded by the client's limit, whatever the server sends.
        h.expect(streamed.most - before < GROWTH,
                 f"the program grew by {(streamed.most - before) >> 20} MiB while the answer came in")
        h.wait_for(lambda: any(re.search(TOO_LONG, t) for t in texts(CHAT, "chatNotice")),
                   "the chat does not say that the answer was too long and was cut", 40)
        # The last bubble, the runaway answer's, shows its start with the note that it is cut.
        bubbles = [t for t in texts(CHAT, "chatBubbleText") if t.startswith(RUNAWAY)]
        h.expect(bool(bubbles), "the runaway answer shows no bubble")
        h.expect(re.search(SHOWN_CUT, bubbles[-1]) is not None and len(bubbles[-1]) < 20100,
                 f"the runaway answer's bubble is not shown cut ({len(bubbles[-1])} characters)")
        h.expect(bubbles[-1].startswith(full), "the runaway answer's bubble does not show the answer's start")

    with h.step("the address, the model name and the key survive a restart and the setup stays away"):
        h.expect(h.stop() == 0, "the program did not end with 0")
        urllib.request.urlopen(f"http://127.0.0.1:{port}/_fixture/reset", timeout=10).read()
        h.start_signed_in()
        chat = layout_check.open_ai_window(h)
        h.wait_drawn(chat, "the AI window")
        click(h, chat, "settingsButton", CHAT)
        settings = h.window(SETTINGS, what="the gear opens no settings window after the restart")
        h.wait_for(lambda: any(re.search(CONNECTED, t) for t in texts(SETTINGS, "connectionStatusText")),
                   "the stored address does not reach the fixture after the restart")
        # The key comes back from the keyring: the requests after the restart carry it.
        h.wait_for(lambda: KEY in fixture_log(port), "the API key is not used after the restart")
        h.expect(KEY not in h.settings_ini.read_text(errors="replace"), "settings.ini holds the API key in the clear")
        h.expect(not texts(CHAT, "setupUrlField"), "the setup comes back after the restart")

    with h.step("a camera that drives the AI character is said in the AI window to take its face"):
        h.expect(h.stop() == 0, "the program did not end with 0")
        # As a user's scene keeps it: the AI character, then a camera chosen for it.
        h.setting("cameraId", "synthetic:turn", group="Model_0")
        h.start_signed_in()
        chat = layout_check.open_ai_window(h)
        h.wait_for(lambda: any(re.search(TRACKING_NOTICE, t) for t in texts(CHAT, "trackingNotice")),
                   "the AI window does not say that the camera's tracking takes the character's face", 40)

    h.expect(h.stop() == 0, "the program did not end with 0")


harness.run(scenario)
