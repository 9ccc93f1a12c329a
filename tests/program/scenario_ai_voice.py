"""The AI's spoken answer: with the demo character as the AI-driven model, the AI settings window
downloads the voice data from the services stand-in, speech is switched on and a voice is chosen,
whose usage terms are agreed to in the dialog that comes. A typed message is answered by the LLM
fixture with two sentences of kana; the answer is recorded on the sound server's null sink
(parec), where it sounds as long as its synthesized audio lasts, and each picture of the stage is
paired with the level of what the sink played just before it: the character's mouth is open in
the pictures taken while the answer sounds and shut in those taken in silence. Then a
three-sentence answer is recorded while the mouth is read from the screen thirty times a second,
and the lag of the mouth's open area behind the sound, found by cross-correlation, stays within a
frame at 30 frames a second, on a quiet machine and beside busy loops. After a restart speech and
the voice chosen are still set."""
import array
import math
import os
import re
import time
import urllib.parse
import urllib.request

import numpy

import harness
import layout_check

CHAT = "(AI アシスタント|AI Assistant)"
SETTINGS = "^(AI 設定|AI Settings)$"
CONSENT = "(VOICEVOX キャラクターライセンス|VOICEVOX character license)"
# Two sentences in kana, the voice engine's own script: each mora has its fixed length, so the
# sound and the mouth's timeline are as long as the synthesized audio.
ANSWER = "こんにちは、フィクスチャーからのおへんじです。はじめまして、どうぞよろしくおねがいします。"
SENTENCES = ANSWER.count("。")  # each is spoken as a sound of its own
DOWNLOAD = "^(ダウンロード|Download)$"
DOWNLOADED = "^(ダウンロード済み|Downloaded)$"
PLACEHOLDER = "(選択してください|Please select)"
RATE = 48000
# The inside of the demo character's open mouth; a shut mouth shows only its line.
MOUTH = "#9e3a48"
# A 10 ms stretch of the recording this loud or louder holds sound; the sink's silence is zeros.
SOUND = 150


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


class Levels:
    """The RMS of each 10 ms of a growing recording of 16-bit mono samples, from byte START;
    each read adds only what the recorder wrote since the last."""

    STEP = RATE // 100

    def __init__(self, path, start: int):
        self.path, self.at, self.frames = path, start, []

    def read(self):
        with open(self.path, "rb") as f:
            f.seek(self.at)
            data = f.read()
        usable = len(data) // (2 * self.STEP) * (2 * self.STEP)
        samples = array.array("h")
        samples.frombytes(data[:usable])
        self.at += usable
        for at in range(0, len(samples), self.STEP):
            block = samples[at:at + self.STEP]
            self.frames.append(math.sqrt(sum(s * s for s in block) / self.STEP))
        return self.frames


# The voice's own silence: the 0.12 s pause of a comma or a full stop, with the fading ends of
# the phrases around it, stays under JOIN; a longer gap in the recording is not part of the
# speech. The synthesized length also holds the pause after the last full stop.
JOIN = 0.6
LAST_PAUSE = 0.12
WORD_GAP = 0.1


def sound_runs(frames, join=JOIN):
    """The stretches of sound in 10 ms frames, joined across the voice's own pauses (or across
    gaps up to JOIN seconds)."""
    runs = []
    limit = int(join * 100)
    for index, level in enumerate(frames):
        if level < SOUND:
            continue
        if runs and index - runs[-1][1] <= limit:
            runs[-1][1] = index + 1
        else:
            runs.append([index, index + 1])
    return runs


def voiced_seconds(frames) -> float:
    """How long the recording sounds, each stretch of sound with the pause its last sentence ends
    in; what a lost piece of audio leaves is a longer silence, not counted."""
    return sum((b - a) / 100 + LAST_PAUSE for a, b in sound_runs(frames))


def synthesized_seconds(log: str) -> float:
    """The length of the sounds the speaker started, as the log gives it."""
    return sum(int(ms) for ms in re.findall(r"Speaker: 再生開始 wav\.size=\d+ length=(\d+)ms", log)) / 1000


