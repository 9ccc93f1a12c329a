"""Effect catalogue: a scene whose effect document blurs the model target softens the
character's edges and leaves the stage around it as it was; a mosaic of size 2 on the whole
picture turns the stage into blocks of 2 x 2 pixels; a lens flare on the whole picture lights
the stage's upper left; a dappled light on the whole picture casts swaying bars of shadow over
the stage; rain on a window pane over the whole picture fogs the character and its drops run;
snow on the whole picture puts moving white flakes over the stage, and
the sky empties once the layer is off; and the blur added to the model target
through the effect window softens the character the same way."""
import harness
import layout_check

WINDOW = "(エフェクト設定|Effect settings)"
NOTICE = "(モデル改変時の注意事項！|Notes on editing models!)"

NO_EFFECTS = '{"major": 2, "minor": 1, "type": "orvena VIZA Effect"}'
BLUR_ON_MODEL = '''{"major": 2, "minor": 1, "type": "orvena VIZA Effect",
  "model": {"shaderEffect": [{"enabled": true, "id": "Blur", "value": {"radius": 16, "deviation": 8}}]}}'''
MOSAIC_OVERALL = '''{"major": 2, "minor": 1, "type": "orvena VIZA Effect",
  "overall": {"shaderEffect": [{"enabled": true, "id": "Mosaic", "value": {"divide": 2}}]}}'''

LENS_FLARE_OVERALL = '''{"major": 2, "minor": 1, "type": "orvena VIZA Effect",
  "overall": {"shaderEffect": [{"enabled": true, "id": "LensFlare", "value": {"woble": 0}}]}}'''
# The window frame's broad bars, sharp and swaying in a strong wind.
DAPPLE_OVERALL = '''{"major": 2, "minor": 1, "type": "orvena VIZA Effect",
  "overall": {"shaderEffect": [{"enabled": true, "id": "LightFilter", "value": {
    "source": "qrc:/qml/images/shadow_diagonal_1.png", "shadowBlur": 0, "windSpeed": 10}}]}}'''
RAIN_WINDOW_OVERALL = '''{"major": 2, "minor": 1, "type": "orvena VIZA Effect",
  "overall": {"shaderEffect": [{"enabled": true, "id": "RainWindow", "value": {"radius": 8, "amount": 2}}]}}'''
# Fast snow without the far, slow flakes, so the sky empties within a few seconds.
SNOW_OVERALL = '''{{"major": 2, "minor": 1, "type": "orvena VIZA Effect",
  "overall": {{"shaderEffect": [{{"enabled": {enabled}, "id": "Snow", "value": {{"speed": 4, "amount": 10,
    "scale": 1.5, "smallEnabled": false, "middleEnabled": true, "largeEnabled": true, "color": "#ffffffff"}}}}]}}}}'''


def effect_scene(h, effect: str) -> None:
    """The scene file with its shortcut (F8; F12 is the developer window's) on a flat coloured background."""
    h.write("scenes/Catalogue.scene.json", f"""{{ "type": "orvena VIZA Scene", "major": 1, "minor": 2,
  "property": {{"name": "Catalogue", "shortcut": "F8", "backgroundEnabled": true}},
  "mainWindow": {{"backgroundState": "color", "color": "#336699"}},
  "models": [ {{ "path": "characters/Demo/Nori.model3.json",
                "matrix": [[1,0,0,0],[0,1,0,0],[0,0,1,0],[0,0,0,1]] }} ],
  "effect": {effect} }}
""")


def apply(h) -> None:
    """The scene's shortcut, until the log says the scene was applied."""
    h.hold_until_logged("F8", r"Apply scene:.*Catalogue\.scene\.json", "F8 applied no scene")


def middle(h, name: str, geometry: str = "40%x50%+0+0") -> harness.Path:
    """The stage's middle, where the character stands, clear of the menus and buttons."""
    crop = h.picture(f"{name}-middle")
    h.magick("convert", h.picture(name), "-gravity", "center", "-crop", geometry, "+repage", crop)
    return crop


def edge_strength(h, picture) -> int:
    """The mean strength of the picture's edges, 0 to 1000."""
    text = h.magick("convert", picture, "-colorspace", "Gray", "-edge", "1", "-format", "%[fx:int(mean*1000)]", "info:")
    return int(text) if text.isdigit() else 0


