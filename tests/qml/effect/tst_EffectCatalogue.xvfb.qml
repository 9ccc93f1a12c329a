import QtQuick
import QtTest
import "qrc:/qml/effect"

// Every catalogue effect bound to a model layer of the built-in table: every stored parameter
// has an editor (or is kept without one, or is a nested layer with its own editor), each
// editor's change reaches the model, and the model's values reach the editors; then each
// effect's own editor rules.
Item {
    id: root
    width: 400
    height: 300

    readonly property var catalogue: ["Negation", "Binary", "Brightness", "Saturation", "Colorize", "BlendColor",
        "Posterize", "Gradation", "TintTritone", "SwapColor", "ColorGrading", "Dither", "PixelArt", "Halftone",
        "Blur", "RadialBlur", "LensBlur", "Sharpen", "Mosaic", "Aberration", "AberrationCamera", "Fisheye", "Woble",
        "CameraShake", "CameraMap", "Vignette", "AfterImage", "Outline", "AreaScaling", "Shadow", "Comic", "CRT",
        "Glitch", "Grain", "TextureSynthesis", "Diffusion", "Glow", "Bloom", "Gaming", "Backlight", "Flare", "LensFlare",
        "LightLeaks", "AmbientLight", "Snow", "MirrorBall", "Dust", "Rain",
        "LightFilter", "RainWindow",
        "Confetti", "Comet", "Smoke", "EditableParticle"]
    readonly property var glowFamily: ["Shadow", "Diffusion", "Glow", "Bloom", "Gaming", "Backlight"]

    TestCase {
        name: "EffectCatalogue"
        when: windowShown

        function bound(id) {
            const model = effects.createLayer(id)
            const layer = LayerFactory.createLayer(root, id, true)
            verify(layer, id)
            layer.cpp = model
            return {model: model, layer: layer}
        }
        // Another value the editor can hold.
        function change(editor) {
            const item = editor.item
            switch (editor.property) {
            case "value": {
                const v = item.isInteger ? Math.round(item.from + (item.to - item.from) * 0.37)
                                         : item.from + (item.to - item.from) * 0.37
                item.value = v !== item.value ? v : item.to
                break
            }
            case "color": item.color = "#ff123456"; break
            case "mode": item.mode = item.mode === "Screen" ? "Add" : "Screen"; break
            case "currentIndex": item.currentIndex = (item.currentIndex + 1) % item.count; break
            case "checked": item.checked = !item.checked; break
            case "selectedCheckPoint": item.selectedCheckPoint = (item.selectedCheckPoint + 1) % item.numberOfCheckPoints; break
            case "text": item.text = "#112233,#445566"; break
            case "location": item.location = "qrc:/qml/images/blur.png"; break
            case "seedX": case "seedY": item[editor.property] += 1; break
            case "spotShape": item.spotShape = item.spotShape === "Star" ? "Flower" : "Star"; break
            default: fail("no way to change " + editor.property)
            }
        }
        function same(a, b) {
            if (typeof a === "number" && typeof b === "number")
                return Math.abs(a - b) < 1e-6
            if (typeof a === "boolean" || typeof b === "boolean")
                return a === b
            const sa = String(a), sb = String(b)
            const colour = /^#[0-9a-f]{6,8}$/i
            return colour.test(sa) && colour.test(sb) ? Qt.colorEqual(a, b) : sa === sb
        }

        function test_editorsAndModel_data() {
            return root.catalogue.map(id => ({tag: id, id: id}))
        }
        function test_editorsAndModel(data) {
            const b = bound(data.id)
            const names = b.model.parameterNames().slice().sort()
            const edited = Object.keys(b.layer.parameterEditors).concat(b.layer.keptParameters)
                .concat(Object.keys(b.layer.nestedLayers)).sort()
            compare(edited, names)
            for (const name in b.layer.parameterEditors) {
                const editor = b.layer.parameterEditors[name]
                const loaded = editor.item[editor.property]
                const stored = JSON.stringify(b.model.getParameter(name))
                change(editor)
                verify(JSON.stringify(b.model.getParameter(name)) !== stored, name + " reached the model")
                // The defaults come back to the editor from the model.
                b.model.resetCurrentEffect()
                verify(same(editor.item[editor.property], loaded), name + " back to " + loaded + ", not "
                       + editor.item[editor.property])
            }
            b.layer.destroy()
        }

        function test_theGlowFamilyEditsItsNestedBlurLayer_data() {
            return root.glowFamily.map(id => ({tag: id, id: id}))
        }
        function test_theGlowFamilyEditsItsNestedBlurLayer(data) {
            const b = bound(data.id)
            const slider = b.layer.nestedLayers.blur.radiusSlider
            verify(b.layer.uiList.indexOf(slider) >= 0)
            const nested = b.model.layer("blur")
            compare(slider.value, nested.getParameter("radius"))
            slider.value = slider.from + 1.5
            compare(nested.getParameter("radius"), slider.from + 1.5)
            compare(nested.getParameter("deviation"), Math.max((slider.from + 1.5) / 2, 1))
            slider.value = slider.to
            compare(nested.getParameter("deviation"), slider.to / 2)
            // A stored radius reaches the editor.
            nested.setParameter("radius", slider.from + 1)
            compare(slider.value, slider.from + 1)
            b.layer.destroy()
        }

        function test_theEmbeddedBlurEditorsTakeTheirEntrysRange() {
            const ranges = {Shadow: [0, 16, 2], Diffusion: [0, 16, 16], Glow: [0, 16, 16], Bloom: [8, 128, 64],
                            Gaming: [0, 32, 0], Backlight: [0, 16, 2]}
            for (const id in ranges) {
                const b = bound(id)
                const slider = b.layer.nestedLayers.blur.radiusSlider
                compare([slider.from, slider.to, slider.defaultValue], ranges[id], id)
                b.layer.destroy()
            }
        }

        function test_aFreshCameraAberrationEndsAtItsSlidersEnd() {
            const b = bound("AberrationCamera")
            compare(b.model.getParameter("aberrate"), 0.02)
            compare(b.layer.parameterEditors.aberrate.item.value, 1)
            b.layer.destroy()
        }

        function test_sharpenStoresTheCentreWeightOfItsSlider() {
            const b = bound("Sharpen")
            const slider = b.layer.parameterEditors.amount.item
            slider.value = 10
            compare(b.model.getParameter("amount"), 8.1)
            slider.value = 1
            compare(b.model.getParameter("amount"), 17.1)
            b.layer.destroy()
        }

        function test_wholeValuedSlidersKeepTheirPositionOnLoad_data() {
            return [{tag: "Mosaic", id: "Mosaic", name: "divide", position: 24.6, stored: 25},
                    {tag: "AreaScaling", id: "AreaScaling", name: "delta", position: 2.6, stored: 3}]
        }
        function test_wholeValuedSlidersKeepTheirPositionOnLoad(data) {
            const b = bound(data.id)
            const slider = b.layer.parameterEditors[data.name].item
            slider.value = data.position
            compare(b.model.getParameter(data.name), data.stored)
            b.model.setParameter(data.name, data.stored)
            compare(slider.value, data.position)
            b.model.setParameter(data.name, data.stored + 1)
            compare(slider.value, data.stored + 1)
            b.layer.destroy()
        }

        function test_anUnknownTextSelectsTheFirstItem_data() {
            return [{tag: "Comic", id: "Comic", name: "toneType", first: "dots"},
                    {tag: "LensBlur", id: "LensBlur", name: "shape", first: "Hexagon"}]
        }
        function test_anUnknownTextSelectsTheFirstItem(data) {
            const b = bound(data.id)
            b.model.setParameter(data.name, "zigzag")
            compare(b.layer.parameterEditors[data.name].item.currentIndex, 0)
            b.layer.destroy()
        }

        // The registry offers each effect on the targets it lists, without making the effect:
        // they are the targets the effect's own component names.
        function test_eachEffectIsOfferedOnTheTargetsItsComponentNames() {
            for (const id of catalogue) {
                const layer = LayerFactory.createLayer(root, id, true)
                verify(layer, id)
                compare(LayerFactory.layerTargetList(id), layer.targetList, id)
                compare(LayerFactory.layerIcon(id), layer.icon, id)
                compare(LayerFactory.layerIsBeta(id), layer.beta, id)
                layer.destroy()
            }
        }

        function test_theTargetsOfTheEffectsOfferedOnFewer() {
            compare(LayerFactory.layerTargetList("AfterImage"), ["model"])
            compare(LayerFactory.layerTargetList("AreaScaling"), ["model"])
            compare(LayerFactory.layerTargetList("Shadow"), ["background", "model"])
            compare(LayerFactory.layerTargetList("Blur"), ["background", "model", "overall"])
            verify(LayerFactory.layerIsBeta("CameraMap"))
            verify(!LayerFactory.layerIsBeta("Blur"))
        }

        function test_leavingTheStackReleasesTheCopiesOfThePicture() {
            const trail = bound("AfterImage")
            const loader = findChild(trail.layer, "trail")
            verify(loader.item)
            trail.layer.clear()
            verify(!loader.item)
            trail.layer.destroy()
            const shake = bound("CameraShake")
            const copy = findChild(shake.layer, "zoomed")
            shake.layer.inputs = [root]
            compare(copy.sourceItem, root)
            shake.layer.clear()
            compare(copy.sourceItem, null)
            shake.layer.destroy()
        }

        function test_bindingAStoredLayerChangesNothingInIt() {
            const b = bound("TintTritone")
            compare(b.model.getParameter("highlightColor"), "#ffffff")
            compare(b.model.getParameter("toneCount"), 3)
            b.layer.destroy()
        }

        function test_theTintEditorsFollowTheToneCount() {
            const b = bound("TintTritone")
            const find = name => b.layer.parameterEditors[name].item
            // Shown where the effect window puts them.
            for (const name of ["midtoneColor", "highlightColor", "shadowColor"])
                find(name).parent = root
            b.model.setParameter("toneCount", 1)
            verify(find("midtoneColor").visible && !find("highlightColor").visible && !find("shadowColor").visible)
            b.model.setParameter("toneCount", 2)
            verify(!find("midtoneColor").visible && find("highlightColor").visible && find("shadowColor").visible)
            b.layer.destroy()
        }

        function test_choosingAGradingPresetSetsItsCurveButLoadingOnlySelectsIt() {
            const b = bound("ColorGrading")
            b.model.setParameter("colorPreset", "Cinema")
            compare(b.model.getParameter("rGain"), 1.0499999523162842)
            b.layer.applyPreset("Origin")
            compare(b.model.getParameter("rGain"), 1)
            compare(b.model.getParameter("rLift"), 0)
            compare(b.model.getParameter("contrast"), 1)
            b.layer.applyPreset("Cinema")
            compare(b.model.getParameter("bGain"), 0.8)
            b.layer.destroy()
        }

        function test_thePaletteKeepsAtMostEightColoursAndIgnoresAnEmptyText() {
            const b = bound("PixelArt")
            b.model.setParameter("colorPaletteCsv", "#000000,#111111,#222222,#333333,#444444,#555555,#666666,#777777,#888888")
            compare(b.layer.palette.length, 8)
            compare(b.layer.palette[7], "#777777")
            b.model.setParameter("colorPaletteCsv", " , ,")
            compare(b.layer.palette.length, 8)
            b.model.setParameter("colorPaletteCsv", "#ff0000")
            compare(b.layer.palette, ["#ff0000"])
            // Neon is a preset; a palette of none of them shows as custom.
            compare(b.layer.presetIndex, -1)
            b.model.setParameter("colorPaletteCsv", "#081720, #346856, #88c070, #E0F8D0")
            compare(b.layer.presetIndex, 1)
            b.layer.destroy()
        }

        function test_anUnknownBlendModeSelectsNothingAndPassesThePictureOn() {
            const b = bound("Colorize")
            verify(b.layer.effectValid)
            b.model.setParameter("blendMode", "Dodge")
            compare(b.layer.parameterEditors.blendMode.item.currentIndex, -1)
            verify(!b.layer.effectValid)
            b.layer.destroy()
        }

        function test_theSlidersThatKeepTheirPositionOnLoad() {
            const b = bound("Gradation")
            const slider = b.layer.parameterEditors.angle.item
            slider.value = 30.6
            compare(b.model.getParameter("angle"), 30)
            b.model.setParameter("angle", 31)
            compare(slider.value, 31)
            slider.value = 31.4
            b.model.setParameter("angle", 31)
            compare(slider.value, 31.4)
            b.layer.destroy()
        }

        function test_theParticlesPanelsAddDeleteAndShowTheirSystemsEditors() {
            const b = bound("EditableParticle")
            const add = findChild(b.layer, "addParticle")
            add.clicked()
            add.clicked()
            compare(b.model.parameterNames().length, 2)
            compare(b.layer.systems.length, 2)
            const second = b.layer.systems[1]
            compare(second.particleId, "2")
            // A new particle's name is empty, its editors shown as its view flags say.
            compare(findChild(second.panel, "name").text, "")
            verify(second.shown.amount && !second.shown.life)
            findChild(second.panel.settingsPopup.contentItem, "view_life").clicked(null)
            compare(b.model.layer("2").getParameter("lifeView"), true)
            verify(second.shown.life)
            findChild(second.panel, "fold").clicked(null)
            compare(b.model.layer("2").getParameter("folded"), true)
            // The settings popup's delete button takes the first particle away.
            const first = b.layer.systems[0]
            findChild(first.panel, "settings").clicked(null)
            verify(first.panel.settingsPopup.opened)
            const deleteButton = findChild(first.panel.settingsPopup.contentItem, "delete")
            verify(deleteButton)
            deleteButton.clicked()
            compare(b.model.parameterNames(), ["2"])
            compare(b.layer.systems.length, 1)
            compare(b.layer.systems[0], second)
            b.layer.destroy()
        }
    }
}
