"""The parameter settings window: the user takes the head's turn, nod and tilt away from the
model and connects the head's and the body's angle to the turn again through the add popup;
the saved .viza.json keeps that over a restart; settings copied from one model are pasted into
another."""
import json
import os
import re

import harness
import layout_check

TUTORIAL = "(再生確認|Playback Confirmation)"
PARAMETER_WINDOW = "^(パラメータ設定|Parameter settings) "


class ParameterWindow:
    """The parameter settings window (the main menu's last button), at the right of the screen
    beside the main window, 500 x 1200. Its general page starts with the category "Face" (40
    high at y 123) whose sources follow each other 8 apart, each a 36-pixel header above its
    cells (133 x 36, two to a row from x 48, 8 apart) and its add button, 4 below the header and
    12 above the next: "FaceFound" at y 163 (no cell), then "Yaw" at 259, "Pitch" at 399 and
    "Roll" at 539, two cells each (the head's and the body's angle). A cell's remove button
    shows under the pointer 14 from its right end."""

    def __init__(self, h):
        self.h = h
        h.expect("VIZA_TEST_HOOKS" in os.environ,
                 "the parameter window's cells are read through the layout hook, which the start must ask for")
        w = h.size(h.main)[0]
        h.activate(h.main)
        h.press(h.menu_button(8))
        self.id = h.window(PARAMETER_WINDOW + ".*", what="the main menu opens no parameter settings window")
        h.resize(self.id, 500, 1200)
        h.move(self.id, min(w - 20, 1420), 0)
        h.wait_drawn(self.id, "the parameter settings window")

    def menu(self, n: int) -> None:
        """An entry of the window's menu: 0 expand, 1 close, 2 input values, 3 swap, 4 copy,
        5 paste, 6 load, 7 save."""
        h = self.h
        y = 64 + n * 25 + 12 + (7 if n >= 2 else 0) + (7 if n >= 4 else 0)
        # The menu opens in its own time on a loaded machine: its entry is clicked once it shows.
        region = "200x240+290+50"
        h.crop(h.grab(self.id, "menu-closed", "the parameter settings window"), region, "menu-closed")
        h.click(self.id, 464, 40)
        h.wait_for(lambda: h.try_grab(self.id, "menu-open") and
                   h.differing(h.crop("menu-open", region, "menu-open"), "menu-closed") > 500,
                   "the parameter settings window's menu does not open", 10, 0.2)
        h.pause(0.3)
        h.click(self.id, 436, y)
        h.pause(0.5)

    def remove_head_connections(self) -> None:
        """Clicks the remove buttons of the six cells of Yaw, Pitch and Roll, the lowest first;
        the next cell takes the place of a removed one. A button shows under the pointer only
        once the program has seen the pointer there: a click the row does not answer is given
        again."""
        h = self.h
        for cell in (579, 579, 439, 439, 299, 299):
            # The remove button under the pointer changes the row's picture as a removal does:
            # the cells the program lays out are what is counted.
            def removed():
                before = len(head_cells())
                h.pointer(self.id, 167, cell + 18)
                h.pause(0.4)
                h.xdotool("click", 1)
                return h.within(lambda: len(head_cells()) < before, 5, 0.2)
            h.wait_for(removed, f"the cell at {cell} of the parameter window is not removed", 30, 0)
        h.expect(not head_cells(), f"the head's connections stay in the parameter window: {head_cells()}")


def controls_of(source: str, path) -> str:
    """The controls a source drives in a .viza.json file, sorted, on one line."""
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
    walk(json.loads(open(path, encoding="utf-8-sig").read()))
    return " ".join(sorted(found))


def shown_items(name: str = None, text: str = None) -> list:
    """The items of the parameter window shown now (named NAME, showing TEXT where given), from
    the program's layout hook."""
    layout = layout_check.read_layout(os.environ["VIZA_TEST_HOOKS"])
    return [item for window in layout.get("windows", []) if re.search(PARAMETER_WINDOW, window.get("title") or "")
            for item in window["items"]
            if (name is None or item.get("name") == name) and (text is None or re.fullmatch(text, item.get("text", "")))
            and item["visibleRect"][2] > 0 and item["visibleRect"][3] > 0]


def head_cells() -> list:
    """The names on the cells of the head's and the body's angles that the window shows."""
    return [item["text"] for item in shown_items(text="(Body angle|Angle) [XYZ]")]


def preview_bars() -> int:
    """How many of the add popup's cells show their preview's bar, which only a chosen cell
    does (the popup previews its choice by default), from the program's layout hook."""
    return len(shown_items("previewBar"))


def stage_spread(h) -> int:
    """How far the stage moves over five seconds: the most that two of ten pictures differ."""
    return h.movement()[0]


