import QtQuick
import QtTest
import "qrc:/qml/scene_object_list"

// The layer panel over a stand-in context: dragging a selected item carries the other selected
// items along (their rows shift by the same offset) and ends in one move to the drop row; a
// drop on a selected row is refused, a drop on the row itself emits nothing, and clicks with
// Ctrl and Shift reach the context as the matching gestures.
Item {
    id: scene
    width: 420
    height: 600

    QtObject {
        id: fakeContext
        property var list: ListModel {}
        property var moves: []
        property var calls: []
        property int current: -1
        function moveData(from, to) { moves.push([from, to]) }
        function selectAdditional(i) { calls.push("additional " + i) }
        function selectRangeTo(i) { calls.push("range " + i) }
        function setCurrentSelectedItemId(i) { current = i }
        function currentSelectedItemIndex() { return current }
        function removeSelectedItems() { calls.push("remove") }
        function selectAllItemsOfModel(i) { calls.push("model " + i) }
    }

    // The application's shortcuts as the panel hears them.
    QtObject {
        id: fakeShortcut
        signal selectNextSceneObjectExecuted()
    }

    function row(type, selected) {
        return { sceneObjectId: 20000 + fakeContext.list.count, name: "row" + fakeContext.list.count,
                 icon: "", type: type, selected: selected, sceneObjectVisible: true, locked: false,
                 attached: false, reverseV: false, reverseH: false, fps: 0, attachedModel: "",
                 attachable: false, detailVisible: false, isLocal: true, highlight: false,
                 effectorWeight: 1.0, _interlayerEnabled: false, _wrapEnabled: false,
                 insertNormOrder: 0.0, _mainColor: "transparent", _lineColor: "transparent" }
    }

    SceneObjectList {
        id: panel
        width: 400
        height: 580
        context: fakeContext
        generalShortcut: fakeShortcut
        active: true
        onDragReleased: function(from, to) { fakeContext.moveData(from, to) }
        onElementClicked: function(index, shift, ctrl) {
            if (ctrl)
                fakeContext.selectAdditional(index)
            else if (shift)
                fakeContext.selectRangeTo(index)
        }
    }

    TestCase {
        name: "SceneObjectList"
        when: windowShown

        // Rows: 0 model, 1 selected, 2 plain item, 3 selected, 4 selected.
        function init() {
            fakeContext.list.clear()
            panel.active = true
            fakeContext.moves = []
            fakeContext.calls = []
            fakeContext.list.append(scene.row("Model", false))
            fakeContext.list.append(scene.row("still", true))
            fakeContext.list.append(scene.row("still", false))
            fakeContext.list.append(scene.row("still", true))
            fakeContext.list.append(scene.row("Vexalo", true))
            tryCompare(panel.repeater, "count", 5)
            // The column lays its rows out on the next polish.
            tryVerify(function() { return panel.repeater.itemAt(4).y === 4 * 66 })
        }
        function rowItem(i) { return panel.repeater.itemAt(i) }
        // Centre of a row's body (right of its controls), in the panel.
        function centreOf(i) { return panel.column.mapToItem(panel, 300, rowItem(i).y + 33) }

        function test_selectedRowsMoveAlongAndTheGroupDropsOnce() {
            const p = centreOf(3)
            mousePress(panel, p.x, p.y)
            for (let dy = 10; dy <= 132; dy += 10)
                mouseMove(panel, p.x, p.y - dy, -1, Qt.LeftButton)
            mouseMove(panel, p.x, p.y - 132, -1, Qt.LeftButton)
            const offset = rowItem(3).dragOffsetY
            verify(offset < -100)
            compare(rowItem(1).dragOffsetY, offset)
            compare(rowItem(4).dragOffsetY, offset)
            compare(rowItem(2).dragOffsetY, 0)
            compare(rowItem(0).dragOffsetY, 0)
            // Over row 1 (selected): the indicator stays where it last was valid (row 2).
            compare(panel.dropIndicatorIndex, 2)
            mouseMove(panel, p.x, p.y - 198, -1, Qt.LeftButton)
            compare(panel.dropIndicatorIndex, 0)
            mouseRelease(panel, p.x, p.y - 198)
            compare(fakeContext.moves.length, 1)
            compare(fakeContext.moves[0], [3, 0])
            for (let i = 0; i < 5; ++i)
                compare(rowItem(i).dragOffsetY, 0)
            compare(panel.dropIndicatorIndex, -1)
            compare(panel.dragSourceIndex, -1)
        }

        function test_anUnselectedRowMovesAloneAndBackOntoItselfIsNoMove() {
            const p = centreOf(2)
            mousePress(panel, p.x, p.y)
            for (let dy = 10; dy <= 66; dy += 10)
                mouseMove(panel, p.x, p.y + dy, -1, Qt.LeftButton)
            mouseMove(panel, p.x, p.y + 66, -1, Qt.LeftButton)
            compare(rowItem(1).dragOffsetY, 0)
            compare(rowItem(3).dragOffsetY, 0)
            compare(panel.dropIndicatorIndex, 3)
            mouseMove(panel, p.x, p.y + 5, -1, Qt.LeftButton)
            compare(panel.dropIndicatorIndex, -1)
            mouseRelease(panel, p.x, p.y + 5)
            compare(fakeContext.moves.length, 0)
        }

        function test_clicksWithModifiersReachTheContext() {
            const p = centreOf(2)
            mouseClick(panel, p.x, p.y, Qt.LeftButton, Qt.ControlModifier)
            mouseClick(panel, p.x, p.y, Qt.LeftButton, Qt.ShiftModifier)
            compare(fakeContext.calls, ["additional 2", "range 2"])
            compare(fakeContext.current, 2)
            // A plain click selects the row alone through its role.
            fakeContext.list.setProperty(2, "selected", false)
            mouseClick(panel, p.x, p.y)
            compare(fakeContext.list.get(2).selected, true)
            compare(panel.selectedIndex, 2)
            // A click on a model row does nothing.
            const m = panel.column.mapToItem(panel, 150, rowItem(0).y + 5)
            fakeContext.calls = []
            mouseClick(panel, m.x, m.y, Qt.LeftButton, Qt.ControlModifier)
            compare(fakeContext.calls, [])
        }

        function test_arrowKeysWrapAndDeleteRemovesTheSelection() {
            panel.forceActiveFocus()
            fakeContext.current = 1
            keyClick(Qt.Key_Up)
            // No item row above row 1: the lowest item row.
            compare(fakeContext.current, 4)
            keyClick(Qt.Key_Down)
            compare(fakeContext.current, 1)
            keyClick(Qt.Key_Down, Qt.ShiftModifier)
            compare(fakeContext.calls, ["range 2"])
            keyClick(Qt.Key_Delete)
            compare(fakeContext.calls, ["range 2", "remove"])
        }

        // The select-next shortcut picks the first item row after the last selected one,
        // wrapping to the top, and only while the window is active.
        function test_theSelectNextShortcutGoesPastTheLastSelectedItemAndWraps() {
            fakeContext.current = -1
            fakeShortcut.selectNextSceneObjectExecuted()
            // Rows 3 and 4 are selected and nothing follows row 4: the first item row.
            compare(fakeContext.current, 1)
            fakeContext.list.setProperty(3, "selected", false)
            fakeContext.list.setProperty(4, "selected", false)
            fakeShortcut.selectNextSceneObjectExecuted()
            compare(fakeContext.current, 2)
            compare(fakeContext.list.get(2).selected, true)

            panel.active = false
            fakeContext.current = -1
            fakeShortcut.selectNextSceneObjectExecuted()
            compare(fakeContext.current, -1)

            // With one row, an item, the shortcut does nothing.
            panel.active = true
            fakeContext.list.remove(2, 3)
            fakeContext.list.remove(0, 1)
            tryCompare(panel.repeater, "count", 1)
            fakeShortcut.selectNextSceneObjectExecuted()
            compare(fakeContext.current, -1)
        }
    }
}
