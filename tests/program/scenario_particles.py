"""Particle effects: smoke at full density on the whole picture covers the stage in its colour;
a preset of 64 particle systems far over the scene's particle budget loads lowered with one
warning, the stage goes on drawing while its sky fills, and once it is replaced the program gives
back what it held; the user's particles kept in the scene's effects fall over the stage as moving
flakes; and in the effect window a particle's panel folds, and "Add Particle" adds the panel of a second one."""
import json
import re
import time

import harness
import layout_check
from resident import resident_mb

WINDOW = "(エフェクト設定|Effect settings)"
NOTICE = "(モデル改変時の注意事項！|Notes on editing models!)"

NO_EFFECTS = '{"major": 2, "minor": 1, "type": "orvena VIZA Effect"}'
SMOKE_OVERALL = '''{"major": 2, "minor": 1, "type": "orvena VIZA Effect",
  "overall": {"shaderEffect": [{"enabled": true, "id": "Smoke",
    "value": {"color": "#ffcc3311", "density": 1, "speed": 0.0005, "rotate": 1.5707963}}]}}'''
# Many large, fast white flakes, so the sky right of the character fills within a second.
PARTICLES_OVERALL = '''{"major": 2, "minor": 1, "type": "orvena VIZA Effect",
  "overall": {"shaderEffect": [{"enabled": true, "id": "EditableParticle", "value": {"Particles": [
    {"name": {"value": "Flakes"}, "amount": {"value": 100}, "size": {"value": 24}, "sizeVariation": {"value": 4},
     "velocityY": {"value": 300}, "life": {"value": 4000}, "colorOverlay": {"value": "#ffffffff"}}]}}]}}'''

# A particle system as the effect window saves it, at its defaults but for the values given.
def saved_particle(**values) -> dict:
    fields = {"name": "", "folded": False, "source": "../images/snow2.png", "opacity": 1, "colorOverlay": "#ffffffff",
              "velocityX": 0, "velocityXVariation": 10, "velocityY": 100, "velocityYVariation": 40, "accelerationX": 0,
              "accelerationXVariation": 0, "accelerationY": 4, "accelerationYVariation": 0, "amount": 10, "life": 8000,
              "size": 10, "sizeVariation": 5, "autoRotate": False, "rotate": 0, "rotationVariation": 0, "emitterX": 0,
              "emitterY": 0.6, "emitterW": 1, "emitterH": 0, "turbulance": 20}
    fields.update(values)
    return {name: {"value": value} for name, value in fields.items()}


# 64 systems each asking for 2000 particles a second living 20 s at 24 px: 128,000 particles,
# which the scene's budget lowers to what it may cost to draw.
HOSTILE_OVERALL = json.dumps({"major": 2, "minor": 1, "type": "orvena VIZA Effect", "overall": {"shaderEffect": [
    {"enabled": True, "id": "EditableParticle", "value": {"Particles": [
        saved_particle(amount=2000, life=20000, size=24, velocityY=300)] * 64}}]}})
# What the program may stay above where it was once the preset is replaced: what the first
# showing of 64 systems and their panels makes and keeps.
MEMORY_MARGIN_MB = 200


def effect_scene(h, effect: str) -> None:
    """The scene file with its shortcut (F8; F12 is the developer window's) on a flat coloured background."""
    h.write("scenes/Particles.scene.json", f"""{{ "type": "orvena VIZA Scene", "major": 1, "minor": 2,
  "property": {{"name": "Particles", "shortcut": "F8", "backgroundEnabled": true}},
  "mainWindow": {{"backgroundState": "color", "color": "#336699"}},
  "models": [ {{ "path": "characters/Demo/Nori.model3.json",
                "matrix": [[1,0,0,0],[0,1,0,0],[0,0,1,0],[0,0,0,1]] }} ],
  "effect": {effect} }}
""")


def apply_scene(h) -> None:
    """The scene's shortcut held until the log shows the scene applied once more: a loaded
    machine's hotkey poll can miss a whole hold."""
    h.hold_until_logged("F8", r"Apply scene:.*Particles\.scene\.json", "F8 applied no scene")


def sky(h, name: str) -> harness.Path:
    """The sky right of the character in picture NAME, clear of the buttons."""
    return h.crop(h.picture(name), "20%x60%+66%+15%", f"{name}-sky")


def shown(h, name: str, within: str = None) -> bool:
    """Whether the effect window shows an item of that name now (inside the item WITHIN where
    given)."""
    layout = layout_check.read_layout(str(h.path("hooks")))
    for window in layout.get("windows", []):
        if re.search(WINDOW, window.get("title") or ""):
            for index, item in enumerate(window["items"]):
                _, _, w, hgt = item["visibleRect"]
                if within and not layout_check.inside(window["items"], index, within):
                    continue
                if item.get("name") == name and w > 0 and hgt > 0:
                    return True
    return False


