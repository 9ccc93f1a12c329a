import QtQuick

// Mouse, keys and value boxes of the curve area, turned into calls of the curve editor object:
// a left press selects or adds a key frame and holds it for dragging, a right press removes the
// one under the pointer, the arrow keys nudge the selected one, Ctrl+C / Ctrl+V copy and paste
// the curve, Ctrl+Z undoes, Ctrl+Y and Shift+Ctrl+Z redo. A drag is one history entry, and so
// is a run of nudges.
CurveEditorForm {
    id: root

    // A left press that selected or added a key frame holds it until the release.
    property bool hold: false

    function valueText(y) {
        const size = Math.abs(y)
        if (size < 1)
            return y.toFixed(2)
        if (size < 100)
            return Number(y.toPrecision(2)).toString()
        return y.toFixed(0)
    }

    bottomValue.externalText: curveEditor ? curveEditor.selectedX.toFixed(0) : ""
    leftValue.externalText: curveEditor ? valueText(curveEditor.selectedY) : ""

    mouseArea.onPressed: (mouse) => {
        const editor = root.curveEditor
        if (!editor)
            return
        if (mouse.button === Qt.LeftButton) {
            root.forceActiveFocus()
            if (!editor.trySelect(mouse.x, mouse.y)) {
                if (!editor.add(mouse.x, mouse.y))
                    return
                if (!editor.trySelect(mouse.x, mouse.y))
                    return
            }
            editor.repaint()
            root.hold = true
        } else if (mouse.button === Qt.RightButton) {
            if (root.hold) {
                root.hold = false
                editor.pushState()
            }
            if (editor.trySelect(mouse.x, mouse.y) && editor.remove()) {
                editor.repaint()
                editor.pushState()
            }
        }
    }
    mouseArea.onReleased: {
        if (root.hold && root.curveEditor) {
            root.hold = false
            root.curveEditor.pushState()
        }
    }
    mouseArea.onPositionChanged: (mouse) => {
        const editor = root.curveEditor
        if (!editor)
            return
        if (root.hold)
            editor.move(mouse.x, mouse.y, editor.selectedIndex)
        else
            editor.tryPreSelect(mouse.x, mouse.y)
        editor.repaint()
    }

    bottomValue.onEditingFinished: {
        const editor = root.curveEditor
        const value = parseInt(bottomValue.text)
        if (!editor || isNaN(value) || value === Math.round(editor.selectedX))
            return
        editor.selectedX = value
        editor.pushState()
        editor.repaint()
        bottomValue.text = editor.selectedX.toFixed(0)
    }
    leftValue.onEditingFinished: {
        const editor = root.curveEditor
        const value = parseFloat(leftValue.text)
        if (!editor || !isFinite(value) || value === parseFloat(root.valueText(editor.selectedY)))
            return
        editor.selectedY = value
        editor.pushState()
        editor.repaint()
        leftValue.text = root.valueText(editor.selectedY)
    }

    Keys.onPressed: (event) => {
        const editor = root.curveEditor
        if (!editor || bottomValue.activeFocus || leftValue.activeFocus)
            return
        if (event.modifiers & Qt.ControlModifier) {
            if (event.key === Qt.Key_C)
                editor.copyCurveJson()
            else if (event.key === Qt.Key_V)
                editor.pasteCurveJson()
            else if (event.key === Qt.Key_Z && (event.modifiers & Qt.ShiftModifier))
                editor.redo()
            else if (event.key === Qt.Key_Z)
                editor.undo()
            else if (event.key === Qt.Key_Y)
                editor.redo()
            else
                return
            editor.repaint()
            event.accepted = true
            return
        }
        if (!editor.movable || !editor.pointSelected)
            return
        if (event.key === Qt.Key_Right)
            editor.nudge(0.01, 0)
        else if (event.key === Qt.Key_Left)
            editor.nudge(-0.01, 0)
        else if (event.key === Qt.Key_Up)
            editor.nudge(0, 0.01)
        else if (event.key === Qt.Key_Down)
            editor.nudge(0, -0.01)
        else
            return
        editor.repaint()
        event.accepted = true
    }
}
