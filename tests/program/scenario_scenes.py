"""Scenes: the scene window applies a scene file by a click and by its shortcut, saves the stage
as a new scene that brings it back, and refuses files that leave the data folder or name a
remote picture, with their message, leaving the stage as it is. Scenes switched back and forth,
one with a model item whose motion modes it sets, and windows opened and closed leave nothing to
save: the title shows no "*" and closing the window asks nothing."""
import harness
from scenario_motions import MOTION_WINDOW, MotionWindow

SAVE_QUESTION = "(保存確認|Confirm save)"
MODEL_LIST = "(モデル一覧|Model list)"


def card_y(n: int) -> int:
    return 40 + 20 + 22 + n * 52  # header, margin, half a card, then card and spacing


def scene_file(h, name: str, x: float, extra: str = "", items: str = "") -> None:
    h.write(f"scenes/{name}.scene.json", f"""{{ "type": "orvena VIZA Scene", "major": 1, "minor": 2, {extra}
  "models": [ {{ "path": "characters/Demo/Nori.model3.json",
                "matrix": [[1,0,0,{x}],[0,1,0,0],[0,0,1,0],[0,0,0,1]] }} ]{items} }}
""")


# A second copy of the character as a small item beside the first, whose motions' modes the scene
# sets (none of them started, so the stage holds still).
ITEM = ''',
  "items": [ { "path": "characters/Hat/Nori.model3.json", "order": 1, "visible": true, "effectorWeight": 1,
               "modelIndex": -1, "interlayerTargetModelIndex": -1, "wrapTargetModelIndex": -1,
               "matrix": [[0.3,0,0,0.6],[0,0.3,0,0],[0,0,1,0],[0,0,0,1]],
               "motions": [ { "index": 0, "eventName": "Loop", "running": false },
                            { "index": 1, "eventName": "Idle", "running": false } ] } ]'''


def nothing_to_save(h, what: str) -> None:
    h.expect(not h.title(h.main).endswith("*"), f"the title marks unsaved edits after {what}: {h.title(h.main)!r}")


def click_applies(h, scenes: int, row: int, name: str) -> None:
    """Clicks the scene card of ROW until the log says its scene NAME was applied: a loaded
    machine may lose a click on a window just shown; a scene applied twice is applied once."""
    line = rf"Apply scene:.*{name}\.scene\.json"
    before = h.log_count(line)

    def applied():
        h.click(scenes, 120, card_y(row))
        return h.within(lambda: h.log_count(line) > before, 15, 0.2)
    h.wait_for(applied, f"a click on the scene {name} applied no scene", 60, 0)


def changed_from(h, before: str, after: str, changed: bool = True) -> None:
    """Pictures of the stage as AFTER until it differs from BEFORE (or, with changed=False,
    matches it): a loaded machine places a scene's model a while after it applied the scene."""
    h.within(lambda: h.shot(after) and (h.differing(before, after) > h.SAME) == changed, 30, 0.2)


