"""Speech recognition's back end: the speech library and its inference runtime sit in the program's
folder and load, so the About window, opened from the settings menu's help entry, lists both of
their licences."""
import os
import re

import harness
import layout_check

ABOUT = "^About orvena VIZA$"


def item_names(title: str):
    layout = layout_check.read_layout(os.environ["VIZA_TEST_HOOKS"])
    for window in layout.get("windows", []):
        if re.search(title, window.get("title") or ""):
            return [item.get("name") for item in window["items"]]
    return []


def text_centre(h, text: str, title: str):
    """The middle of the shown item reading TEXT in the window TITLE, in its coordinates."""
    found = []

    def shown():
        layout = layout_check.read_layout(os.environ["VIZA_TEST_HOOKS"])
        for window in layout.get("windows", []):
            if not re.search(title, window.get("title") or ""):
                continue
            for item in window["items"]:
                x, y, w, hgt = item["visibleRect"]
                if item.get("text") == text and w > 0 and hgt > 0:
                    found[:] = [int(x + w / 2), int(y + hgt / 2)]
                    return True
        return False

    h.wait_for(shown, f"no {text!r} shows in the window {title}")
    return found


def scenario(h: harness.Harness):
    h.demo_character()
    h.without_tips()
    layout_check.hooks(h)
    h.start_signed_in(model=False)

    with h.step("the About window lists the speech recogniser's libraries"):
        h.press(h.settings_button())
        h.pause(0.5)
        h.click(h.main, *layout_check.item_centre(h, "helpMenuItem", h.MAIN_TITLE))
        h.click(h.main, *text_centre(h, "About orvena VIZA", h.MAIN_TITLE))
        window = h.window(ABOUT, what="the help menu's entry opens no About window")
        h.wait_for(lambda: {"library sherpa-onnx", "library ONNX Runtime"} <= set(item_names(ABOUT)),
                   "the About window lists no licence of the speech library")
        h.close(window)

    h.expect(h.stop() == 0, "the program did not end with 0")


harness.run(scenario)
