"""Motions and expressions: a motion key set in the model's settings file plays while another
program has the focus; in the expressions-and-motions window a motion gets a key (with its
background switch), a new expression is made in the editor panel and gets a key, and the saved
model settings bring both keys back after a restart."""
import json
import time

import harness

MOTION_WINDOW = r"^(表情・モーション 【.*】|Expressions & Motions \{.*\})$"
NOTICE = "(モデル改変時の注意事項！|Notes on editing models!)"


def held_motion(pose: dict, seconds: float) -> dict:
    """A motion that holds the pose for its whole length."""
    return {"Version": 3,
            "Meta": {"Duration": seconds, "Fps": 30, "Loop": False, "AreBeziersRestricted": True,
                     "CurveCount": len(pose), "TotalSegmentCount": len(pose), "TotalPointCount": 2 * len(pose),
                     "UserDataCount": 0, "TotalUserDataSize": 0, "FadeInTime": 0.1, "FadeOutTime": 0.1},
            "Curves": [{"Target": "Parameter", "Id": k, "Segments": [0, v, 0, seconds, v]} for k, v in pose.items()]}


def background_motion_fixture(h, model) -> None:
    """The demo character's head-shake motion, made into one that holds the head tilted far to
    one side with the mouth open for five seconds, gets F7 with its background switch on, as the
    user leaves it in the model's settings file (the option itself is on by default). Its nod
    holds the head to the other side for four seconds."""
    (model / "motions" / "ShakeHead.motion3.json").write_text(json.dumps(held_motion(
        {"ParamAngleZ": 30, "ParamAngleX": 30, "ParamBodyAngleZ": 10, "ParamMouthOpenY": 1}, 5), indent=2))
    (model / "motions" / "Nod.motion3.json").write_text(json.dumps(held_motion(
        {"ParamAngleZ": -30, "ParamAngleX": -30, "ParamBodyAngleZ": -10, "ParamMouthOpenY": 1}, 4), indent=2))
    path = model / "Nori.viza.json"
    document = json.loads(path.read_text(encoding="utf-8-sig"))
    key = "motions/ShakeHead.motion3.json"
    entries = document.setdefault("motions", [])
    entry = next((e for e in entries if e.get("fileKey") == key), None)
    if entry is None:
        entry = {"fileKey": key}
        entries.append(entry)
    entry.update({"shortcut": "F7", "backgroundEnabled": True})
    path.write_text(json.dumps(document, indent=2))