def scenario(h: harness.Harness):
    model = h.demo_character()
    h.setting("version", "2.7.2")
    h.setting("path", str(model / "Nori.model3.json"), group="Model_0")
    h.setting("cameraId", "synthetic:turn", group="Model_0")
    h.without_tips()
    layout_check.hooks(h)
    h.start_signed_in()
    h.move(h.main, 0, 0)

    with h.step("the parameter window offers its tutorial the first time it shows"):
        window = ParameterWindow(h)
        dialog = h.window(TUTORIAL, what="the parameter window does not offer its tutorial")
        h.close(dialog)
        h.expect(h.gone(TUTORIAL), "the tutorial's offer stays after its close")

    with h.step("without the head's connections the model stands about still"):
        window.remove_head_connections()
        still = stage_spread(h)
    with h.step("Yaw's add popup connects the head's and the body's angle again, and they follow the camera"):
        # Yaw's add button now sits where its first parameter was; the popup lists the free
        # parameters in the model's order, the head's angle first, the body's sixth.
        # The popup opens and closes in its own time on a loaded machine: its entries are
        # clicked once it shows, and the stage is watched once it has gone.
        region = "420x560+40+330"
        h.crop(h.grab(window.id, "popup-closed", "the parameter settings window"), region, "popup-closed")
        h.click(window.id, 114, 317)
        h.wait_for(lambda: h.try_grab(window.id, "popup-open") and
                   h.differing(h.crop("popup-open", region, "popup-open"), "popup-closed") > 500,
                   "Yaw's add popup does not open", 20, 0.2)
        # A chosen cell shows its preview's bar; each ctrl-click is given until its cell's bar
        # shows, since a loaded program can lay the popup's cells out after the popup shows.
        for chosen, (x, y) in enumerate(((129, 348), (363, 436)), 1):
            def taken():
                h.xdotool("mousemove", "--window", window.id, x, y, "keydown", "ctrl", "click", 1, "keyup", "ctrl")
                return h.within(lambda: preview_bars() >= chosen, 10, 0.3)
            h.wait_for(taken, f"the ctrl-click on the popup's cell at {x}, {y} chooses nothing", 40, 0)
        h.click(window.id, 322, 868)
        h.wait_for(lambda: h.try_grab(window.id, "popup-gone") and
                   h.differing(h.crop("popup-gone", region, "popup-gone"), "popup-open") > 500,
                   "Yaw's add popup does not close", 20, 0.2)
        turning = stage_spread(h)
        h.note(f"parameter window: {still} pixels move without the head's connections, "
               f"{turning} once Yaw drives the head's and the body's angle")
        h.expect(turning > 2 * still + 5000,
                 "the angles connected to Yaw in the parameter window do not follow the head's turn")

    with h.step("the window's save writes the connections into the model's .viza.json"):
        before = {p: p.stat().st_mtime_ns for p in h.data.rglob("*.viza.json")}
        window.menu(7)
        saved = h.wait_for(lambda: next((p for p in h.data.rglob("*.viza.json")
                                         if before.get(p) != p.stat().st_mtime_ns), None),
                           "the parameter window's save wrote no .viza.json", 10)
        connected = controls_of("Yaw", saved)
        h.expect(connected == "ParamAngleX ParamBodyAngleX", f"the saved settings connect Yaw to \"{connected}\"")
        h.expect(not controls_of("Pitch", saved), "the saved settings keep the nod's connections")

    with h.step("after a restart the model turns with the camera's head again"):
        # A second model for the copy: a fresh demo character beside this one, in a scene with a key.
        relative = os.path.relpath(next(saved.parent.glob("*.model3.json")), h.data)
        h.demo_character("characters/Second")
        h.write("scenes/Zpair.scene.json", f"""{{ "type": "orvena VIZA Scene", "major": 1, "minor": 2,
  "property": {{"name": "Pair", "shortcut": "F8", "backgroundEnabled": false}},
  "models": [ {{ "path": "{relative}", "matrix": [[1,0,0,-0.5],[0,1,0,0],[0,0,1,0],[0,0,0,1]] }},
              {{ "path": "characters/Second/Nori.model3.json", "matrix": [[1,0,0,0.5],[0,1,0,0],[0,0,1,0],[0,0,0,1]] }} ] }}
""")
        h.expect(h.stop() == 0, "the program did not end with 0 after the parameter window step")
        h.expect(controls_of("Yaw", saved) == connected, "the end of the program changed the saved connections")
        h.start_signed_in()
        again = stage_spread(h)
        h.note(f"parameter window: {again} pixels move after the restart")
        h.expect(again > 2 * still + 5000, "after a restart the model no longer turns with the camera's head")

    with h.step("settings copied from one model and pasted into another connect the nod alike"):
        h.activate(h.main)
        # F12 is the developer window's key everywhere in the program: the scene takes F8.
        h.key("F8", window=h.main)
        h.expect(h.in_log(r"Apply scene:.*Zpair\.scene\.json"), "the scene key did not apply the scene of two models")
        second = h.data / "characters" / "Second" / "Nori.viza.json"
        h.wait_for(second.exists, "the second model has no settings file", 10)
        h.wait_model()
        before_first, before_second = controls_of("Pitch", saved), controls_of("Pitch", second)
        h.expect(before_first != before_second, f"the two models connect Pitch alike before the paste ({before_first})")
        window = ParameterWindow(h)
        window.menu(4)
        h.activate(h.main)
        h.key("Tab", window=h.main)  # the next model becomes the current one
        h.pause(1)
        window.menu(5)
        h.pause(0.5)
        window.menu(7)
        # The save writes the second model's file; it may land a moment after the click.
        h.within(lambda: controls_of("Pitch", saved) == controls_of("Pitch", second), 20, 0.2)
        after_first, after_second = controls_of("Pitch", saved), controls_of("Pitch", second)
        h.note(f"parameter window: Pitch drives \"{before_first}\" and \"{before_second}\" before the paste, "
               f"\"{after_first}\" and \"{after_second}\" after")
        h.expect(after_first == after_second, "the settings copied from one model and pasted into the other differ")
        h.close(window.id)
        h.expect(h.stop() == 0, "the program did not end with 0")


# Other scenarios take this one's windows.
if __name__ == "__main__":
    harness.run(scenario)
