"""Items: the item management window reorders a picture and the model by a drag of their rows;
its drawable editor hides a drawable of the model, which cancel shows again and accept keeps,
also after a restart, since the scene keeps its drawables' switches."""
import harness

NOTICE = "(モデル改変時の注意事項！|Notes on editing models!)"
# Rows start below the header (40), a line (2), the icon bar (30) and a line (2); each folded
# row is 66 high.
ROWS = 74
ROW = 66


class ItemWindow:
    def __init__(self, h):
        self.h = h
        h.press(h.menu_button(6))
        self.id = h.window("(アイテム操作|Item management)", what="the item button opens no item management window")
        # Beside the main window, so that no picture of the stage shows it.
        h.move(self.id, h.size(h.main)[0] + 20, 300)
        h.activate(self.id)
        h.wait_drawn(self.id, "the item management window")
        h.pause(0.5)

    def at(self, x: int, y: int) -> None:
        self.h.click(self.id, x, y)
        self.h.pause(0.4)

    def open_drawable_editor(self, fold: bool) -> None:
        """Opens the drawable editor of the model's row (the second since the drag; FOLD the
        first time, when the row is still folded) and hides the shirt on its drawable tab."""
        h = self.h
        if fold:
            self.at(64, ROWS + ROW + 33)
        self.at(154, ROWS + 2 * ROW + 26)
        # Opening the editor shows the notice on editing models over the stage; it stays open,
        # moved into the screen's corner where no picture of the stage shows it.
        notice = h.window(NOTICE, what="the drawable editor opened without the notice on editing models")
        h.move(notice, 1900, 1180)
        h.pause(0.3)
        # The drawable tab (the editor lies 16 in and 8 down), then a search for the shirt alone.
        self.at(212, 73)
        self.at(200, 113)
        h.xdotool("windowfocus", "--sync", self.id, timeout=5)
        h.type("^Body |^Body$")
        h.pause(0.5)
        self.at(29, 189)  # the first row's visible switch


def scenario(h: harness.Harness):
    h.demo_character()
    h.magick("convert", "-size", "64x64", "xc:#ff0000", h.data / "characters" / "red.png")
    h.write("scenes/Zlayers.scene.json", """{ "major": 1, "minor": 2,
  "models": [ { "path": "characters/Demo/Nori.model3.json", "order": 1,
                "matrix": [[1,0,0,0],[0,1,0,0],[0,0,1,0],[0,0,0,1]] } ],
  "items": [ { "path": "characters/red.png", "order": 0, "visible": true, "effectorWeight": 1,
               "modelIndex": -1, "interlayerTargetModelIndex": -1, "wrapTargetModelIndex": -1,
               "matrix": [[0.5,0,0,0],[0,0.5,0,0],[0,0,1,0],[0,0,0,1]] } ] }
""")
    h.without_tips()
    h.start_signed_in()
    h.move(h.main, 0, 0)

    with h.step("a scene of the demo character with a red picture behind it, applied from the scene window"):
        scenes = h.scene_window()
        h.shot("layers_empty")
        h.click(scenes, 120, 40 + 20 + 22)
        h.settle("layers_empty", "layers_behind")
        h.expect(h.in_log(r"Apply scene:.*Zlayers\.scene\.json"), "the layers scene was not applied")
        # The scene window covers part of the stage, and is not there after the restart.
        h.unmap(scenes)

    with h.step("dragging the picture's row above the model's row draws it in front"):
        items = ItemWindow(h)
        h.shot("layers_behind")
        # The picture's row (the second) is dragged onto the model's.
        h.drag(items.id, [(200, ROWS + ROW + 33)] + [(200, y) for y in (168, 160, 150, 140, 130, 120, 110, 107)], 0.1)
        h.settle("layers_behind", "layers_front")
        h.expect(h.differing("layers_behind", "layers_front") > h.SAME,
                 "dragging the picture's row above the model's row did not bring it in front")

    with h.step("hiding the shirt in the drawable editor changes the stage, and cancel brings it back"):
        lw, lh = h.size(items.id)
        h.shot("editor_shown")
        items.open_drawable_editor(fold=True)
        h.settle("editor_shown", "editor_hidden")
        h.expect(h.differing("editor_shown", "editor_hidden") > h.SAME,
                 "hiding a drawable in the drawable editor did not change the stage")
        items.at(lw // 2 - 78, lh - 63)
        h.settle("editor_hidden", "editor_cancelled")
        h.expect(h.differing("editor_shown", "editor_cancelled") < h.SAME,
                 "cancelling the drawable editor did not show the drawable again")
    with h.step("hidden again and accepted, it stays hidden, also after a restart"):
        items.open_drawable_editor(fold=False)
        h.settle("editor_cancelled", "editor_hidden")
        items.at(lw // 2 + 78, lh - 63)
        h.settle("editor_hidden", "editor_accepted", changed=False)
        h.expect(h.differing("editor_hidden", "editor_accepted") < h.SAME,
                 "accepting the drawable editor did not keep the drawable hidden")
        h.expect(h.stop() == 0, "the program did not end with 0 after the drawable editor")
        h.start_signed_in()
        h.move(h.main, 0, 0)
        h.settle("editor_hidden", "editor_restarted", changed=False)
        h.note(f"drawable editor: {h.differing('editor_shown', 'editor_hidden')} pixels change with the shirt, "
               f"{h.differing('editor_hidden', 'editor_restarted')} after the restart")
        h.expect(h.differing("editor_hidden", "editor_restarted") < h.SAME,
                 "the drawable hidden in the drawable editor shows again after a restart")
        h.expect(h.stop() == 0, "the program did not end with 0 after the drawable editor's restart")


harness.run(scenario)
