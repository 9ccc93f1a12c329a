"""The effect window: the effect button opens it beside the main window and clears the button's
notice of new presets; on the whole-picture page a click in the selection popup previews the
negation on the stage and "Cancel" takes it back, a double click adds it as a layer card whose
switch and reset work; a preset saved from the menu is written with its icon, shows on the
presets page, applies again after "Reset all" and after a restart, and goes with its folder when
removed."""
import os
import re

import harness
import layout_check

WINDOW = "(エフェクト設定|Effect settings)"
NOTICE = "(モデル改変時の注意事項！|Notes on editing models!)"


def item_centre(h, name: str, title: str = WINDOW, timeout: float = 20.0, within: str = None):
    return layout_check.item_centre(h, name, title, timeout, within)


def has_item(h, name: str, title: str = WINDOW) -> bool:
    layout = layout_check.read_layout(os.environ["VIZA_TEST_HOOKS"])
    return any(item.get("name") == name and item["visibleRect"][2] > 0
               for window in layout.get("windows", []) if re.search(title, window.get("title") or "")
               for item in window["items"])


def stage_apart(h, a: str, b: str, negated: bool = False) -> int:
    """Per mille of the stage's middle that differs between two pictures, the first negated first
    where asked; the character's blinks and breaths move a few per cent."""
    crops = []
    for name in (a, b):
        crop = h.picture(f"{name}-middle")
        h.magick("convert", h.picture(name), "-gravity", "center", "-crop", "40%x50%+0+0", "+repage",
                 *(["-negate"] if negated and name == a else []), crop)
        crops.append(crop)
    width, height = h.image_size(crops[1])
    return h.differing(crops[0], crops[1], fuzz=12) * 1000 // (width * height)


