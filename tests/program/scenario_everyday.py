"""Everyday use over an evening: every shortcut still works after a key selector's window was
closed from its title bar, and a macro pad's 1 ms tap in the background counts; the reset
question shows whole at once and leaves nothing behind once closed; a phone connected and
disconnected gives the model back its camera, also after a restart; a .viza.json saved with
Save As beside the original is the one the next start loads; files dropped from a folder named
j.doe make an item, and a dropped .zip is refused with its reason on screen."""
import json
import shutil
import subprocess
import sys
from pathlib import Path

import harness

MOTION_WINDOW = r"^(表情・モーション 【.*】|Expressions & Motions \[.*\])$"
RESET = r"^(位置、拡縮、回転のリセット|Reset.*)$"
HERE = Path(__file__).resolve().parent


def screenshots(h):
    return list(h.home.rglob("orvena VIZA [0-9]*.png"))


def key_selector_below(h, picture: str, top: int):
    """The first row below TOP where the column x 120 has an input field's inside for 24 to 28
    rows: a key selector (a text field is 36)."""
    run, start = 0, None
    for y, colour in enumerate(h.column(picture, 120)):
        if y < top:
            continue
        if colour == "303030":
            start = y if run == 0 else start
            run += 1
            continue
        if 24 <= run <= 28:
            return start
        run = 0
    return None


def stage_spread(h) -> int:
    return h.movement()[0]


def controls_of(source: str, path) -> set:
    """The controls a source drives in a .viza.json file."""
    found = set()

    def walk(node):
        if isinstance(node, dict):
            if node.get("sourceId") == source and "controlId" in node:
                found.add(node["controlId"])
            for value in node.values():
                walk(value)
        elif isinstance(node, list):
            for value in node:
                walk(value)
    walk(json.loads(Path(path).read_text(encoding="utf-8-sig")))
    return found


