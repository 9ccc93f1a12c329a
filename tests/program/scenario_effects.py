"""Effects: a scene file whose effect document puts a negation on the whole picture, alone or with
the colour correction on the model target, turns the stage into the negative of what the same
scene shows without effects; the effects come back after a restart, and the file with its effects switched
off brings the old picture back. Confetti on the whole picture falls behind the main menu and the
quick buttons: their icons stay whole over it."""
import shutil

import numpy

import harness

EFFECTS_OFF = '{"major": 2, "minor": 1, "type": "orvena VIZA Effect"}'
EFFECTS_ON = '''{"major": 2, "minor": 1, "type": "orvena VIZA Effect",
  "model": {"colorCorrection": [{"id": "Colorize", "value": {"blendMode": "Colorize", "color": "#00ffffff"}},
                                {"id": "Brightness", "value": {"brightness": 0, "contrast": 0}},
                                {"id": "Saturation", "value": {"saturation": 1}}]},
  "overall": {"shaderEffect": [{"enabled": true, "id": "Negation", "value": {}}]}}'''
# The negation alone: the scene draws its background itself and the whole picture is negated.
OVERALL_ONLY = '''{"major": 2, "minor": 1, "type": "orvena VIZA Effect",
  "overall": {"shaderEffect": [{"enabled": true, "id": "Negation", "value": {}}]}}'''
# Many large red slips, which neither the blue sky nor the white icons show of themselves.
CONFETTI_OVERALL = '''{"major": 2, "minor": 1, "type": "orvena VIZA Effect",
  "overall": {"shaderEffect": [{"enabled": true, "id": "Confetti",
    "value": {"color": "#ffff0000", "speed": 1, "amount": 5, "scale": 2}}]}}'''


def effect_scene(h, effect: str) -> None:
    """The scene file with its shortcut (F8; F12 is the developer window's key in every window of
    the program), a coloured background (the window's own colour around a transparent stage is no
    part of the picture) and the effect document."""
    h.write("scenes/Inverted.scene.json", f"""{{ "type": "orvena VIZA Scene", "major": 1, "minor": 2,
  "property": {{"name": "Inverted", "shortcut": "F8", "backgroundEnabled": true}},
  "mainWindow": {{"backgroundState": "color", "color": "#336699"}},
  "models": [ {{ "path": "characters/Demo/Nori.model3.json",
                "matrix": [[1,0,0,0],[0,1,0,0],[0,0,1,0],[0,0,0,1]] }} ],
  "effect": {effect} }}
""")


def stage_apart(h, a: str, b: str, negated: bool = False) -> int:
    """Per mille of the stage's middle (clear of the menus and buttons) that differs between two
    pictures, the first negated first where asked; the character's blinks and breaths move a few
    per cent."""
    crops = []
    for name in (a, b):
        crop = h.picture(f"{name}-middle")
        h.magick("convert", h.picture(name), "-gravity", "center", "-crop", "50%x60%+0+0", "+repage",
                 *(["-negate"] if negated and name == a else []), crop)
        crops.append(crop)
    width, height = h.image_size(crops[1])
    return h.differing(crops[0], crops[1], fuzz=12) * 1000 // (width * height)


def control_boxes(h, picture):
    """The 40 x 40 squares of the main menu's buttons, its settings button and the quick buttons,
    each as a picture of its own (height x width x 3)."""
    pixels = h.pixels(picture)
    h.expect(pixels is not None, f"{picture} cannot be read")
    centres = [h.menu_button(n) for n in range(9)] + [h.settings_button()] + [h.quick_button(n) for n in range(5)]
    return [pixels[y - 20:y + 20, x - 20:x + 20, :3].astype(int) for x, y in centres]


def icon_masks(box):
    """The icon's pixels (white, with the lighter half of its edges) and the icon with a margin of
    two pixels. A pixel above 200 in every channel is nearly all icon: whatever lies below it, it
    stays above 150 in every channel while the icon is drawn over it."""
    white = box.min(axis=2) > 200
    near = white.copy()
    for dy in range(-2, 3):
        for dx in range(-2, 3):
            near |= numpy.roll(numpy.roll(white, dy, axis=0), dx, axis=1)
    return white, near


def apply_scene(h) -> None:
    """The scene's shortcut held until the log shows the scene applied once more: a loaded
    machine's hotkey poll can miss a whole hold, and the stage would then be compared as it was."""
    h.hold_until_logged("F8", r"Apply scene:.*Inverted\.scene\.json", "F8 applied no scene")


