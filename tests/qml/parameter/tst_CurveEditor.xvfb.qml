import QtQuick
import QtTest
import "qrc:/qml/parameter"

// The curve area driven with the mouse and the keyboard over a live curve editor (ParamEyeOpen,
// 0..1). The painter is placed into the area as the parameter settings window places it.
Item {
    id: root
    width: 400
    height: 400

    Component {
        id: areaComponent
        CurveEditor {
            curveEditor: root.curveEditorObject
        }
    }
    property QtObject curveEditorObject: curveEditor

    TestCase {
        name: "CurveEditor"
        when: windowShown

        property var area: null

        function ix(x) { return 53 + 256 * x }
        function iy(y) { return 275 - 256 * y }

        function init() {
            curveEditor.snapEnabled = false
            curveProbe.reset(0.5, 0.5)
            curveEditor.pushState()
            area = createTemporaryObject(areaComponent, root)
            verify(area)
            curvePainter.parent = area
            curvePainter.width = area.width
            curvePainter.height = area.height
        }
        function cleanup() {
            curvePainter.parent = null
        }

        function select(x, y) {
            mouseClick(area, ix(x), iy(y), Qt.LeftButton)
            compare(curveEditor.pointSelected, true)
        }

        function test_leftPressAddsAndADragIsOneHistoryEntry() {
            curveProbe.reset(0, 0)
            curveEditor.pushState()
            compare(curveProbe.pointCount(), 2)
            mousePress(area, ix(0.4), iy(0.3), Qt.LeftButton)
            compare(curveProbe.pointCount(), 3)
            compare(curveEditor.selectedIndex, 1)
            mouseMove(area, ix(0.5), iy(0.5))
            mouseMove(area, ix(0.6), iy(0.7))
            mouseRelease(area, ix(0.6), iy(0.7), Qt.LeftButton)
            fuzzyCompare(curveProbe.pointX(1), 0.6, 0.005)
            fuzzyCompare(curveProbe.pointY(1), 0.7, 0.005)
            curveEditor.undo()
            compare(curveProbe.pointCount(), 2, "one entry for the press and the drag")
        }

        function test_rightPressRemovesAnInnerKeyFrameButNotAnEnd() {
            const before = curveProbe.historySize()
            mouseClick(area, ix(1), iy(1), Qt.RightButton)
            compare(curveEditor.selectedIndex, 2)
            compare(curveProbe.pointCount(), 3)
            compare(curveProbe.historySize(), before, "nothing was recorded")

            mouseClick(area, ix(0.5), iy(0.5), Qt.RightButton)
            compare(curveProbe.pointCount(), 2)
            curveEditor.undo()
            compare(curveProbe.pointCount(), 3)
        }

        function test_arrowKeysNudgeTheSelectedKeyFrame() {
            select(0.5, 0.5)
            keyClick(Qt.Key_Right)
            fuzzyCompare(curveProbe.pointX(1), 0.51, 1e-4)
            keyClick(Qt.Key_Up)
            keyClick(Qt.Key_Up)
            fuzzyCompare(curveProbe.pointY(1), 0.52, 1e-4)
            keyClick(Qt.Key_Left)
            keyClick(Qt.Key_Down)
            fuzzyCompare(curveProbe.pointX(1), 0.5, 1e-4)
            fuzzyCompare(curveProbe.pointY(1), 0.51, 1e-4)

            // Snapping: a step that lands near a grid line jumps onto it, and a key frame on a
            // grid line stays there.
            curveEditor.snapEnabled = true
            keyClick(Qt.Key_Down)
            fuzzyCompare(curveProbe.pointY(1), 0.5, 1e-6)
            keyClick(Qt.Key_Down)
            fuzzyCompare(curveProbe.pointY(1), 0.5, 1e-6)
            keyClick(Qt.Key_Right)
            fuzzyCompare(curveProbe.pointX(1), 0.5, 1e-6)
        }

        function test_aRunOfNudgesIsOneUndoStep() {
            select(0.5, 0.5)
            const before = curveProbe.curveJson()
            keyClick(Qt.Key_Right)
            keyClick(Qt.Key_Right)
            keyClick(Qt.Key_Up)
            const nudged = curveProbe.curveJson()
            keyClick(Qt.Key_Z, Qt.ControlModifier)
            compare(curveProbe.curveJson(), before, "the nudges alone went")
            keyClick(Qt.Key_Y, Qt.ControlModifier)
            compare(curveProbe.curveJson(), nudged, "and came back")
        }

        function test_clipboardAndHistoryKeys() {
            select(0.5, 0.5)
            keyClick(Qt.Key_C, Qt.ControlModifier)
            const copied = curveProbe.clipboardText()
            compare(copied, curveProbe.curveJson())

            curveProbe.reset(0, 0)
            curveEditor.pushState()
            keyClick(Qt.Key_V, Qt.ControlModifier)
            compare(curveProbe.curveJson(), copied)
            keyClick(Qt.Key_Z, Qt.ControlModifier)
            compare(curveProbe.pointCount(), 2)
            keyClick(Qt.Key_Y, Qt.ControlModifier)
            compare(curveProbe.curveJson(), copied)
            keyClick(Qt.Key_Z, Qt.ControlModifier)
            compare(curveProbe.pointCount(), 2)
            keyClick(Qt.Key_Z, Qt.ControlModifier | Qt.ShiftModifier)
            compare(curveProbe.curveJson(), copied)

            // Text some other program left there changes nothing.
            curveProbe.setClipboardText("{\"keyframes\": 3}")
            keyClick(Qt.Key_V, Qt.ControlModifier)
            compare(curveProbe.curveJson(), copied)
        }

        function test_valueBoxesMoveTheSelectedKeyFrame() {
            select(0.5, 0.5)
            const bottom = area.bottomValue
            const left = area.leftValue
            tryCompare(bottom, "visible", true)
            compare(bottom.text, "50")
            compare(left.text, "0.50")
            compare(bottom.x, 53 - 23 + 128)
            compare(bottom.y, 285)
            compare(left.y, 275 - 11.5 - 128)

            const before = curveProbe.historySize()
            mouseClick(bottom)
            bottom.selectAll()
            keyClick(Qt.Key_3)
            keyClick(Qt.Key_7)
            keyClick(Qt.Key_Return)
            fuzzyCompare(curveProbe.pointX(1), 0.37, 1e-4)
            compare(curveProbe.historySize(), before + 1)
            tryCompare(bottom, "text", "37")

            mouseClick(left)
            left.selectAll()
            keyClick(Qt.Key_0)
            keyClick(Qt.Key_Period)
            keyClick(Qt.Key_2)
            keyClick(Qt.Key_Return)
            fuzzyCompare(curveProbe.pointY(1), 0.2, 1e-4)
            compare(curveProbe.historySize(), before + 2)

            // The end key frames have no boxes.
            mouseClick(area, ix(1), iy(1), Qt.LeftButton)
            tryCompare(bottom, "visible", false)
        }
    }
}