class MotionWindow:
    """The expressions-and-motions window of the current model, beside the main window so that
    no picture of the stage shows it, tall enough for its whole list. Its column (30 in from
    either side) holds, 8 apart below the 40 high header and 20 more: the expressions' line (30
    high), the clear card and the expression cards (44 high while folded), the create and load
    buttons (44), 4 of space, the motions' line, the clear and stop cards, the motion cards
    (Idle, Nod, ShakeHead, SwapHairClip) and their load button."""

    def __init__(self, h):
        self.h = h
        w = h.size(h.main)[0]
        h.activate(h.main)
        h.press(h.menu_button(7))
        self.id = h.window(MOTION_WINDOW, what="the main window's button opens no expressions-and-motions window")
        h.resize(self.id, 440, 1150)
        h.move(self.id, w + 20, 0)
        h.activate(self.id)
        h.wait_drawn(self.id, "the expressions-and-motions window")
        # Moved and resized before it draws again, the window shows for a while what lay under
        # it (the stage), which wait_drawn takes for drawn: its own dark grey header says it is.
        def header_shown():
            top = h.column(self.shot("drawn-list"), 5)[5]
            return top[0:2] == top[2:4] == top[4:6] and int(top[0:2], 16) < 0x40
        h.wait_for(header_shown, "the expressions-and-motions window does not draw its header", 40, 0.2)
        self.selector_y = None

    @staticmethod
    def motion_card_y(expressions: int, n: int) -> int:
        """The middle of the n-th motion card's header, below EXPRESSIONS expression cards."""
        return 40 + 20 + 30 + 8 + 52 * (expressions + 3) + 4 + 8 + 30 + 8 + 52 * 2 + 52 * n + 22

    @staticmethod
    def expression_card_y(n: int) -> int:
        return 40 + 20 + 30 + 8 + 52 * (n + 1) + 22

    def at(self, x: int, y: int) -> None:
        self.h.click(self.id, x, y)
        self.h.pause(0.4)

    def shot(self, name: str):
        return self.h.grab(self.id, name, "the expressions-and-motions window")

    def key_selector_below(self, picture: str, top: int):
        """The first row below TOP where the window's column x 120 has the fill of an input
        field's inside for 24 to 28 rows: the key selectors (28 high with their frame; a text
        field is 36)."""
        run, start = 0, None
        for y, colour in enumerate(self.h.column(picture, 120)):
            if y < top:
                continue
            if colour == "303030":
                if run == 0:
                    start = y
                run += 1
                continue
            if 24 <= run <= 28:
                return start
            run = 0
        return None

    def assign_key(self, header_y: int, key: str, what: str) -> None:
        """Gives the card whose header lies at HEADER_Y the key, unfolding it first. The card
        unfolds in its own time on a loaded machine: its key selector is clicked once the window
        holds still, and the key is given again until the card's header shows it."""
        h = self.h
        header = f"300x40+30+{header_y - 20}"
        self.shot("folded")
        self.at(388, header_y)
        found = None

        # A loaded program takes the click a while after it was sent, and the folded list holds
        # still as well: a key selector is looked for once the list has changed.
        def unfolded():
            still = h.within(lambda: self.shot("unfolded") and self.shot("unfolding") and
                             h.differing("unfolded", "unfolding") < 50, 5, 0)
            return (still and h.differing("folded", "unfolded") > 2000
                    and self.key_selector_below("unfolded", header_y + 22))
        found = h.wait_for(unfolded, f"no key selector in the unfolded card of {what}", 15, 0.25)
        self.selector_y = found + 13
        # The key shows in the header, told from the unfolded card's header: the folded one's
        # frame differs from it by about 60 pixels, which passed for the key before it was taken.
        h.crop("unfolded", header, "header-before")

        def shown():
            self.at(120, self.selector_y)
            h.key(key)
            h.pause(0.5)
            self.at(100, 20)  # a click on the header gives the keyboard back
            return h.within(lambda: h.differing(h.crop(self.shot("keyed"), header, "header-after"),
                                                "header-before") > 50, 5, 0.25)
        h.wait_for(shown, f"the key selector of {what} does not take {key}", 30, 0)

    def background_switch_on(self, picture: str) -> bool:
        """Whether the background switch beside the key selector shows itself on (framed in the
        theme's colour)."""
        crop = self.h.crop(picture, f"28x28+358+{self.selector_y - 14}", "switch-crop")
        return self.h.pixels_of(crop, "#915eff", fuzz=0) > 10

    def switch_shows(self, on: bool, timeout: float = 10) -> bool:
        """Whether the background switch shows itself ON (or off) within TIMEOUT: a loaded
        machine draws it a while after the click."""
        return bool(self.h.within(lambda: self.background_switch_on(self.shot("switch")) == on, timeout, 0.25))

    def switch_background(self, on: bool) -> bool:
        """Clicks the background switch until it shows itself ON (or off): a loaded machine
        may lose the click, so a switch that stays as it was is clicked again."""
        def switched():
            self.h.activate(self.id)
            self.at(372, self.selector_y)
            return self.switch_shows(on)
        return bool(self.h.within(switched, 40, 0))

    def playing_frames(self, picture: str) -> int:
        """How many pixels of the column 30 (the cards' left frame) show a playing card's colour."""
        return sum(1 for colour in self.h.column(picture, 30) if colour == "7F38FF")