def scenario(h: harness.Harness):
    h.demo_character()
    effect_scene(h, EFFECTS_OFF)
    h.without_tips()
    h.start_signed_in()

    with h.step("the scene file's shortcut applies it without effects"):
        h.shot("start")
        apply_scene(h)
        h.settle("start", "before")
        h.expect(h.differing("start", "before") > h.SAME, "the scene's background does not show")

    with h.step("with a negation alone on the whole picture the stage shows its negative, background included"):
        effect_scene(h, OVERALL_ONLY)
        apply_scene(h)
        h.settle("before", "negated-alone")
        n = stage_apart(h, "before", "negated-alone", negated=True)
        h.note(f"the stage under the negation alone is {n} per mille from the negative of the stage without effects")
        h.expect(n < 100, "a negation alone on the whole picture does not show the negative of the stage")

    with h.step("with a negation on the whole picture the stage shows its negative"):
        effect_scene(h, EFFECTS_ON)
        apply_scene(h)
        h.settle("before", "negated")
        n = stage_apart(h, "before", "negated", negated=True)
        h.note(f"the negated stage is {n} per mille from the negative of the stage without effects")
        h.expect(n < 100, "the scene file's negation does not show the negative of the stage")

    with h.step("the effects come back after a restart, and the file without them brings the old stage back"):
        h.expect(h.stop() == 0, "the program did not end with 0 with effects on")
        effect_scene(h, EFFECTS_OFF)
        h.start_signed_in()
        h.settle("before", "restarted")
        n = stage_apart(h, "negated", "restarted")
        h.note(f"after the restart the stage is {n} per mille from the negated stage")
        h.expect(n < 100, "the effects did not come back after the restart")
        apply_scene(h)
        h.settle("restarted", "back")
        n = stage_apart(h, "before", "back")
        h.note(f"with the effects off the stage is {n} per mille from the stage before them")
        h.expect(n < 100, "switching the effects off in the scene file did not bring the old picture back")

    with h.step("confetti on the whole picture falls behind the main menu and the quick buttons"):
        # Clear of the program's other windows (the developer window opens at the screen's lower
        # left), at a size where the menu shows every button.
        h.move(h.main, 40, 40)
        h.resize(h.main, 1000, 700)

        def icons_shown() -> bool:
            h.shot("controls-plain")
            return tuple(h.image_size("controls-plain")) == (1000, 700) and all(
                icon_masks(box)[0].sum() > 10 for box in control_boxes(h, "controls-plain"))
        h.expect(h.within(icons_shown, 30, 0.3), "a button of the main menu or the quick buttons shows no icon")
        masks = [icon_masks(box) for box in control_boxes(h, "controls-plain")]
        icon_pixels = sum(int(icon.sum()) for icon, _ in masks)
        effect_scene(h, CONFETTI_OVERALL)
        apply_scene(h)
        seen = {"behind": 0, "menu": 0, "quick": 0, "frames": 0, "covered": 0, "worst": ""}

        # Slips falling behind a control show red round its icon, through the menu's faint panel
        # or beside a quick button's icon; a slip drawn over a control would take the white of
        # its icon away. Pictures are taken until slips have gone behind controls of both sides.
        def fallen_behind() -> bool:
            h.shot("confetti")
            seen["frames"] += 1
            for index, (box, (icon, near)) in enumerate(zip(control_boxes(h, "confetti"), masks)):
                red = (box[:, :, 0] > 150) & (box[:, :, 1] < 70) & (box[:, :, 2] < 70)
                behind = int((red & ~near).sum())
                seen["behind"] += behind
                seen["menu" if index < 10 else "quick"] += behind
                covered = int((icon & (box.min(axis=2) < 150)).sum())
                if covered > seen["covered"]:
                    seen["covered"] = covered
                    seen["worst"] = f"button {index} in picture {seen['frames']}"
                    shutil.copy(h.picture("confetti"), h.picture("confetti-covered"))
            return seen["menu"] > 8000 and seen["quick"] > 4000
        falling = h.within(fallen_behind, 90, 0.2)
        h.note(f"{seen['frames']} pictures: {seen['behind']} red pixels behind the controls "
               f"({seen['menu']} at the menu, {seen['quick']} at the quick buttons); at most {seen['covered']} "
               f"of the icons' {icon_pixels} pixels were not white ({seen['worst'] or 'none'})")
        h.expect(falling, "the confetti did not fall behind the main menu and the quick buttons")
        h.expect(seen["covered"] * 100 <= icon_pixels,
                 "the confetti covered icons of the main menu or the quick buttons")
        h.expect(h.stop() == 0, "the program did not end with 0")


harness.run(scenario)