def scenario(h: harness.Harness):
    h.demo_character()
    effect_scene(h, NO_EFFECTS)
    h.without_tips()
    layout_check.hooks(h)
    h.start_signed_in()

    with h.step("the scene without effects"):
        h.shot("start")
        apply_scene(h)
        h.settle("start", "plain")

    with h.step("smoke at full density on the whole picture covers the stage in its colour"):
        effect_scene(h, SMOKE_OVERALL)
        apply_scene(h)

        def covered() -> bool:
            h.shot("smoke")
            middle = h.crop(h.picture("smoke"), "30%x40%+35%+30%", "smoke-middle")
            width, height = h.image_size(middle)
            return h.pixels_of(middle, "#cc3311", fuzz=4) * 100 >= width * height * 95
        h.expect(h.within(covered, 10, 0.3), "the smoke at full density did not cover the stage in its colour")

    with h.step("a preset far over the particle budget loads lowered, the stage goes on drawing and gives its memory back"):
        # What the program holds with the smoke before it, and again once the smoke replaces it.
        before = resident_mb(h.program.pid)
        effect_scene(h, HOSTILE_OVERALL)
        apply_scene(h)
        applied = time.monotonic()
        h.expect(h.in_log(r"\[Effect\] .*128000 live particles", 30), "no warning named the lowered particles")

        # Until the systems have played a whole life (their sky full), each next picture of the
        # sky right of the character differs from the one before: the stage draws on.
        shots = 0
        while time.monotonic() - applied < 25 or shots < 3:
            h.shot("hostile-a")
            def next_frame() -> bool:
                h.shot("hostile-b")
                return h.differing(sky(h, "hostile-a"), sky(h, "hostile-b"), fuzz=10) > 50
            h.expect(h.within(next_frame, 30, 0.2), "the stage stopped drawing under the lowered preset")
            shots += 1
        playing = resident_mb(h.program.pid)

        effect_scene(h, SMOKE_OVERALL)
        apply_scene(h)
        given_back = h.within(lambda: resident_mb(h.program.pid) <= before + MEMORY_MARGIN_MB, 60, 0.5)
        figures = f"resident {resident_mb(h.program.pid):.0f} MB once replaced, {before:.0f} MB before, {playing:.0f} MB with the preset"
        h.note(figures)
        h.expect(given_back, figures)

    with h.step("the particles kept in the scene fall over the stage as moving flakes"):
        effect_scene(h, PARTICLES_OVERALL)
        apply_scene(h)

        # White flakes on the blue sky: the smoke before them differs from the plain sky too,
        # so it is their colour that says they fall. A flake is white only at its heart and fades
        # into the sky: about 25 of them in the crop came to 150-220 pixels within 10 % of white,
        # around the bound, and to 650-800 within 20 %, where the plain and the smoky sky have none.
        def snowing() -> bool:
            h.shot("flakes-1")
            return h.pixels_of(sky(h, "flakes-1"), "#ffffff", fuzz=20) > 200
        h.expect(h.within(snowing, 10, 0.1), "no white flakes over the stage")

        # A loaded machine draws its next frame when it can: the flakes are moving once a later
        # picture of the sky differs from the first.
        def moved() -> bool:
            h.shot("flakes-2")
            return h.differing(sky(h, "flakes-1"), sky(h, "flakes-2"), fuzz=10) > 50
        h.expect(h.within(moved, 10, 0.2), "the flakes did not move")

    with h.step("in the effect window a particle's panel folds and \"Add Particle\" adds a second panel"):
        h.move(h.main, 40, 40)
        h.resize(h.main, 1000, 700)
        h.press(h.menu_button(3))
        fx = h.window(WINDOW, what="the effect button opens no effect window")
        h.wait_drawn(fx, "the effect window")
        h.close(h.window(NOTICE, what="no notice on the use of models after the window"))
        h.expect(h.gone(NOTICE), "the notice on the use of models did not close")
        h.move(fx, 1100, 0)

        def click(name: str, within: str = None) -> None:
            h.click(fx, *layout_check.item_centre(h, name, WINDOW, within=within))
        click("overallTab")
        layout_check.item_centre(h, "overallPage", WINDOW)
        # The special effects' list opens on its chevron; clicked until the particle's panel shows.
        for _ in range(5):
            if shown(h, "panel_1"):
                break
            click("chevronArea", within="shaderSwitch")
            h.within(lambda: shown(h, "panel_1"), 3, 0.3)
        h.expect(shown(h, "panel_1"), "the special effects' list did not open on the particle's panel")
        # The panel folded, its editors give way and the button comes into view.
        for _ in range(5):
            if not shown(h, "opacity", within="panel_1"):
                break
            click("fold", within="panel_1")
            h.within(lambda: not shown(h, "opacity", within="panel_1"), 3, 0.3)
        h.expect(not shown(h, "opacity", within="panel_1"), "the particle's panel did not fold")
        for _ in range(5):
            if shown(h, "panel_2"):
                break
            click("addParticle")
            h.within(lambda: shown(h, "panel_2"), 3, 0.3)
        h.expect(shown(h, "panel_2"), "\"Add Particle\" added no panel")
        h.expect(h.within(lambda: shown(h, "opacity", within="panel_2"), 10, 0.3),
                 "the new particle's panel shows no editors")
        h.expect(h.stop() == 0, "the program did not end with 0")

harness.run(scenario)