def key_plays(h, key: str, what: str, window: MotionWindow = None) -> None:
    """Presses the key; the stage changes and, with the window given, the card's frame shows
    that it plays; then the stage comes back."""
    h.shot("before_key")
    h.hold(key)
    changed = listed = False
    held = time.monotonic()

    def played():
        nonlocal changed, listed, held
        if (not changed or (window and not listed)) and time.monotonic() - held > 4:
            # On a heavily loaded machine the hotkeys' poll can miss a whole hold, and a short
            # motion can end before a slow picture of the list shows it playing; playing the
            # motion again does no harm here.
            h.hold(key)
            held = time.monotonic()
        h.shot("after_key")
        changed = changed or h.differing("before_key", "after_key") > h.SAME
        if window and not listed:
            listed = window.playing_frames(window.shot("playing")) > 20
        return changed and (listed or not window)
    if not h.within(played, 15, 0.2):
        h.expect(changed, f"{key} did not play {what}")
        h.fail(f"the list does not show {what} playing")
    h.note(f"{what} with {key}: {h.differing('before_key', 'after_key')} pixels of the stage changed")
    h.wait_for(lambda: h.shot("back_key") and h.differing("before_key", "back_key") < h.SAME,
               f"the character does not come back after {what}", 15, 0.25)


def toggles(h, key: str, what: str) -> None:
    """The key turns the expression on, and again off."""
    h.shot("before_toggle")
    h.hold(key)
    h.settle("before_toggle", "toggle_on")
    h.expect(h.differing("before_toggle", "toggle_on") > h.SAME, f"{key} does not turn {what} on")
    h.hold(key)
    h.settle("toggle_on", "toggle_off")
    h.expect(h.differing("before_toggle", "toggle_off") < h.SAME, f"{key} again does not turn {what} off")