def corner(h, name: str) -> harness.Path:
    """A strip of the stage beside the character, below the menus."""
    return h.crop(h.picture(name), "12%x20%+8%+40%", f"{name}-side")


def blocks_apart(h, picture) -> int:
    """Per mille of the picture that differs from itself made of 2 x 2 blocks, at the block
    alignment that fits best (the stage need not start on an even pixel of the window)."""
    width, height = h.image_size(picture)
    best = 1000
    for dx in (0, 1):
        for dy in (0, 1):
            part = h.picture(f"blocks-{dx}{dy}")
            h.magick("convert", picture, "-crop", f"{(width - 2) // 2 * 2}x{(height - 2) // 2 * 2}+{dx}+{dy}", "+repage",
                     part)
            blocky = h.picture(f"blocks-{dx}{dy}-2x2")
            h.magick("convert", part, "-sample", "50%", "-sample", "200%", blocky)
            w, hh = h.image_size(part)
            best = min(best, h.differing(part, blocky, fuzz=3) * 1000 // (w * hh))
    return best


def scenario(h: harness.Harness):
    h.demo_character()
    effect_scene(h, NO_EFFECTS)
    h.without_tips()
    layout_check.hooks(h)
    h.start_signed_in()

    with h.step("the scene without effects"):
        h.shot("start")
        apply(h)
        h.settle("start", "sharp")

    with h.step("a blur on the model target softens the character's edges and leaves the stage around it"):
        effect_scene(h, BLUR_ON_MODEL)
        apply(h)
        h.settle("sharp", "blurred")
        before, after = edge_strength(h, middle(h, "sharp")), edge_strength(h, middle(h, "blurred"))
        h.note(f"edge strength of the character: {before} sharp, {after} blurred")
        h.expect(after * 10 < before * 7, "the blur on the model target did not soften the character's edges")
        side = h.differing(corner(h, "sharp"), corner(h, "blurred"), fuzz=3)
        h.note(f"{side} pixels beside the character changed")
        h.expect(side < 20, "the blur on the model target changed the stage beside the character")

    with h.step("a mosaic of size 2 on the whole picture makes blocks of 2 x 2 pixels"):
        effect_scene(h, MOSAIC_OVERALL)
        apply(h)
        h.settle("blurred", "mosaic")
        sharp, mosaic = blocks_apart(h, middle(h, "sharp")), blocks_apart(h, middle(h, "mosaic"))
        h.note(f"per mille apart from 2 x 2 blocks: {sharp} without the mosaic, {mosaic} with it")
        h.expect(mosaic < 5, "the mosaic of size 2 did not make blocks of 2 x 2 pixels")
        h.expect(sharp > mosaic, "the stage without the mosaic is already made of 2 x 2 blocks")

    with h.step("a lens flare on the whole picture lights the stage's upper left"):
        effect_scene(h, LENS_FLARE_OVERALL)
        apply(h)
        h.settle("mosaic", "flare")
        light = "8%x10%+4%+10%"
        before = h.mean(h.crop(h.picture("start"), light, "start-light"))
        after = h.mean(h.crop(h.picture("flare"), light, "flare-light"))
        h.note(f"brightness where the light stands: {before} without the flare, {after} with it")
        h.expect(after > before + 150, "the lens flare did not light the stage's upper left")

    # The sky right of the character, clear of the buttons.
    def sky(name: str) -> harness.Path:
        return h.crop(h.picture(name), "20%x70%+66%+5%", f"{name}-sky")

    with h.step("a dappled light on the whole picture casts swaying bars of shadow over the stage"):
        effect_scene(h, DAPPLE_OVERALL)
        apply(h)
        bright = h.mean(sky("sharp"))

        def shaded() -> bool:
            h.shot("dappled-1")
            return h.mean(sky("dappled-1")) * 10 < bright * 8
        h.expect(h.within(shaded, 30, 0.2), "the dappled light cast no shadow over the stage")

        # A loaded machine may draw hardly a frame in half a second: the shadow is given a few
        # seconds to be seen swaying.
        def swayed() -> bool:
            h.pause(0.5)
            h.shot("dappled-2")
            return h.differing(sky("dappled-1"), sky("dappled-2"), fuzz=5) > 50
        h.within(swayed, 10, 0)
        moved = h.differing(sky("dappled-1"), sky("dappled-2"), fuzz=5)
        h.note(f"sky brightness {bright} without the light, {h.mean(sky('dappled-1'))} with it; "
               f"{moved} pixels changed")
        h.expect(moved > 50, "the shadow of the dappled light did not sway")

    with h.step("rain on a window pane over the whole picture fogs the character and its drops run"):
        effect_scene(h, RAIN_WINDOW_OVERALL)
        apply(h)
        sharp = edge_strength(h, middle(h, "sharp"))

        def fogged() -> bool:
            h.shot("pane-1")
            return edge_strength(h, middle(h, "pane-1")) * 10 < sharp * 7
        h.expect(h.within(fogged, 30, 0.2), "the rain on the window did not fog the character")
        h.pause(1)

        # On a loaded machine a second can pass with hardly a frame drawn: the drops are given
        # a few seconds to be seen running.
        def ran() -> bool:
            h.shot("pane-2")
            return h.differing(middle(h, "pane-1"), middle(h, "pane-2"), fuzz=3) > 20
        h.within(ran, 10, 0.5)
        moved = h.differing(middle(h, "pane-1"), middle(h, "pane-2"), fuzz=3)
        h.note(f"edge strength {sharp} sharp, {edge_strength(h, middle(h, 'pane-1'))} behind the pane; "
               f"{moved} pixels changed")
        h.expect(moved > 20, "the drops on the window pane did not run")

    with h.step("snow on the whole picture puts moving white flakes over the stage; off, the sky empties"):
        effect_scene(h, SNOW_OVERALL.format(enabled="true"))
        apply(h)

        # White in the sky is snow.
        def flakes(name: str) -> int:
            return h.pixels_of(sky(name), "#ffffff", fuzz=25)
        clear = flakes("sharp")

        def snowing() -> bool:
            h.shot("snow-1")
            return flakes("snow-1") > clear + 20
        h.expect(h.within(snowing, 30, 0.1), "no white flakes over the stage")

        def falling() -> bool:
            h.pause(0.5)
            h.shot("snow-2")
            return h.differing(sky("snow-1"), sky("snow-2"), fuzz=10) > 20
        h.within(falling, 10, 0)
        moved = h.differing(sky("snow-1"), sky("snow-2"), fuzz=10)
        h.note(f"{flakes('snow-1')} white pixels in the sky ({clear} without snow), {moved} changed")
        h.expect(moved > 20, "the snow's flakes did not move")

        effect_scene(h, SNOW_OVERALL.format(enabled="false"))
        apply(h)

        def empty() -> bool:
            h.shot("snow-off")
            return flakes("snow-off") <= clear + 2
        h.expect(h.within(empty, 30, 0.3), "the sky did not empty after the snow was switched off")

    with h.step("the blur added to the model target through the effect window softens the character"):
        effect_scene(h, NO_EFFECTS)
        apply(h)
        h.settle("snow-off", "plain", changed=False)
        h.move(h.main, 40, 40)
        h.resize(h.main, 1000, 700)
        h.pause(1)
        h.shot("plain")
        h.press(h.menu_button(3))
        fx = h.window(WINDOW, what="the effect button opens no effect window")
        h.wait_drawn(fx, "the effect window")
        h.close(h.window(NOTICE, what="no notice on the use of models after the window"))
        h.expect(h.gone(NOTICE), "the notice on the use of models did not close")
        h.move(fx, 1100, 0)

        def click(name: str, within: str = None) -> None:
            h.click(fx, *layout_check.item_centre(h, name, WINDOW, within=within))
        click("modelTab")
        click("chevronArea", within="shaderSwitch")
        click("addButton")
        click("searchButton")
        click("searchField")
        h.type("blur")
        h.double_click(fx, *layout_check.item_centre(h, "effect_Blur", WINDOW))
        layout_check.item_centre(h, "layerHeader", WINDOW)
        h.settle("plain", "window-blurred")
        before, after = edge_strength(h, middle(h, "plain")), edge_strength(h, middle(h, "window-blurred"))
        h.note(f"edge strength of the character: {before} plain, {after} with the blur from the window")
        h.expect(after * 10 < before * 7, "the blur added through the effect window did not soften the character")
        h.expect(h.stop() == 0, "the program did not end with 0")


harness.run(scenario)