def scenario(h: harness.Harness):
    # Scene files as another user would share them: the demo character (in a folder beside the
    # model library) placed in two ways, the first with the shortcut F6 that also works in the
    # background and window settings of its own; and two that must be refused.
    h.demo_character()
    h.demo_character("characters/Hat")
    scene_file(h, "Left", -0.8, '''"property": {"name": "Left", "shortcut": "F6", "backgroundEnabled": true},
  "mainWindow": {"renderWidth": 1280, "renderHeight": 720, "underlayType": "checkerboard", "color": "#336699"},''',
               ITEM)
    scene_file(h, "Right", 0.8)
    h.write("scenes/Remote.scene.json", f"""{{ "major": 1, "minor": 2, "models": [ {{ "path": "characters/Demo/Nori.model3.json" }} ],
  "mainWindow": {{ "backgroundState": "image", "image": "http://127.0.0.1:{h.port}/picture.png" }} }}
""")
    h.write("scenes/Outside.scene.json",
            '{ "major": 1, "minor": 2, "models": [ { "path": "../../outside/Nori.model3.json" } ] }\n')
    h.without_tips()
    h.start_signed_in()

    with h.step("the scene button opens the scene window, and a click on a scene applies it"):
        scenes = h.scene_window()
        h.shot("first")
        # Listed in the saved order, then by name: Left, Outside, Remote, Right.
        click_applies(h, scenes, 3, "Right")
        changed_from(h, "first", "right")
        h.settle("first", "right")
        h.expect(h.differing("first", "right") > h.SAME, "clicking a scene changes nothing on the stage")

    with h.step("the create button saves the stage as a new scene"):
        h.click(scenes, 120, 40 + 20 + 4 * 52 + 22)
        h.pause(0.5)
        h.activate(scenes)
        h.key("ctrl+a")
        h.type("Saved")
        h.key("Return")
        saved = h.data / "scenes" / "Saved.scene.json"
        h.wait_for(saved.exists, "the create popup saved no scene", 10)
        h.expect('"path": "characters/Demo/Nori.model3.json"' in saved.read_text(),
                 "the saved scene does not name its model inside the data folder")

    with h.step("the shortcut F6 applies its scene and keeps its window settings"):
        h.hold_until_logged("F6", r"Apply scene:.*Left\.scene\.json", "the shortcut applied no scene")
        changed_from(h, "right", "left")
        h.settle("right", "left")
        h.expect(h.differing("right", "left") > h.SAME, "the shortcut F6 did not change the stage")
        # The background's values are taken over too, without a state of their own.
        wanted = {"renderWidth": "1280", "renderHeight": "720", "underlayType": "checkerboard", "color": "#336699"}
        if not h.within(lambda: all(h.store_value("mainWindow", k) == v for k, v in wanted.items()), 10):
            kept = {k: h.store_value("mainWindow", k) for k in wanted}
            h.fail(f"the scene's window settings were not kept: {kept}")

    with h.step("a click on the saved scene, listed last, brings the stage back as it was saved"):
        h.pause(0.6)
        click_applies(h, scenes, 4, "Saved")
        changed_from(h, "right", "saved", changed=False)
        h.settle("left", "saved")
        h.expect(h.differing("right", "saved") < h.SAME, "the saved scene does not bring the stage back")

    with h.step("scenes that leave the data folder or name a remote picture are refused"):
        for row in (1, 2):
            h.pause(0.6)
            h.click(scenes, 120, card_y(row))
            box = h.window("Error", what=f"a refused scene shows no error box (row {row})")
            h.activate(box)
            h.key("Return")
            h.expect(h.gone("Error", 10), "the error box stays after Return")
            h.pause(0.6)
            h.shot("refused")
            h.expect(h.differing("saved", "refused") < h.SAME, f"a refused scene changed the stage (row {row})")
        h.expect(h.in_log("leaves the application data folder"), "no message for a path outside the data folder")
        h.expect(h.in_log(r"Refused.*Remote\.scene\.json"), "no message for a remote picture")

    with h.step("scenes switched back and forth and windows opened leave nothing to save"):
        left = r"Apply scene:.*Left\.scene\.json"
        for _ in range(3):
            h.activate(h.main)
            h.hold_until_logged("F6", left, "the shortcut applied no scene")
            h.pause(0.6)
            click_applies(h, scenes, 3, "Right")
        h.activate(h.main)
        h.hold_until_logged("F6", left, "the shortcut applied no scene")
        h.expect(h.in_log(r"Model::load.*characters/Hat/Nori\.model3\.json"), "the scene with the item loaded no item")
        h.close(scenes)
        motions = MotionWindow(h)
        h.close(motions.id)
        h.expect(h.gone(MOTION_WINDOW), "the expressions-and-motions window stays after its close")
        h.activate(h.main)
        h.press(h.menu_button(0))
        h.close(h.window(MODEL_LIST, what="the main menu opens no model list"))
        h.expect(h.gone(MODEL_LIST), "the model list stays after its close")
        nothing_to_save(h, "the scenes and windows")
        # Closed as a user closes it: a question about saving would keep the program running.
        h.close(h.main)
        code = h.wait_end("closing the main window does not end the program (is it asking to save?)")
        h.expect(not h.windows(SAVE_QUESTION), "closing the main window asked to save a file nobody changed")
        h.expect(code == 0, f"the program ended with {code}")


harness.run(scenario)
