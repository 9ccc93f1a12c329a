"""Motion recorder: the settings menu's "Create animation data" opens the recorder over the
main window with the demo character chosen and an empty graph; recording for two seconds shows
the recording label and, once stopped, a curve in the graph; the play-all button shows the
timeline while the take plays and its stop hides it; saving writes a .motion3.json into
the folder typed in the file dialog and hands that folder to the desktop's opener; a take saved
under a name typed without its ending, as the dialog first offers it, is a .motion3.json in the
model's motions folder; a video without sound read from a file shows its length, and recording
from it ends by itself at its end."""
import json
import re
import subprocess
import urllib.parse
from pathlib import Path

import harness
import layout_check

TITLE = "(アニメーションデータ作成|Create animation data)"


def items(h, name: str):
    """The shown items of the recorder window named NAME (their rects in the window)."""
    layout = layout_check.read_layout(str(h.path("hooks")))
    for window in layout.get("windows", []):
        if re.fullmatch(TITLE, window.get("title") or ""):
            return [item for item in window["items"] if item.get("name") == name]
    return []


def centre(h, name: str):
    found = items(h, name)
    h.expect(found, f"the recorder window shows no {name}")
    x, y, w, hh = found[0]["rect"]
    return int(x + w / 2), int(y + hh / 2)


def texts_below(h, name: str):
    """The texts of the item named NAME and of every item inside it."""
    layout = layout_check.read_layout(str(h.path("hooks")))
    for window in layout.get("windows", []):
        if not re.fullmatch(TITLE, window.get("title") or ""):
            continue
        all_items = window["items"]
        roots = {i for i, item in enumerate(all_items) if item.get("name") == name}
        texts = []
        for i, item in enumerate(all_items):
            j = i
            while j is not None and j >= 0 and j not in roots:
                j = all_items[j].get("parent")
            if j in roots and item.get("text"):
                texts.append(item["text"])
        return texts
    return []


def save_as(h, recorder: int, name: str) -> None:
    """Presses the recorder's save button and enters NAME in the file dialog it opens."""
    h.click(recorder, *centre(h, "saveButton"))
    dialog = h.window("(Export Motion Data)", what="the save button opens no file dialog")
    h.activate(dialog)
    h.pause(1.0)
    h.key("ctrl+a")
    h.type(name)
    h.key("Return")


def scenario(h: harness.Harness):
    h.demo_character()
    h.without_tips()
    layout_check.hooks(h)
    h.start_signed_in()

    with h.step("the settings menu's entry opens the recorder with the model and an empty graph"):
        h.press(h.settings_button())
        h.pause(0.5)
        h.press(h.settings_entry(3))
        recorder = h.window(TITLE, what="the settings menu opens no motion recorder")
        h.move(recorder, 1000, 0)
        h.wait_drawn(recorder, "the motion recorder")
        h.wait_for(lambda: any(texts_below(h, "modelBox")), "the model box names no model")
        h.note(f"the model box shows {texts_below(h, 'modelBox')}")
        h.pause(1.0)
        x, y, w, hh = items(h, "graph")[0]["rect"]
        graph = f"{int(w)}x{int(hh)}+{int(x)}+{int(y)}"
        h.crop(h.grab(recorder, "empty", "the motion recorder"), graph, "empty-graph")

    with h.step("recording for two seconds shows the label and then a curve"):
        h.click(recorder, *centre(h, "recordButton"))
        h.wait_for(lambda: any("●" in t for t in texts_below(h, "recordingLabel")),
                   "the recording label does not show")
        h.pause(2.5)
        h.note(f"while recording the label reads {texts_below(h, 'recordingLabel')}")
        h.click(recorder, *centre(h, "recordButton"))
        h.wait_for(lambda: not items(h, "recordingLabel"), "the recording does not stop")
        h.pause(1.0)
        h.crop(h.grab(recorder, "recorded", "the motion recorder"), graph, "recorded-graph")
        h.expect(h.differing("empty-graph", "recorded-graph") > 500, "the graph shows no curve after the recording")

    with h.step("the play-all button plays the take on the timeline and its stop ends it"):
        h.click(recorder, *centre(h, "playAllButton"))
        h.wait_for(lambda: items(h, "timeline"), "the timeline does not show")
        h.wait_for(lambda: items(h, "playbackIndicator"), "the graph shows no playback indicator")
        h.pause(1.0)
        h.click(recorder, *centre(h, "playAllButton"))
        h.wait_for(lambda: not items(h, "timeline"), "the timeline stays after the stop")

    with h.step("saving writes the take where the file dialog says and opens its folder"):
        target = h.home / "takes"
        target.mkdir(parents=True, exist_ok=True)
        before = len(h.opened())
        save_as(h, recorder, str(target / "take.motion3.json"))
        saved = target / "take.motion3.json"
        h.wait_for(saved.exists, "no motion file was written")
        motion = json.loads(saved.read_text(encoding="utf-8"))
        h.expect(motion.get("Version") == 3 and motion["Meta"]["CurveCount"] == len(motion["Curves"]) > 0,
                 "the motion file does not hold the recorded curves")
        h.wait_for(lambda: len(h.opened()) > before, "the folder was not opened")
        h.expect(h.opened()[-1].endswith("/takes"), f"the opener was given {h.opened()[-1]}")

    with h.step("a take saved as take1 where the dialog starts is take1.motion3.json in the model's motions folder"):
        before = len(h.opened())
        save_as(h, recorder, "take1")
        h.wait_for(lambda: len(h.opened()) > before, "saving take1 opened no folder")
        folder = Path(urllib.parse.unquote(urllib.parse.urlparse(h.opened()[-1]).path))
        h.note(f"the take was saved into {folder}")
        h.expect(folder.name == "motions" and (folder.parent / "Nori.model3.json").exists(),
                 f"the dialog did not start in the model's motions folder but in {folder}")
        saved = folder / "take1.motion3.json"
        h.wait_for(saved.exists, f"no take1.motion3.json in {folder}")
        h.expect(not (folder / "take1").exists() and not (h.home / "take1").exists(), "a file take1 without ending was written")
        h.expect(json.loads(saved.read_text(encoding="utf-8")).get("Version") == 3, "take1.motion3.json is no motion file")

    with h.step("a video without sound read from a file shows its length, and recording from it ends at its end"):
        video = h.home / "silent.mp4"
        subprocess.run(["ffmpeg", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                        "testsrc=size=160x90:rate=25:duration=2", "-c:v", "libx264", "-pix_fmt", "yuv420p",
                        str(video)], check=True, timeout=60)
        h.click(recorder, *centre(h, "fileButton"))
        dialog = h.window("(動画ファイルを選択|Select video file)", what="the file button opens no file dialog")
        h.activate(dialog)
        h.pause(1.0)
        h.key("ctrl+a")
        h.type(str(video))
        h.key("Return")
        h.wait_for(lambda: any(re.match(r"silent\.mp4 \(2\.\d\d", t) for t in texts_below(h, "fileText")),
                   "the file's line does not show the video's length", 60, 0.5)
        h.note(f"the file's line reads {texts_below(h, 'fileText')}")
        h.expect(not any("Invalid" in t for t in texts_below(h, "fileText")), "the video is called invalid")
        h.click(recorder, *centre(h, "recordButton"))
        h.wait_for(lambda: any("●" in t for t in texts_below(h, "recordingLabel")),
                   "recording from the video does not start")
        h.wait_for(lambda: not items(h, "recordingLabel"), "recording from the video does not end at its end", 90, 0.5)

    h.close(recorder)
    h.expect(h.stop() == 0, "the program did not end with 0")


harness.run(scenario)