def keys_step(h):
    with h.step("a key selector's window closed from its title bar while it records leaves F3 working"):
        w = h.size(h.main)[0]
        h.activate(h.main)
        h.press(h.menu_button(7))
        motions = h.window(MOTION_WINDOW, what="the main window's button opens no expressions-and-motions window")
        h.resize(motions, 440, 1150)
        h.move(motions, w + 20, 0)
        h.activate(motions)
        h.wait_drawn(motions, "the expressions-and-motions window")
        # The first expression's card: its header, then its key selector once it has unfolded.
        header = 40 + 20 + 30 + 8 + 52 + 22
        h.click(motions, 388, header)

        def unfolded():
            h.grab(motions, "unfolded", "the expressions-and-motions window")
            return key_selector_below(h, "unfolded", header + 22)
        selector = h.wait_for(unfolded, "no key selector in the first expression's unfolded card", 15, 0.25)
        h.click(motions, 120, selector + 13)
        h.pause(0.4)
        h.key("F10")
        h.pause(0.5)
        h.close(motions)
        h.expect(h.gone(MOTION_WINDOW), "the expressions-and-motions window stays after its close")
        h.activate(h.main)
        before = len(screenshots(h))
        h.hold("F3", 0.1)
        h.wait_for(lambda: len(screenshots(h)) > before, "after a key selector's window closed, F3 saves no picture", 10)
    with h.step("a 1 ms tap of the expression's key while another program has the focus turns it on and off"):
        h.other_window()
        h.shot("before_tap")
        h.xdotool("key", "--delay", 1, "F10")
        h.settle("before_tap", "tapped")
        on = h.differing("before_tap", "tapped")
        h.expect(on > h.SAME, "a 1 ms tap of F10 in the background starts no expression")
        h.xdotool("key", "--delay", 1, "F10")
        h.settle("tapped", "untapped")
        back = h.differing("before_tap", "untapped")
        h.note(f"background taps: {on} pixels change with the expression on, {back} stay changed once it is off")
        # The character breathes and blinks meanwhile: back is nearer to before than to the tilt.
        h.expect(back < on // 2, "a second 1 ms tap of F10 does not end the expression")
        h.close_other_window()


def redraw_step(h):
    with h.step("Esc in the model list asks whole at once, and the closed question leaves the list as it was"):
        h.activate(h.main)
        h.press(h.menu_button(0))
        models = h.window("(モデル一覧|Model list)", what="the main menu opens no model list")
        h.move(models, 900, 100)
        h.activate(models)
        h.wait_drawn(models, "the model list")
        h.pause(1.5)
        h.grab(models, "list-before", "the model list")
        for round in (1, 2):
            h.key("Escape")
            reset = h.window(RESET, what=f"Esc in the model list asks nothing (round {round})")
            # The pointer stays where it is: passing over the question would make it draw.
            answer = 0

            def drawn():
                nonlocal answer
                answer = h.try_grab(reset, "reset") and h.pixels_of("reset", "#7f38ff")
                return answer > 1500
            h.within(drawn, 15, 0.2)
            h.note(f"reset question (round {round}): {answer} pixels of its answer's colour")
            h.expect(answer > 1500, f"the reset question opens empty (round {round})")
            h.close(reset)
            h.expect(h.gone(RESET), f"the reset question stays after its close (round {round})")
            h.pause(1)
            h.grab(models, "list-after", "the model list")
            n = h.differing("list-before", "list-after")
            h.note(f"model list after the question closed (round {round}): {n} pixels differ from before")
            h.expect(n < 500, f"the closed question stays painted over the model list (round {round})")
            h.activate(models)
        h.close(models)


def phone_step(h):
    with h.step("a phone connected and disconnected in the phone window gives the model its camera back"):
        h.activate(h.main)
        chosen = h.log_count(r'Set face tracking device: Webcam "synthetic:turn"')
        h.face_list(2)
        h.wait_for(lambda: h.log_count(r'Set face tracking device: Webcam "synthetic:turn"') > chosen,
                   "the face list does not offer the turning head", 10)
        mobile = h.camera_menu_window(350, "(モバイル接続|Mobile connection)", "phone window")
        h.click(mobile, 203, 408)
        h.expect(h.in_log(r"Start mobile server \d+"), "the phone window's button starts no server")
        port = int(h.log_text().rsplit("Start mobile server ", 1)[1].split()[0])
        h.expect(h.in_log("Set face tracking device: Mobile waiting"), "starting the server does not make the model wait")
        script = h.path("phone.txt")
        script.write_text("name Program test\nface 6d1c 150 40\n")
        h.run_tool([h.tool("viza-fake-phone"), "--to", f"127.0.0.1:{port}", script], timeout=30)
        h.expect(h.in_log('Set face tracking device: Mobile wait "'), "the model does not follow the phone")
        h.click(mobile, 203, 408)
        h.expect(h.in_log("Stop mobile server"), "the phone window's button stops no server")
        h.expect(h.in_log(r"\[Model::releasePhone\].*synthetic:turn"), "disconnecting the phone does not give the camera back")
        h.close(mobile)
        taken = h.log_count(r'Set face tracking device: Webcam "synthetic:turn"')
        h.expect(h.stop() == 0, "the program did not end with 0 after the phone")
        h.expect(h.settings_value("Model_0", "cameraId") == "synthetic:turn", "settings.ini lost the camera after the phone")
        h.expect(h.settings_value("Model_0", "usingMobile") != "true", "settings.ini still waits for the phone")
    with h.step("after a restart the model takes the turning head again"):
        h.start_signed_in()
        h.wait_for(lambda: h.log_count(r'Set face tracking device: Webcam "synthetic:turn"') > taken,
                   "after the phone and a restart the model does not take the turning head", 20)


def save_as_step(h, model: Path):
    with h.step("without the head's connections, saved with Save As beside the original"):
        h.activate(h.main)
        w = h.size(h.main)[0]
        h.press(h.menu_button(8))
        param = h.window("^(パラメータ設定|Parameter settings) .*", what="the main menu opens no parameter settings window")
        h.resize(param, 500, 1200)
        h.move(param, min(w - 20, 1420), 0)
        h.wait_drawn(param, "the parameter settings window")
        tutorial = h.within(lambda: h.windows("^(再生確認|Playback Confirmation)$"), 10)
        if tutorial:
            h.close(tutorial[0])
        turning = stage_spread(h)
        # The remove buttons of Yaw's, Pitch's and Roll's cells, the lowest first; the next cell
        # takes the place of a removed one. A click the row does not answer is given again.
        for cell in (579, 579, 439, 439, 299, 299):
            row = f"290x36+48+{cell}"

            def removed():
                h.crop(h.grab(param, "cells", "the parameter settings window"), row, "row-before")
                h.pointer(param, 167, cell + 18)
                h.pause(0.4)
                h.xdotool("click", 1)
                return h.within(lambda: h.try_grab(param, "cells") and
                                h.differing(h.crop("cells", row, "row-after"), "row-before") > 100, 5, 0.2)
            h.wait_for(removed, f"the cell at {cell} of the parameter window is not removed", 30, 0)
        still = stage_spread(h)
        h.note(f"save as: the stage moves {turning} with the head's connections, {still} without")
        h.expect(turning > 2 * still + 5000, "without the head's connections the model turns as before")
        # The window's menu (at its top right): Save As is its last entry, below two separators.
        h.click(param, 464, 40)
        h.pause(0.5)
        h.click(param, 436, 64 + 8 * 25 + 12 + 14)
        chooser = h.window("Save viza.json", what="Save As asks for no file")
        h.activate(chooser)
        saved = model / "Zed.viza.json"
        h.key("ctrl+a")
        h.type(str(saved))
        h.key("Return")
        h.wait_for(saved.exists, "Save As wrote no file beside the model", 10)
        h.expect(not controls_of("Yaw", saved), "the file saved as keeps the head's turn")
        h.expect(controls_of("Yaw", model / "Nori.viza.json"), "Save As wrote the original too")
        h.close(param)
        h.expect(h.stop() == 0, "the program did not end with 0 after Save As")
        h.expect(h.settings_value("Model_0", "vizaJson") == "Zed.viza.json",
                 "settings.ini keeps no record of the file saved last")
    with h.step("the next start loads the file saved last and says so"):
        h.start_signed_in()
        h.expect(h.in_log(r"Use: *.*Zed\.viza\.json"), "the next start does not load the file saved last")
        h.expect(h.in_log(r"showVizaJsonNotice.*Zed\.viza\.json"), "the window does not say which .viza.json it loaded")
        again = stage_spread(h)
        h.note(f"save as: {again} after the restart")
        h.expect(again < 2 * still + 5000, "after the restart the model turns again: the file saved as was not loaded")


def drop_step(h, model: Path):
    folder = h.path("j.doe")
    folder.mkdir()
    h.magick("convert", "-size", "160x160", "xc:red", folder / "red.png")
    shutil.make_archive(str(folder / "Nori"), "zip", model)
    w, hgt = h.size(h.main)

    def drop(path: Path) -> subprocess.Popen:
        return h.spawn("drop", [sys.executable, HERE / "xdnd_drop.py", h.main, w // 2, hgt // 2, path])

    with h.step("a picture dropped from a folder named j.doe becomes an item"):
        h.activate(h.main)
        dropper = drop(folder / "red.png")
        h.wait_for(lambda: dropper.poll() is not None, "the drop is never answered", 30)
        h.expect(dropper.returncode == 0, "the main window refuses a picture dropped from a folder named j.doe")
        h.expect(h.in_log(r"addTemporaryItem.*j\.doe/red\.png"), "the picture dropped from j.doe made no item")
    with h.step("a dropped .zip is refused with a box that says why"):
        dropper = drop(folder / "Nori.zip")
        box = h.window("Error", what="a dropped .zip is refused without a word")
        h.expect(h.in_log(r"Refused:.*Nori\.zip"), "the refused .zip is not named")
        h.activate(box)
        h.key("Return")
        h.expect(h.gone("Error"), "the refusal's box stays after Return")
        h.end(dropper)


def scenario(h: harness.Harness):
    model = h.demo_character()
    # The first expression tilts head and body far, which the stage shows plainly.
    (model / "expressions" / "Smile.exp3.json").write_text(json.dumps(
        {"FadeInTime": 0.2, "FadeOutTime": 0.2,
         "Parameters": [{"Id": "ParamAngleZ", "Value": 30, "Blend": "Overwrite"},
                        {"Id": "ParamBodyAngleZ", "Value": 10, "Blend": "Overwrite"}]}))
    h.setting("version", "2.7.2")
    h.setting("port", str(harness.free_port()))
    h.setting("path", str(model / "Nori.model3.json"), group="Model_0")
    h.setting("cameraId", "synthetic:face", group="Model_0")
    h.without_tips()
    h.start_signed_in()
    h.move(h.main, 0, 0)
    keys_step(h)
    redraw_step(h)
    phone_step(h)
    h.move(h.main, 0, 0)
    save_as_step(h, model)
    h.move(h.main, 0, 0)
    # Last: the dropped picture covers the character.
    drop_step(h, model)
    h.expect(h.stop() == 0, "the program did not end with 0")


harness.run(scenario, budget=720)