def scenario(h: harness.Harness):
    model = h.demo_character()
    h.setting("version", "2.7.2")
    h.setting("path", str(model / "Nori.model3.json"), group="Model_0")
    h.without_tips()

    with h.step("the model's settings file, edited between runs, gives a motion a background key"):
        h.start_signed_in()
        # The model's settings are saved with the quick button, then edited while the program
        # is not running.
        h.press(h.quick_button(2))
        h.wait_for((model / "Nori.viza.json").exists, "the save button wrote no model settings", 10)
        h.expect(h.stop() == 0, "the program did not end with 0")
        background_motion_fixture(h, model)
        h.start_signed_in()
        h.expect(h.in_log(r"Loading motions.*viza\.json count: 1"), "the model did not read the background motion's key")
        h.move(h.main, 0, 0)

    with h.step("with another program's window focused, F7 still plays that motion"):
        other = h.other_window()
        h.shot("shown")
        h.hold("F7")
        h.expect(h.focused() == other, "the focus left the other program's window during the key")
        h.wait_for(lambda: h.shot("posed") and h.differing("shown", "posed") > h.SAME,
                   "F7 did not play its motion while another program had the focus", 10, 0.25)
        h.note(f"background motion: {h.differing('shown', 'posed')} pixels differ from the character before it")
        h.wait_for(lambda: h.shot("back") and h.differing("shown", "back") < h.SAME,
                   "the character does not come back after the background motion", 15, 0.25)
        h.close_other_window()

    window = MotionWindow(h)
    with h.step("the nod gets F8 through its key selector and plays from it"):
        window.assign_key(window.motion_card_y(3, 1), "F8", "the nod")
        h.activate(h.main)
        key_plays(h, "F8", "the nod", window)
    with h.step("a new key's background switch is on; switched off, the key does nothing in the background"):
        h.expect(window.switch_shows(True), "a new key's background switch is not on")
        h.expect(window.switch_background(False), "the background switch does not switch off")
        h.other_window()
        h.shot("before_key")
        h.hold("F8")
        for _ in range(8):  # nothing may play: there is no change to wait for
            h.pause(0.25)
            h.shot("after_key")
            h.expect(h.differing("before_key", "after_key") < h.SAME,
                     "F8 played the nod in the background with its switch off")
        h.close_other_window()
    with h.step("switched on again, the key plays while another program has the focus"):
        h.expect(window.switch_background(True), "the background switch does not switch on again")
        h.other_window()
        key_plays(h, "F8", "the nod in the background")
        h.close_other_window()

    with h.step("the editor panel makes a new expression of two parameters"):
        h.activate(window.id)
        window.at(200, window.expression_card_y(3))
        notice = h.window(NOTICE, what="creating an expression shows no notice on the use of models")
        h.close(notice)
        h.activate(window.id)
        # The search (the panel header's button) leaves Angle Z and Body angle Z, 50 high each
        # below the header (47) and the search field (44), 110 once ticked; each value field
        # lies 60 below its row's top at the right.
        window.at(408, 23)
        h.type("angle z")
        h.pause(0.5)
        window.at(100, 115)
        window.at(100, 225)
        for y, value in ((151, "30"), (261, "10")):
            window.at(392, y)
            h.key("ctrl+a")
            h.type(value)
        h.pause(0.3)
        # The create button, right of the cancel button in the middle of the footer.
        window.at(290, 1113)
        h.pause(0.5)
        h.type("Grin")
        h.key("Return")
        grin_file = model / "Grin.exp3.json"
        h.wait_for(grin_file.exists, "the editor panel saved no expression", 10)
        values = {p["Id"]: (p["Value"], p["Blend"]) for p in json.loads(grin_file.read_text())["Parameters"]}
        h.expect(values == {"ParamAngleZ": (30, "Overwrite"), "ParamBodyAngleZ": (10, "Overwrite")},
                 f"the saved expression holds {values}")
    with h.step("the new expression, listed after the model's three, turns on and off by a click"):
        grin = window.expression_card_y(3)
        h.pause(1)  # the list takes the new file in
        h.activate(h.main)
        h.shot("before_grin")
        window.at(200, grin)
        h.settle("before_grin", "grin_on")
        h.expect(h.differing("before_grin", "grin_on") > h.SAME, "a click on the new expression's card does not turn it on")
        window.at(200, grin)
        h.settle("grin_on", "grin_off")
        h.expect(h.differing("before_grin", "grin_off") < h.SAME, "a second click does not turn the new expression off")
    with h.step("the new expression gets F9, which turns it on and off"):
        window.assign_key(grin, "F9", "the new expression")
        h.activate(h.main)
        toggles(h, "F9", "the new expression")

    with h.step("the model's settings, saved from the main window, keep the keys"):
        h.press(h.quick_button(2))
        settings = model / "Nori.viza.json"

        def kept():
            document = json.loads(settings.read_text(encoding="utf-8-sig"))
            motions = {e.get("fileKey"): e for e in document.get("motions", [])}
            expressions = {e.get("fileKey"): e for e in document.get("expressions", [])}
            nod = motions.get("motions/Nod.motion3.json", {})
            grin = expressions.get("Grin.exp3.json", {})
            return nod.get("shortcut") == "F8" and nod.get("backgroundEnabled") and grin.get("shortcut") == "F9"
        h.wait_for(kept, "the model's settings file does not keep the keys", 10)
        h.expect(h.stop() == 0, "the program did not end with 0 after the expressions-and-motions window")
    with h.step("after a restart both keys work again, the motion's also in the background"):
        h.start_signed_in()
        h.activate(h.main)
        key_plays(h, "F8", "the nod after the restart")
        h.other_window()
        key_plays(h, "F8", "the nod in the background after the restart")
        h.close_other_window()
        h.activate(h.main)
        toggles(h, "F9", "the new expression after the restart")
        h.expect(h.stop() == 0, "the program did not end with 0")


# Other scenarios take this one's windows.
if __name__ == "__main__":
    harness.run(scenario)
