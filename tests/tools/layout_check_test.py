"""The program test's layout check on made-up window layouts: what it calls broken and what not."""
import sys
import unittest
from pathlib import Path

sys.dont_write_bytecode = True
sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tests" / "program"))
import layout_check  # noqa: E402

ELIDE_RIGHT, ELIDE_NONE = 1, layout_check.ELIDE_NONE
WRAP_WORD = 1


def text(rect, content, visible=None, room=None, text_rect=None, elide=ELIDE_NONE, wrap=0, scrolls=False,
         parent=0):
    """A Text item at RECT (x, y, w, h in the window) whose content measures CONTENT (w, h)."""
    x, y, w, h = rect
    cw, ch = content
    return {"type": "QQuickText", "name": "", "parent": parent, "rect": list(rect),
            "visibleRect": list(visible or rect), "scrolls": scrolls, "text": "Hello",
            "contentWidth": cw, "contentHeight": ch, "room": list(room or (0, 0, w, h)),
            "textRect": list(text_rect or (x, y, cw, ch)), "elide": elide, "wrap": wrap, "truncated": False}


def window(*items, geometry=(0, 0, 400, 300), screen=(0, 0, 1280, 720)):
    root = {"type": "QQuickRootItem", "name": "", "parent": -1, "rect": [0, 0, geometry[2], geometry[3]],
            "visibleRect": [0, 0, geometry[2], geometry[3]], "scrolls": False}
    return {"title": "Window", "geometry": list(geometry), "screen": list(screen), "items": [root, *items]}


class WindowProblems(unittest.TestCase):
    def test_texts(self):
        cases = [
            ("fits", text((10, 10, 100, 20), (60, 16)), None),
            ("wider than its box", text((10, 10, 40, 20), (60, 16)), "60 wide in a box of 40"),
            ("elided", text((10, 10, 40, 20), (40, 16), elide=ELIDE_RIGHT), None),
            ("wider than its padding leaves", text((10, 10, 70, 20), (60, 16), room=(0, 0, 50, 20)),
             "60 wide in a box of 50"),
            ("wrapped, taller than its box", text((10, 10, 100, 20), (90, 48), wrap=WRAP_WORD),
             "takes 48 of height in a box of 20"),
            ("cut across by a clipping parent", text((10, 10, 100, 20), (90, 16), visible=(10, 10, 50, 20)),
             "is cut by the box around it"),
            ("cut up and down in a list that scrolls", text((10, 280, 100, 40), (90, 30), visible=(10, 280, 100, 20),
                                                            scrolls=True), None),
            ("cut up and down outside a list", text((10, 280, 100, 40), (90, 30), visible=(10, 280, 100, 20),
                                                    text_rect=(10, 285, 90, 30)),
             "is cut by the box around it"),
            ("a hair over, from antialiasing", text((10, 10, 60, 20), (61, 16)), None),
        ]
        for what, item, expected in cases:
            with self.subTest(what):
                problems = layout_check.window_problems(window(item))
                if expected is None:
                    self.assertEqual(problems, [])
                else:
                    self.assertEqual(len(problems), 1, problems)
                    self.assertIn(expected, problems[0])

    def test_items_outside_their_window_are_told_once(self):
        outside = {"type": "QQuickRectangle", "name": "panel", "parent": 0, "rect": [300, 0, 200, 50],
                   "visibleRect": [300, 0, 200, 50], "scrolls": False}
        child = dict(outside, name="", parent=1)
        problems = layout_check.window_problems(window(outside, child))
        self.assertEqual(len(problems), 1, problems)
        self.assertIn("QQuickRectangle#panel reaches outside the window", problems[0])

    def test_windows_and_their_screen(self):
        cases = [
            ("inside", (100, 100, 400, 300), None),
            ("larger than the screen", (0, 0, 1400, 800), "is larger than its screen"),
            ("partly off the screen", (1000, 500, 400, 300), "reaches past its screen"),
        ]
        for what, geometry, expected in cases:
            with self.subTest(what):
                problems = layout_check.window_problems(window(geometry=geometry))
                if expected is None:
                    self.assertEqual(problems, [])
                else:
                    self.assertEqual(len(problems), 1, problems)
                    self.assertIn(expected, problems[0])


if __name__ == "__main__":
    unittest.main()
