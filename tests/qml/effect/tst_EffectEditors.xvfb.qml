import QtQuick
import QtTest
import "qrc:/qml/effect"

// The effect editors: the slider's text field, the step slider, the colour popup, the
// eyedropper at the picture's edge and the particle painter's sprite sheet.
Item {
    id: root
    width: 600
    height: 500

    Component { id: percentSlider; EffectSlider { from: 0; to: 1; defaultValue: 0.15 } }
    Component { id: integerSlider; EffectSlider { from: -10; to: 10; defaultValue: 0; isInteger: true; isPercentage: false } }
    Component { id: plainSlider; EffectSlider { from: 0; to: 5; defaultValue: 2.2; isPercentage: false } }
    Component { id: stepSlider; StepSlider { labels: ["Mono", "Color", "CMYK"] } }
    Component { id: colorButton; ColorPickerButton { color: "#ff102030" } }
    Component {
        id: pickerScene
        Item {
            property alias dropper: dropper
            width: 100
            height: 50
            // Left half red, a blue last column.
            Rectangle { width: 50; height: 50; color: "red" }
            Rectangle { x: 50; width: 49; height: 50; color: "lime" }
            Rectangle { x: 99; width: 1; height: 50; color: "blue" }
            Eyedropper { id: dropper; x: 0; y: 0 }
        }
    }

    TestCase {
        name: "EffectEditors"
        when: windowShown

        function field(slider) { return slider.textField }

        function test_aPercentageShowsAHundredTimesTheValueAndClampsWhatIsTyped() {
            const slider = createTemporaryObject(percentSlider, root)
            slider.value = 0.15
            compare(field(slider).text, "15")
            field(slider).forceActiveFocus()
            field(slider).selectAll()
            keyClick(Qt.Key_1); keyClick(Qt.Key_5); keyClick(Qt.Key_0)
            compare(slider.value, 1)
            field(slider).selectAll()
            keyClick(Qt.Key_Backspace)
            compare(slider.value, 0.15)
            // No minus sign for a range that does not go below 0.
            keyClick(Qt.Key_Minus)
            compare(field(slider).text, "")
            field(slider).focus = false
            compare(field(slider).text, "15")
        }

        function test_integerAndPlainSlidersShowTheirOwnForm() {
            const whole = createTemporaryObject(integerSlider, root)
            field(whole).forceActiveFocus()
            field(whole).selectAll()
            keyClick(Qt.Key_Minus); keyClick(Qt.Key_3)
            compare(whole.value, -3)
            field(whole).focus = false
            compare(field(whole).text, "-3")
            const plain = createTemporaryObject(plainSlider, root)
            compare(field(plain).text, "2.20")
            compare(field(plain).placeholderText, "2.20")
        }

        function test_theStepSliderLandsOnTheNearestPoint() {
            const slider = createTemporaryObject(stepSlider, root)
            const knob = slider.knob
            // Dragged from the first point to just short of the middle point.
            const y = knob.y + knob.height / 2
            const from = knob.x + knob.width / 2
            const to = slider.knobX(1) + knob.width / 2 - 20
            mousePress(slider, from, y)
            for (let x = from; x <= to; x += 10)
                mouseMove(slider, x, y, -1, Qt.LeftButton)
            mouseMove(slider, to, y, -1, Qt.LeftButton)
            mouseRelease(slider, to, y)
            compare(slider.selectedCheckPoint, 1)
            const last = findChild(slider, "checkPoint2")
            mouseClick(last)
            compare(slider.selectedCheckPoint, 2)
        }

        function test_theColourPopupKeepsTheColourOnlyWhenAccepted() {
            const button = createTemporaryObject(colorButton, root)
            mouseClick(findChild(button, "swatch"))
            tryCompare(button.popup, "opened", true)
            button.color = "#ffff0000"
            button.popup.close()
            tryCompare(button.popup, "visible", false)
            verify(Qt.colorEqual(button.color, "#ff102030"))

            mouseClick(findChild(button, "swatch"))
            tryCompare(button.popup, "opened", true)
            button.color = "#ff00ff00"
            button.colorPickerAccepted = true
            button.popup.close()
            tryCompare(button.popup, "visible", false)
            verify(Qt.colorEqual(button.color, "#ff00ff00"))
        }

        // The picker is made when the popup first opens and edits the button's colour both
        // ways from then on, also after the picker wrote its own colour.
        function test_thePickerIsMadeOnFirstOpenAndFollowsTheButton() {
            const button = createTemporaryObject(colorButton, root)
            compare(findChild(button.popup.contentItem, "picker"), null)
            button.color = "#ff405060"
            mouseClick(findChild(button, "swatch"))
            tryCompare(button.popup, "opened", true)
            const picker = findChild(button.popup.contentItem, "picker")
            verify(picker !== null)
            verify(Qt.colorEqual(picker.color, "#ff405060"))
            picker.color = "#ff0000ff"
            verify(Qt.colorEqual(button.color, "#ff0000ff"))
            button.colorPickerAccepted = true
            button.popup.close()
            tryCompare(button.popup, "visible", false)
            button.color = "#ff00ff00"
            verify(Qt.colorEqual(picker.color, "#ff00ff00"))
            button.opacityEnabled = false
            compare(picker.opacityEnabled, false)
            mouseClick(findChild(button, "swatch"))
            tryCompare(button.popup, "opened", true)
            compare(findChild(button.popup.contentItem, "picker"), picker)
            button.popup.close()
            tryCompare(button.popup, "visible", false)
        }

        function test_theEyedropperSamplesTheLastColumnAtTheRightEdge() {
            const scene = createTemporaryObject(pickerScene, root)
            const dropper = scene.dropper
            dropper.target = scene
            dropper.cpp = effects.createLayer("SwapColor")
            const picked = signalSpy.createObject(scene, {target: dropper, signalName: "selectedColorChanged"})
            mouseClick(dropper)
            tryCompare(dropper.popup, "opened", true)
            tryVerify(() => picked.count > 0)
            // The cursor starts at the centre: the green half.
            verify(Qt.colorEqual(dropper.cursorColor, "lime"))
            const picture = dropper.picture
            mousePress(picture, 10, 10)
            mouseMove(picture, picture.width + 40, 10)
            verify(Qt.colorEqual(dropper.cursorColor, "blue"))
            mouseRelease(picture, picture.width - 1, 10)
            dropper.popup.close()
        }

        function test_aSpriteSheetOfTenSquaresHasTenFrames() {
            const particle = createTemporaryQmlObject('import "qrc:/qml/effect"; XWParticle { state: "sprite" }', root)
            particle.source = effects.spriteSheetUrl()
            tryCompare(particle, "frameCount", 10)
            verify(particle.painterCreated)
        }

        Component { id: signalSpy; SignalSpy {} }
    }
}
