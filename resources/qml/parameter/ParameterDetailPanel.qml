import QtQuick
import "../component"

// What the detail pane's controls write into the connection. A figure typed into a field is
// written on each edit by the user; an empty field writes the setting's default, a figure past
// the limit writes the limit.
ParameterDetailPanelForm {
    id: root

    readonly property int defaultSpeed: 3245

    // The whole number typed, or NaN for an empty or unreadable text.
    function typedNumber(text) {
        const value = parseInt(text, 10)
        return Number.isFinite(value) ? value : NaN
    }

    weightSlider.onMoved: if (root.detailItem) root.detailItem.weight = weightSlider.value
    weightField.onTextEdited: {
        if (!root.detailItem)
            return
        const value = root.typedNumber(weightField.text)
        if (isNaN(value)) {
            root.detailItem.weight = 1
        } else if (value > 200) {
            root.detailItem.weight = 2
            weightField.text = "200"
        } else {
            root.detailItem.weight = value / 100
        }
    }

    delaySlider.onMoved: if (root.detailItem) root.detailItem.delay = delaySlider.value
    delayField.onTextEdited: {
        if (!root.detailItem)
            return
        const value = root.typedNumber(delayField.text)
        if (isNaN(value)) {
            const before = root.typedNumber(delayField.placeholderText)
            root.detailItem.delay = isNaN(before) ? 0.1 : before / 100
        } else if (value > 100) {
            root.detailItem.delay = 1
            delayField.text = "100"
        } else {
            root.detailItem.delay = value / 100
        }
    }

    loopButton.onClicked: if (root.detailItem && root.detailItem.hasAutoType) root.detailItem.breathMode = loopButton.checked
    repeatButton.onClicked: if (root.detailItem && root.detailItem.hasAutoType) root.detailItem.repeatMode = repeatButton.checked

    speedField.onTextEdited: {
        if (!root.detailItem)
            return
        const value = root.typedNumber(speedField.text)
        if (isNaN(value))
            root.detailItem.speed = root.defaultSpeed
        else
            root.detailItem.speed = Math.max(root.minimumSpeed, value)
    }

    invertSwitch.onToggled: {
        if (!root.detailItem)
            return
        console.log("Invert: before.", root.detailItem.invert)
        root.detailItem.invert = invertSwitch.checked
        console.log("Invert: after.", root.detailItem.invert)
    }

    curveMenuButton.onClicked: curveMenu.open()

    // Each entry acts on the connection's curve and closes the menu; what changes the curve
    // shows at once.
    function runMenuEntry(action, repaint) {
        curveMenu.close()
        const editor = root.editor
        if (!editor)
            return
        action(editor)
        if (repaint)
            editor.repaint()
    }
    copyItem.onClicked: runMenuEntry(function (editor) { editor.copyCurveJson() }, false)
    pasteItem.onClicked: runMenuEntry(function (editor) { editor.pasteCurveJson() }, true)
    undoItem.onClicked: runMenuEntry(function (editor) { editor.undo() }, true)
    redoItem.onClicked: runMenuEntry(function (editor) { editor.redo() }, true)
    showDefaultItem.onClicked: runMenuEntry(function (editor) { editor.showDefault = !editor.showDefault }, true)
    snapItem.onClicked: runMenuEntry(function (editor) { editor.snapEnabled = !editor.snapEnabled }, false)
    resetItem.onClicked: runMenuEntry(function (editor) { editor.resetCurve() }, true)

    linearButton.onClicked: if (linearButton.checked && root.editor) { root.editor.linearMode = true; root.editor.repaint() }
    stepButton.onClicked: if (stepButton.checked && root.editor) { root.editor.stepMode = true; root.editor.repaint() }
    bezierButton.onClicked: if (bezierButton.checked && root.editor) { root.editor.bezierMode = true; root.editor.repaint() }
    invertStepButton.onClicked: if (invertStepButton.checked && root.editor) { root.editor.invertStepMode = true; root.editor.repaint() }
}
