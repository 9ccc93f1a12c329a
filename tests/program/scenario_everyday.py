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
import layout_check
from scenario_motions import MOTION_WINDOW, MotionWindow
from scenario_parameters import TUTORIAL, ParameterWindow, controls_of, stage_spread

RESET = r"^(位置、拡縮、回転のリセット|Reset.*)$"
HERE = Path(__file__).resolve().parent


def screenshots(h):
    return h.files(h.home, "orvena VIZA [0-9]*.png")


def keys_step(h):
    with h.step("a key selector's window closed from its title bar while it records leaves F3 working"):
        motions = MotionWindow(h)
        # The first expression's card: its header, then its key selector once it has unfolded.
        header = motions.expression_card_y(0)
        motions.at(388, header)

        def unfolded():
            return motions.key_selector_below(motions.shot("unfolded"), header + 22)
        selector = h.wait_for(unfolded, "no key selector in the first expression's unfolded card", 15, 0.25)
        motions.at(120, selector + 13)
        h.key("F10")
        h.pause(0.5)
        h.close(motions.id)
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
        # Drawn once its footer's button shows in the theme's colour (before, the window shows
        # what lay under it) and two pictures in a row are alike.
        def listed():
            h.grab(models, "list-before", "the model list")
            return (h.pixels_of("list-before", "#7f38ff") > 1500 and h.grab(models, "list-again", "the model list")
                    and h.differing("list-before", "list-again") < 100)
        h.wait_for(listed, "the model list shows no list", 40, 0.3)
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
            # The list repaints where the question stood in its own time on a loaded machine.
            h.within(lambda: h.grab(models, "list-after", "the model list") and
                     h.differing("list-before", "list-after") < 500, 15, 0.3)
            n = h.differing("list-before", "list-after")
            h.note(f"model list after the question closed (round {round}): {n} pixels differ from before")
            h.expect(n < 500, f"the closed question stays painted over the model list (round {round})")
            h.activate(models)
        h.close(models)


def phone_step(h):
    with h.step("a phone connected and disconnected in the phone window gives the model its camera back"):
        h.activate(h.main)
        h.choose_face(2, r'Webcam "synthetic:turn"', "the face list does not offer the turning head")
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
        window = ParameterWindow(h)
        tutorial = h.within(lambda: h.windows(f"^{TUTORIAL}$"), 10)
        if tutorial:
            h.close(tutorial[0])
        turning = stage_spread(h)
        window.remove_head_connections()
        still = stage_spread(h)
        h.note(f"save as: the stage moves {turning} with the head's connections, {still} without")
        h.expect(turning > 2 * still + 5000, "without the head's connections the model turns as before")
        window.menu(8)  # Save As, below save
        chooser = h.window("Save viza.json", what="Save As asks for no file")
        h.activate(chooser)
        saved = model / "Zed.viza.json"
        h.key("ctrl+a")
        h.type(str(saved))
        h.key("Return")
        h.wait_for(saved.exists, "Save As wrote no file beside the model", 10)
        h.expect(controls_of("Yaw", saved) == "", "the file saved as keeps the head's turn")
        h.expect(controls_of("Yaw", model / "Nori.viza.json"), "Save As wrote the original too")
        h.close(window.id)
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
    layout_check.hooks(h)  # the parameter window's cells are read from the program's layout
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
