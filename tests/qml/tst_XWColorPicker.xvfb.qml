import QtQuick
import QtTest
import "qrc:/qml/component"

Item {
    id: scene
    width: 500
    height: 500

    Component { id: pickerComponent; XWColorPicker { width: 400; height: 400; color: Qt.rgba(1, 0, 0, 0.5) } }

    TestCase {
        name: "XWColorPicker"
        when: windowShown

        function drag(item, fromX, fromY, toX, toY) {
            mousePress(item, fromX, fromY)
            for (let i = 1; i <= 8; ++i)
                mouseMove(item, fromX + (toX - fromX) * i / 8, fromY + (toY - fromY) * i / 8)
            mouseRelease(item, toX, toY)
        }

        function test_theRingShowsAColourItIsGiven() {
            const picker = createTemporaryObject(pickerComponent, scene)
            const circle = picker.circlePalette
            waitForRendering(picker)
            fuzzyCompare(circle.h, 0, 0.01)
            fuzzyCompare(circle.s, 1, 0.01)
            fuzzyCompare(circle.v, 1, 0.01)
            fuzzyCompare(circle.a, 0.5, 0.01)
        }

        function test_draggingTheRingTurnsTheHue() {
            const picker = createTemporaryObject(pickerComponent, scene)
            const circle = picker.circlePalette
            waitForRendering(picker)
            // Yellow stands at the top of the ring.
            const cx = circle.width / 2, cy = 255 / 2
            const r = circle.handleRadius
            drag(circle, cx + r, cy, cx, cy - r)
            fuzzyCompare(circle.h, 1 / 6, 0.02)
            compare(circle.editing, false)
            fuzzyCompare(picker.color.hsvHue, 1 / 6, 0.02)
            // Alpha is kept.
            fuzzyCompare(picker.color.a, 0.5, 0.01)
        }

        function test_draggingInTheSquareStaysInsideIt() {
            const picker = createTemporaryObject(pickerComponent, scene)
            const circle = picker.circlePalette
            waitForRendering(picker)
            const square = findChild(circle, "square")
            drag(square, square.width / 2, square.height / 2, square.width * 2, -square.height)
            fuzzyCompare(circle.s, 1, 0.001)
            fuzzyCompare(circle.v, 1, 0.001)
            drag(square, square.width / 2, square.height / 2, -50, square.height * 3)
            fuzzyCompare(circle.s, 0, 0.001)
            fuzzyCompare(circle.v, 0, 0.001)
            fuzzyCompare(picker.color.hsvValue, 0, 0.01)
        }

        function test_aHexEntryNeedsAllSixDigitsAndKeepsTheAlpha() {
            const picker = createTemporaryObject(pickerComponent, scene)
            const circle = picker.circlePalette
            waitForRendering(picker)
            const field = findChild(circle, "hexField")
            mouseClick(field)
            field.selectAll()
            for (const key of [Qt.Key_0, Qt.Key_0, Qt.Key_F, Qt.Key_F, Qt.Key_0])
                keyClick(key)
            fuzzyCompare(circle.h, 0, 0.01)
            keyClick(Qt.Key_0)
            fuzzyCompare(circle.h, 1 / 3, 0.01)
            fuzzyCompare(circle.a, 0.5, 0.01)
            keyClick(Qt.Key_Return)
        }

        function test_aGreyFromTheSlidersHasHueZero() {
            const picker = createTemporaryObject(pickerComponent, scene)
            waitForRendering(picker)
            picker.currentPage = 1
            const palette = picker.sliderPalette
            palette.state = "rgb"
            palette.selectedColor = Qt.rgba(0.5, 0.5, 0.5, 1)
            compare(picker.color.hsvHue, 0)
            fuzzyCompare(picker.color.hsvValue, 0.5, 0.01)
        }
    }
}