def spoken_answer(h, chat: int, recording, attempt: int, quiet):
    """Asks the character once and takes pictures of the stage until its answer has sounded and
    been silent again. Each picture is paired with the level of what the sink played just before
    it was taken: the recording's length when the picture began is where it stands."""
    log_start = len(h.log_text())
    audio_start = recording.stat().st_size // 2 * 2
    before = " ".join(texts(CHAT, "chatBubbleText")).count(ANSWER)
    h.activate(chat)
    click(h, chat, "chatInputArea", CHAT)
    h.type("hi there")
    h.key("Return")
    h.wait_for(lambda: " ".join(texts(CHAT, "chatBubbleText")).count(ANSWER) > before,
               "the answer shows no bubble", 60)
    shots = []
    level = Levels(recording, audio_start)
    hooks = os.environ["VIZA_TEST_HOOKS"]
    began, frames_before = time.monotonic(), layout_check.frames_run(hooks)
    # A loaded program draws seldom and unevenly: a picture shows a frame drawn after the last
    # look at which the program had drawn fewer frames, however long ago that was.
    counted = frames_before
    drawn_after = looked = recording.stat().st_size // 2 * 2
    deadline = time.monotonic() + 90
    while time.monotonic() < deadline:
        at = recording.stat().st_size // 2 * 2
        frames_now = layout_check.frames_run(hooks)
        if frames_now != counted:
            counted, drawn_after = frames_now, looked
        looked = at
        picture = h.shot(f"speaking{attempt}-{len(shots)}")
        until = recording.stat().st_size // 2 * 2
        shots.append((drawn_after, at, until, h.pixels_of(picture, MOUTH, fuzz=6)))
        log = h.log_text()[log_start:]
        started = log.count("Speaker: 再生開始")
        frames = level.read()
        heard = [i for i, loudness in enumerate(frames) if loudness >= SOUND]
        # Done once every sentence of the answer has started, every sound started has ended and
        # two seconds of silence followed (a loaded machine may start the next sentence late).
        if started >= SENTENCES and log.count("Speaker: 再生終了") >= started and heard and len(frames) - heard[-1] > 200:
            break
    # A picture shows the frame the program drew last, which a loaded machine draws later and
    # more seldom: the window of sound a picture may show reaches back one of the program's own
    # frame times, as measured over this answer, and a frame at 30 fps either way, as far as the
    # mouth may lag or lead its sound (the lag's own step measures it), beyond the 20 ms the
    # recorder holds the sound back. All in hundredths of a second.
    ran = max(1, layout_check.frames_run(hooks) - frames_before)
    ahead = math.ceil(100 / 30)
    back = 2 + ahead + math.ceil(100 * (time.monotonic() - began) / ran)
    log = h.log_text()[log_start:]
    frames = level.read()
    open_above = 2 * max(quiet) + 80
    pictures = []
    # Speech without its pauses: only the short gaps within and between words are joined over.
    words = sound_runs(frames, WORD_GAP)
    for drawn, at, until, mouth in shots:
        # The window of sound the picture may show: from `back` before it began, or before the
        # frame it shows may have been drawn, to `ahead` after its end.
        first = max(0, (min(at, drawn) - audio_start) // (2 * RATE // 100) - back)
        last = (until - audio_start) // (2 * RATE // 100) + ahead
        window = frames[first:last]
        if not window:
            continue
        # A picture whose whole window is speech, but for the short gaps of words, shows a
        # speaking mouth whichever frame of that window it shows.
        if any(a <= first and last <= b for a, b in words):
            pictures.append(("voiced", mouth > open_above))
        elif max(frames[max(0, first - 30):last]) < SOUND:
            pictures.append(("silent", mouth > open_above))
    h.note(f"try {attempt}: {ran} frames run, pictures reach back {back / 100:.2f} s and ahead {ahead / 100:.2f} s")
    h.note(f"try {attempt}: sound from frame to frame {sound_runs(frames)}, mouth's inside "
           f"{[m for _, _, _, m in shots]}, paired {pictures}")
    return {"synthesized": synthesized_seconds(log), "voiced": voiced_seconds(frames), "pictures": pictures}


# Three sentences, each spoken as a sound of its own. English moras last as long as the voice
# engine speaks their phonemes, so the mouth's timeline lines up with the sound phoneme by phoneme.
SYNC_ANSWER = ("Hello there, it is good to see you again. The weather today is bright and warm, with a light "
               "wind. Shall we go for a walk by the river later?")
SYNC_SENTENCES = 3
FRAME = 1 / 30
# The grid the pictures and the sound are compared on, and the stretch both are smoothed over
# (the ripples of the mouth and of the sound within a word are no part of their timing), in
# seconds and in steps of the grid; the lags tried, well beyond any the mouth has shown.
STEP = 0.005
SMOOTH = 10
LAGS = numpy.arange(-0.4, 0.4 + STEP / 2, STEP)
# The correlation's peak is broad and flat-topped (a mouth shape lasts a syllable): its centre
# is the top of a parabola through the correlations within this many seconds of the best lag.
PEAK = 0.1
# Busy loops beside the program, as a user's other work: all of the machine's idle time goes to
# them, but below the program's priority, so that a two-core machine still gives the program
# what it takes to draw its frames (loops of its own priority halve them there, and a mouth
# drawn seldom cannot keep to a frame).
BUSY_LOOPS = 3


class SinkClock:
    """When each sample of the growing recording of the null sink's monitor was played, on this
    process's monotonic clock. A sample is in the file only after it was played, so each look at
    the file's size bounds the time of sample 0 from above; the lowest bound over many looks is
    the recorder's shortest delivery, which its short latency keeps within a few ms."""

    def __init__(self, path):
        self.path, self.start = path, math.inf

    def look(self) -> None:
        try:
            size = self.path.stat().st_size
        except FileNotFoundError:
            return
        # The time after the look: what it saw had come before.
        now = time.monotonic()
        if size >= 2:
            self.start = min(self.start, now - (size // 2) / RATE)


def levels(samples, first: int):
    """The sound's level (RMS of 10 ms) every 5 ms of SAMPLES (16-bit mono, whose first is sample
    FIRST of the recording), with the recording's sample index of the middle of each window."""
    step = int(RATE * STEP)
    count = len(samples) // step
    power = (numpy.asarray(samples[:count * step], numpy.float64).reshape(count, step) ** 2).mean(axis=1)
    level = numpy.sqrt((power[:-1] + power[1:]) / 2)
    middles = first + (numpy.arange(len(level)) + 1) * step
    return level, middles


def lag_of(times, values, level_times, level):
    """The lag in seconds (positive: VALUES after the sound) at which VALUES taken at TIMES match
    where sound is heard best, by normalised cross-correlation, with the correlation there."""
    def smoothed(signal):
        return numpy.convolve(signal, numpy.ones(SMOOTH) / SMOOTH, mode="same")
    grid = numpy.arange(max(times[0], level_times[0]), min(times[-1], level_times[-1]), STEP)
    mouth = smoothed(numpy.interp(grid, times, numpy.asarray(values, numpy.float64)))
    heard = smoothed((numpy.interp(grid, level_times, level) >= SOUND).astype(numpy.float64))
    scores = []
    for lag in LAGS:
        shift = int(round(lag / STEP))
        a, b = (mouth[shift:], heard[:len(heard) - shift]) if shift >= 0 else (mouth[:shift], heard[-shift:])
        scores.append(numpy.corrcoef(a, b)[0, 1] if a.std() > 0 and b.std() > 0 else -1.0)
    scores = numpy.asarray(scores)
    best = int(numpy.argmax(scores))
    near = numpy.abs(LAGS - LAGS[best]) <= PEAK + STEP / 2
    curve = numpy.polyfit(LAGS[near], scores[near], 2)
    lag = -curve[1] / (2 * curve[0]) if curve[0] < 0 else LAGS[best]
    return float(lag), float(scores[best])


def busy_loops(h, count: int):
    return [h.spawn(f"busy{n}", ["nice", "-n", "19", "sh", "-c", "while :; do :; done"]) for n in range(count)]


def synced_answer(h, chat: int, recording, label: str):
    """Asks the character once and reads its mouth from the screen thirty times a second until
    the answer has sounded and been silent again. Gives the pictures' times, how long each
    reading took, the mouth's open area in each, the sound's level with its times, the log of the
    answer and the program's own frame time over it."""
    clock = SinkClock(recording)
    clock.look()
    first = recording.stat().st_size // 2
    log_start = len(h.log_text())
    heard = Levels(recording, first * 2)
    width, height = h.size(h.main)
    # The character stands in the middle of the stage: its face, whatever its breath and nods.
    box = (int(width * 0.35), int(height * 0.3), int(width * 0.3), int(height * 0.4))
    hooks = os.environ["VIZA_TEST_HOOKS"]
    h.activate(chat)
    click(h, chat, "chatInputArea", CHAT)
    h.type("hi there")
    h.key("Return")
    began, frames_before = time.monotonic(), layout_check.frames_run(hooks)
    pictures = []
    with h.reader(h.main, box) as read:
        due = time.monotonic()
        checked = due
        deadline = due + 120
        while True:
            # Between pictures the recording is looked at, each look bounding its clock.
            while time.monotonic() < due:
                clock.look()
                time.sleep(0.001)
            # A picture late on a loaded machine is taken at once, the next a frame after it.
            due = max(due + FRAME, time.monotonic())
            pixels, before, after = read()
            clock.look()
            h.expect(pixels is not None, "the stage's window is gone")
            pictures.append(((before + after) / 2, after - before, h.count_colour(pixels, MOUTH, 6)))
            if after - checked < 0.5:
                continue
            checked = after
            log = h.log_text()[log_start:]
            started = log.count("Speaker: 再生開始")
            frames = heard.read()
            loud = [i for i, level in enumerate(frames) if level >= SOUND]
            # Done once every sentence has started, every sound started has ended and a second
            # and a half of silence followed.
            if started >= SYNC_SENTENCES and log.count("Speaker: 再生終了") >= started and loud and \
                    len(frames) - loud[-1] > 150:
                break
            h.expect(after < deadline, f"{label}: the answer was not heard to its end within two minutes")
    frame_time = (time.monotonic() - began) / max(1, layout_check.frames_run(hooks) - frames_before)
    log = h.log_text()[log_start:]
    with open(recording, "rb") as f:
        f.seek(first * 2)
        data = f.read()
    samples = array.array("h")
    samples.frombytes(data[:len(data) // 2 * 2])
    level, middles = levels(samples, first)
    return {"times": numpy.asarray([t for t, _, _ in pictures]), "reads": numpy.asarray([d for _, d, _ in pictures]),
            "mouth": numpy.asarray([m for _, _, m in pictures]), "level_times": clock.start + middles / RATE,
            "level": level, "log": log, "frame_time": frame_time}


def measured_lag(h, answer, label: str):
    """The mouth's lag behind the sound over the answer, with the correlation at that lag and the
    error the reading of the screen may add to it."""
    level, level_times = answer["level"], answer["level_times"]
    loud = numpy.nonzero(level >= SOUND)[0]
    h.expect(len(loud) > 0, f"{label}: the null sink heard nothing of the answer")
    begin, end = level_times[loud[0]] - 0.5, level_times[loud[-1]] + 0.5
    times = answer["times"]
    inside = (times >= begin) & (times <= end)
    mouth = answer["mouth"][inside]
    h.expect(inside.sum() > 60, f"{label}: only {inside.sum()} pictures of the stage fell while the answer sounded")
    h.expect(mouth.max() > 0, f"{label}: the mouth never opened in {inside.sum()} pictures while the answer sounded")
    lag, score = lag_of(times[inside], mouth, level_times, level)
    # A picture shows the screen at some instant of its reading; its time is the reading's middle.
    error = float(numpy.mean(answer["reads"][inside])) / 2
    spacing = numpy.diff(times[inside])
    h.note(f"{label}: {inside.sum()} pictures {numpy.median(spacing) * 1000:.1f} ms apart (longest "
           f"{spacing.max() * 1000:.0f} ms), reading error {error * 1000:.1f} ms, the program's frames "
           f"{answer['frame_time'] * 1000:.1f} ms apart; the mouth lags the sound by {lag * 1000:.1f} ms "
           f"(r = {score:.2f})")
    return lag, score, error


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
        chat = layout_check.open_ai_window(h)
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
            # The list shows the voice already while its terms still ask: chosen is only once
            # they have been answered.
            consent = h.windows(CONSENT)
            if shown and not re.search(PLACEHOLDER, shown) and not consent:
                return True
            if not consent:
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
                consent = h.within(lambda: h.windows(CONSENT), 10)
                if not consent:
                    h.key("Escape")
                    return False
            click(h, consent[0], "acceptButton", CONSENT)
            return h.within(lambda: not h.windows(CONSENT), 10)
        h.wait_for(chosen, "no voice is chosen", 90, 0)
        voice = combo_text(SETTINGS, "voiceComboBox")
        h.note(f"voice chosen: {voice}")
        h.close(settings)
        h.wait_for(lambda: not h.windows(SETTINGS), "the settings window does not close")

    with h.step("the whole answer is heard on the null sink, with the mouth open while it sounds and shut in silence"):
        # The chat window stands right of the stage, so that the stage's pictures show the face.
        h.move(chat, 1250, 500)
        h.activate(h.main)
        h.pointer(h.main, 700, 20)
        quiet = []
        for i in range(4):
            quiet.append(h.pixels_of(h.shot(f"quiet{i}"), MOUTH, fuzz=6))
            h.pause(0.3)
        h.note(f"mouth's inside while quiet: {quiet}")
        recording = h.path("speakers.raw")
        # A short latency, so that what is in the file is what the sink has just played.
        recorder = h.spawn("parec", ["parec", "-d", "viza_speakers.monitor", "--format=s16le", f"--rate={RATE}",
                                     "--channels=1", "--raw", "--latency-msec=20", str(recording)])
        h.wait_for(lambda: recording.exists() and recording.stat().st_size > RATE // 10,
                   "the null sink's recorder writes nothing", 30)
        # A loaded machine may take few pictures while the answer sounds: the character is asked
        # again until enough of them fell in sound and in silence.
        results, pictures = [], []
        # Each mouth shape of a word shows in some pictures shut (its closed consonants), so the
        # share of open ones is taken over enough pictures to tell.
        for attempt in range(3):
            result = spoken_answer(h, chat, recording, attempt, quiet)
            results.append(result)
            pictures += result["pictures"]
            if [level for level, _ in pictures].count("voiced") >= 8 and [level for level, _ in pictures].count(
                    "silent") >= 2:
                break
        h.end(recorder)
        for result in results:
            h.note(f"synthesized {result['synthesized']:.2f} s, voiced in the recording {result['voiced']:.2f} s")
            h.expect(result["synthesized"] > 2, f"the answer's speech is only {result['synthesized']:.2f} s long")
            h.expect(abs(result["voiced"] - result["synthesized"]) <= 0.1 * result["synthesized"],
                     f"the null sink heard {result['voiced']:.2f} s of the {result['synthesized']:.2f} s synthesized")
        voiced_open = [opened for level, opened in pictures if level == "voiced"]
        silent_open = [opened for level, opened in pictures if level == "silent"]
        h.expect(len(voiced_open) >= 4 and len(silent_open) >= 2,
                 f"too few pictures of the stage fell while the answer sounded and after it: {pictures}")
        h.expect(sum(voiced_open) >= 0.6 * len(voiced_open),
                 f"the mouth is shut in {voiced_open.count(False)} of {len(voiced_open)} pictures taken while "
                 "the answer sounds")
        h.expect(silent_open.count(True) <= 0.15 * len(silent_open),
                 f"the mouth is open in {silent_open.count(True)} of {len(silent_open)} pictures taken in silence")

    # The mouth's timing, measured: pictures thirty times a second against the sound recorded
    # with a short latency, over an answer of three English sentences (English moras last as
    # long as the engine speaks their phonemes, so the mouth's timeline follows the sound phoneme
    # by phoneme).
    urllib.request.urlopen(f"http://127.0.0.1:{port}/_fixture/set?answer={urllib.parse.quote(SYNC_ANSWER)}",
                           timeout=10).close()
    recording = h.path("speakers-sync.raw")
    # The monitor passes on what the sink played within a few ms.
    recorder = h.spawn("parec", ["parec", "-d", "viza_speakers.monitor", "--format=s16le", f"--rate={RATE}",
                                 "--channels=1", "--raw", "--latency-msec=5", str(recording)])
    h.wait_for(lambda: recording.exists() and recording.stat().st_size > RATE // 10,
               "the null sink's recorder writes nothing", 30)
    for label, loops in (("quiet", 0), ("beside busy loops", BUSY_LOOPS)):
        with h.step(f"the mouth moves with the voice within a frame, {label}"):
            busy = busy_loops(h, loops)
            try:
                answer = synced_answer(h, chat, recording, label)
            finally:
                for process in busy:
                    h.end(process)
            spoken = answer["log"].count("Speaker: 再生開始")
            h.expect(spoken >= SYNC_SENTENCES, f"{label}: only {spoken} of the {SYNC_SENTENCES} sentences sounded")
            lag, score, error = measured_lag(h, answer, label)
            h.expect(score > 0.5, f"{label}: the mouth's movement does not follow the sound (r = {score:.2f})")
            # One frame at 30 fps, or one of the program's own where a slow machine draws fewer:
            # the mouth cannot show its sound sooner than its frame does.
            frame = max(FRAME, answer["frame_time"])
            h.expect(abs(lag) <= frame + error,
                     f"{label}: the mouth lags the voice by {lag * 1000:.0f} ms, more than a frame "
                     f"({frame * 1000:.0f} ms)")
    h.end(recorder)

    with h.step("speech and the voice are still set after a restart"):
        h.expect(h.stop() == 0, "the program did not end with 0")
        h.start_signed_in()
        chat = layout_check.open_ai_window(h)
        h.wait_drawn(chat, "the AI window")
        settings = open_settings(h, chat)
        scroll_to(h, settings, "voiceComboBox")
        h.wait_for(lambda: checked(SETTINGS, "ttsSwitch"), "speech is off after the restart")
        h.wait_for(lambda: combo_text(SETTINGS, "voiceComboBox") == voice, "the voice chosen is gone after the restart")
        h.close(settings)

    h.expect(h.stop() == 0, "the program did not end with 0")


harness.run(scenario, sound=True)