def scenario(h: harness.Harness):
    h.demo_character()
    h.without_tips()
    h.setting("newEffect", "true")
    # The stage's background is a colour of its own, so the negation shows across it.
    h.stored("backgroundState", "color")
    h.stored("color", "#336699")
    layout_check.hooks(h)
    h.start_signed_in()
    fx = None

    def click(name: str) -> None:
        h.click(fx, *item_centre(h, name))

    def menu_entry(name: str) -> None:
        """Picks an entry of the window's menu. A loaded machine may lose a click: the menu is
        opened again while it does not show, and its entry clicked again while it stays."""
        def picked():
            if not has_item(h, name):
                click("menuButton")
                if not h.within(lambda: has_item(h, name), 5, 0.2):
                    return False
                h.pause(0.3)  # the menu may still be moving into its place
            click(name)
            return h.within(lambda: not has_item(h, name), 5, 0.2)
        h.wait_for(picked, f"the menu's {name} is not taken", 45, 0)

    def effect_window():
        """The effect window the effect button opened, and the notice on the use of models that
        follows it closed again (it would lie over the stage)."""
        window = h.window(WINDOW, what="the effect button opens no effect window")
        h.wait_drawn(window, "the effect window")
        notice = h.window(NOTICE, what="no notice on the use of models after the window")
        h.close(notice)
        h.expect(h.gone(NOTICE), "the notice on the use of models did not close")
        return window

    with h.step("the effect button opens the effect window beside the main window and its dot goes"):
        # The effect window goes right of the stage, so that no picture of the stage shows it.
        h.move(h.main, 40, 40)
        h.resize(h.main, 1000, 700)
        h.pause(1)
        h.expect(effect_dot_shown(h), "the effect button shows no dot for new presets")
        h.press(h.menu_button(3))
        fx = effect_window()
        mx, my, mw, mh = main_geometry(h)
        x, y, w, hgt = window_geometry(h, WINDOW)
        h.note(f"main window {mx},{my} {mw}x{mh}; effect window {x},{y} {w}x{hgt}")
        h.expect(abs(hgt - (mh - 30)) <= 2, "the effect window is not 30 lower than the main window")
        # The screen has room right of the main window: the effect window begins there.
        h.expect(mx + mw - 2 <= x <= mx + mw + 12, "the effect window does not begin at the main window's right edge")
        h.expect(abs(y - (my + 30)) <= 2, "the effect window is not 30 below the main window's top")
        h.wait_for(lambda: not effect_dot_shown(h), "the effect button's dot for new presets did not go")
        h.move(fx, 1100, 0)
        # A loaded window manager moves it a while later; the stage's pictures must not show it.
        h.wait_for(lambda: window_geometry(h, WINDOW)[0] >= mx + mw, "the effect window did not move off the stage",
                   10, 0.2)
        h.pause(0.3)

    with h.step("on the whole picture a click previews the negation and Cancel takes it back"):
        h.shot("plain")
        click("overallTab")
        # With its list off the card starts folded: its chevrons open it.
        h.click(fx, *item_centre(h, "chevronArea", within="shaderSwitch"))
        click("addButton")
        # The search finds the effect among all of them.
        click("searchButton")
        click("searchField")
        h.type("nega")
        click("effect_Negation")
        h.settle("plain", "previewed")
        n = stage_apart(h, "plain", "previewed", negated=True)
        h.note(f"the previewed stage is {n} per mille from the negative of the plain stage")
        h.expect(n < 100, "the preview does not show the negation on the stage")
        click("cancelButton")
        h.settle("previewed", "cancelled")
        n = stage_apart(h, "plain", "cancelled")
        h.expect(n < 100, "Cancel did not take the preview away")
        h.expect(not has_item(h, "layerHeader"), "a layer card stayed after the preview")

    with h.step("a double click adds the negation as a card; its switch and reset work"):
        click("addButton")
        click("searchButton")
        click("searchField")
        h.type("nega")
        h.double_click(fx, *item_centre(h, "effect_Negation"))
        item_centre(h, "layerHeader")
        h.settle("cancelled", "added")
        n = stage_apart(h, "plain", "added", negated=True)
        h.expect(n < 100, "the added negation does not show on the stage")
        hx, hy = item_centre(h, "layerHeader")
        h.click(fx, hx - 60, hy)
        h.settle("added", "switched-off")
        h.expect(stage_apart(h, "plain", "switched-off") < 100, "the card's switch did not turn the effect off")
        h.click(fx, hx - 60, hy)
        h.settle("switched-off", "switched-on")
        h.expect(stage_apart(h, "plain", "switched-on", negated=True) < 100, "the card's switch did not turn it on again")
        click("resetButton")
        h.pause(1)
        h.shot("reset")
        h.expect(stage_apart(h, "plain", "reset", negated=True) < 100, "the reset took the negation away")

    with h.step("a preset saved from the menu is written with its icon and shows on the presets page"):
        menu_entry("saveItem")
        item_centre(h, "nameField")
        click("nameField")
        h.type("Test")
        click("saveButton")
        folder = h.data / "effects" / "Test"
        h.wait_for(lambda: (folder / "Test.effect.json").exists(), "no effects/Test/Test.effect.json")
        h.wait_for(lambda: (folder / "ico_Test.png").exists(), "no effects/Test/ico_Test.png")
        item_centre(h, "preset_Test")

    with h.step("after Reset all the preset brings the negation back, also after a restart"):
        menu_entry("resetAllItem")
        h.settle("added", "all-reset")
        h.expect(stage_apart(h, "plain", "all-reset") < 100, "Reset all left the negation on")
        click("preset_Test")
        h.settle("all-reset", "loaded")
        h.expect(stage_apart(h, "plain", "loaded", negated=True) < 100, "the preset did not bring the negation back")
        menu_entry("resetAllItem")
        h.settle("loaded", "reset-again")
        h.expect(h.stop() == 0, "the program did not end with 0")
        h.start_signed_in()
        h.move(h.main, 40, 40)
        h.resize(h.main, 1000, 700)
        h.pause(1)
        h.press(h.menu_button(3))
        fx = effect_window()
        h.move(fx, 1100, 0)
        h.pause(1)
        h.shot("restarted")
        click("preset_Test")
        h.settle("restarted", "reloaded")
        h.expect(stage_apart(h, "plain", "reloaded", negated=True) < 100, "after a restart the preset does not apply")

    with h.step("removing the preset asks, then its folder and card go"):
        x, y = item_centre(h, "preset_Test")
        h.pointer(fx, x, y)
        click("removeButton")
        dialog = h.window("(エフェクトの削除|Remove effect)", what="no question before removing the preset")
        h.wait_drawn(dialog, "the remove question")
        h.click(dialog, *item_centre(h, "acceptButton", title="(エフェクトの削除|Remove effect)"))
        folder = h.data / "effects" / "Test"
        h.wait_for(lambda: not folder.exists(), "the preset's folder is still there")
        h.wait_for(lambda: not has_item(h, "preset_Test"), "the preset's card is still shown")
        h.expect(h.stop() == 0, "the program did not end with 0")


def windows_now():
    return layout_check.read_layout(os.environ["VIZA_TEST_HOOKS"]).get("windows", [])


def main_layout(h):
    for window in windows_now():
        if any(item.get("name") == "effectButton" for item in window["items"]):
            return window
    h.fail("the layout hook tells of no main window")


def main_geometry(h):
    return [int(v) for v in main_layout(h)["geometry"]]


def window_geometry(h, title: str):
    for window in windows_now():
        if re.search(title, window.get("title") or ""):
            return [int(v) for v in window["geometry"]]
    h.fail(f"no window titled {title}")


def effect_dot_shown(h) -> bool:
    """Whether the main menu's effect button shows its dot."""
    items = main_layout(h)["items"]
    button = next(i for i, item in enumerate(items) if item.get("name") == "effectButton")
    for item in items:
        if item["type"] != "XWNotificationDot":
            continue
        parent = item["parent"]
        while parent >= 0 and parent != button:
            parent = items[parent]["parent"]
        if parent == button:
            return True
    return False


harness.run(scenario)
