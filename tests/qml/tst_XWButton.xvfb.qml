import QtQuick
import QtTest
import XWContext
import "qrc:/qml/component"

Item {
    id: scene
    width: 600
    height: 300

    Component { id: buttonComponent; XWButton {} }

    TestCase {
        name: "XWButton"
        when: windowShown

        function test_anIconAloneStaysCentred() {
            const button = createTemporaryObject(buttonComponent, scene, { text: "", leftIconVisible: true, width: 120, height: 30 })
            waitForRendering(button)
            const row = button.contentItem.children[0]
            const icon = row.children[0]
            const centre = icon.mapToItem(button, icon.width / 2, icon.height / 2)
            fuzzyCompare(centre.x, button.width / 2, 1)
            compare(row.children[1].visible, false)
        }

        function test_theImplicitWidthIsTheTextAndItsMargin() {
            const button = createTemporaryObject(buttonComponent, scene, { text: "Save" })
            verify(button.implicitWidth > 48)
            const wider = createTemporaryObject(buttonComponent, scene, { text: "Save everything" })
            verify(wider.implicitWidth > button.implicitWidth)
            compare(button.implicitHeight, 30)
            compare(button.radius, button.height / 4)
        }

        function test_aLongTextIsElidedAndShowsWholeInAToolTipAfterHalfASecond() {
            const button = createTemporaryObject(buttonComponent, scene, { text: "A text far too long for so narrow a button", width: 100, x: 50, y: 50 })
            waitForRendering(button)
            verify(button.elided)
            verify(button.toolTipEnabled)
            const toolTip = findChild(button, "toolTip")
            verify(toolTip)
            mouseMove(button, 20, 15)
            wait(200)
            verify(!toolTip.opened)
            tryVerify(function () { return toolTip.opened }, 1500)
            compare(toolTip.text, button.text)
            fuzzyCompare(toolTip.x, 20 + 14, 1)
            mouseMove(scene, 590, 290)
            tryVerify(function () { return !toolTip.visible }, 1500)
        }

        function test_aShortTextHasNoToolTip() {
            const button = createTemporaryObject(buttonComponent, scene, { text: "OK", width: 100 })
            waitForRendering(button)
            verify(!button.elided)
            verify(!button.toolTipEnabled)
        }

        function test_colours_data() {
            return [
                { tag: "normal", enabled: true, hover: false, border: XWStyle.medThemeColor, textColor: XWStyle.lightThemeColor },
                { tag: "hovered", enabled: true, hover: true, border: XWStyle.lightThemeColor, textColor: XWStyle.lightThemeColor },
                { tag: "disabled ignores hover", enabled: false, hover: true, border: XWStyle.disabledButtonColor, textColor: XWStyle.disabledTextColor },
            ]
        }
        function test_colours(data) {
            const button = createTemporaryObject(buttonComponent, scene, { text: "OK", width: 100, enabled: data.enabled })
            waitForRendering(button)
            if (data.hover)
                mouseMove(button, 50, 15)
            else
                mouseMove(scene, 590, 290)
            tryCompare(button.background.border, "color", Qt.color(data.border))
            compare(button.currentTextColor, Qt.color(data.textColor))
        }

        function test_aClickIsAClick() {
            const button = createTemporaryObject(buttonComponent, scene, { text: "OK", width: 100 })
            const spy = createTemporaryObject(spyComponent, scene, { target: button, signalName: "clicked" })
            waitForRendering(button)
            mouseClick(button)
            compare(spy.count, 1)
        }
        Component { id: spyComponent; SignalSpy {} }
    }
}
