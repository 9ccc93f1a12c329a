"""Effects: a scene file whose effect document puts a negation on the whole picture, alone or with
the colour correction on the model target, turns the stage into the negative of what the same
scene shows without effects; the effects come back after a restart, and the file with its effects switched
off brings the old picture back."""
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


def effect_scene(h, effect: str) -> None:
    """The scene file with its shortcut (F12), a coloured background (the window's own colour
    around a transparent stage is no part of the picture) and the effect document."""
    h.write("scenes/Inverted.scene.json", f"""{{ "type": "orvena VIZA Scene", "major": 1, "minor": 2,
  "property": {{"name": "Inverted", "shortcut": "F12", "backgroundEnabled": true}},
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


def apply_scene(h) -> None:
    """The scene's shortcut held until the log shows the scene applied once more: a loaded
    machine's hotkey poll can miss a whole hold, and the stage would then be compared as it was."""
    h.hold_until_logged("F12", r"Apply scene:.*Inverted\.scene\.json", "F12 applied no scene")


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
        h.expect(h.stop() == 0, "the program did not end with 0")


harness.run(scenario)
