"""Particle effects: smoke at full density on the whole picture covers the stage in its colour;
the user's particles kept in the scene's effects fall over the stage as moving flakes; and in the
effect window a particle's panel folds, and "Add Particle" adds the panel of a second one."""
import re

import harness
import layout_check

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


def effect_scene(h, effect: str) -> None:
    """The scene file with its shortcut (F12) on a flat coloured background."""
    h.write("scenes/Particles.scene.json", f"""{{ "type": "orvena VIZA Scene", "major": 1, "minor": 2,
  "property": {{"name": "Particles", "shortcut": "F12", "backgroundEnabled": true}},
  "mainWindow": {{"backgroundState": "color", "color": "#336699"}},
  "models": [ {{ "path": "characters/Demo/Nori.model3.json",
                "matrix": [[1,0,0,0],[0,1,0,0],[0,0,1,0],[0,0,0,1]] }} ],
  "effect": {effect} }}
""")


def apply_scene(h) -> None:
    """The scene's shortcut held until the log shows the scene applied once more: a loaded
    machine's hotkey poll can miss a whole hold."""
    h.hold_until_logged("F12", r"Apply scene:.*Particles\.scene\.json", "F12 applied no scene")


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

    with h.step("the particles kept in the scene fall over the stage as moving flakes"):
        effect_scene(h, PARTICLES_OVERALL)
        apply_scene(h)

        # The sky right of the character, clear of the buttons.
        def sky(name: str) -> harness.Path:
            return h.crop(h.picture(name), "20%x60%+66%+15%", f"{name}-sky")

        # White flakes on the blue sky: the smoke before them differs from the plain sky too,
        # so it is their colour that says they fall. A flake is white only at its heart and fades
        # into the sky: about 25 of them in the crop came to 150-220 pixels within 10 % of white,
        # around the bound, and to 650-800 within 20 %, where the plain and the smoky sky have none.
        def snowing() -> bool:
            h.shot("flakes-1")
            return h.pixels_of(sky("flakes-1"), "#ffffff", fuzz=20) > 200
        h.expect(h.within(snowing, 10, 0.1), "no white flakes over the stage")

        # A loaded machine draws its next frame when it can: the flakes are moving once a later
        # picture of the sky differs from the first.
        def moved() -> bool:
            h.shot("flakes-2")
            return h.differing(sky("flakes-1"), sky("flakes-2"), fuzz=10) > 50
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
