import QtQuick
import QtQuick.Controls.Basic
import "../component"
import "detail"

// The layer panel: rows front first, selection by click, Ctrl and Shift, the arrow keys and
// Delete, reordering by dragging (selected items move together), and the colour popup of
// picture items.
SceneObjectListForm {
    id: panel

    property var context: null
    property bool active: false
    property int currentModelId: -1
    property int selectedIndex: -1
    property int dropIndicatorIndex: -1
    property int dragSourceIndex: -1
    property int currentColorTargetIndex: -1
    property var lastColor
    property bool lastColorModeIsMultiply: true
    property bool allVisible: true
    property bool allLocked: false
    property bool allExpand: false
    // The application's shortcuts (the options context's), handed in by the window.
    property var generalShortcut: null

    signal itemTrackingWindowButtonClicked(int sceneObjectId)
    signal itemMotionWindowButtonClicked(int sceneObjectId)
    signal drawableEditorButtonClicked(int sceneObjectId)
    signal selectAttachedItemsButtonClicked(int sceneObjectId)
    signal elementClicked(int index, bool shift, bool ctrl)
    signal dragReleased(int from, int to)

    property alias colorPopup: colorPopup

    rows: context ? context.list : null
    focus: true
    allVisibleButton.checked: allVisible
    allVisibleButton.onClicked: allVisible = !allVisible
    allLockButton.checked: allLocked
    allLockButton.onClicked: allLocked = !allLocked
    allExpandButton.expand: allExpand
    allExpandButton.onClicked: allExpand = !allExpand

    function rowAt(i) { return repeater.itemAt(i) }
    function rowCount() { return repeater.count }
    function isItemRow(i) {
        const r = rowAt(i)
        return r !== null && r.isItem()
    }
    function isSelectedItemRow(i) {
        const r = rowAt(i)
        return r !== null && r.isItem() && r.isSelected()
    }
    function itemRowAbove(cur) {
        for (let i = cur - 1; i >= 0; --i)
            if (isItemRow(i)) return i
        return -1
    }
    function itemRowBelow(cur) {
        for (let i = cur + 1; i < rowCount(); ++i)
            if (isItemRow(i)) return i
        return -1
    }
    function firstItemRow() { return itemRowBelow(-1) }
    function lastItemRow() { return itemRowAbove(rowCount()) }

    // The row under the vertical centre of the dragged row's header.
    function dropRowAt(c) {
        const n = rowCount()
        if (n === 0)
            return -1
        for (let i = 0; i < n; ++i) {
            const r = rowAt(i)
            const top = r.y
            const headerEnd = top + Math.min(r.height, 66)
            const nextTop = i + 1 < n ? rowAt(i + 1).y : Number.POSITIVE_INFINITY
            if ((c >= top && c < headerEnd) || (c >= headerEnd && c < nextTop))
                return i
        }
        return c >= rowAt(n - 1).y ? n - 1 : 0
    }
    function dragMoved(source, offset) {
        const sourceRow = rowAt(source)
        if (!sourceRow)
            return
        sourceRow.dragOffsetY = offset
        const group = isSelectedItemRow(source)
        if (group) {
            for (let i = 0; i < rowCount(); ++i)
                if (i !== source && isSelectedItemRow(i))
                    rowAt(i).dragOffsetY = offset
        }
        const drop = dropRowAt(sourceRow.y + offset + 33)
        if (drop === source)
            dropIndicatorIndex = -1
        else if (drop >= 0 && !(group && isSelectedItemRow(drop)))
            dropIndicatorIndex = drop
        // Scrolls along when the dragged row leaves the visible area.
        const top = sourceRow.y + offset - flick.contentY
        if (top < 0) {
            flick.contentY = Math.max(0, flick.contentY - 10)
        } else if (top + sourceRow.height > flick.height && flick.contentHeight > flick.height) {
            flick.contentY = Math.min(flick.contentHeight - flick.height, flick.contentY + 10)
        }
    }
    function dragEnded(source) {
        const drop = dropIndicatorIndex
        dropIndicatorIndex = -1
        dragSourceIndex = -1
        for (let i = 0; i < rowCount(); ++i)
            rowAt(i).dragOffsetY = 0
        panel.forceActiveFocus()
        if (drop >= 0)
            dragReleased(source, drop)
    }

    function selectNext() {
        let start = 0
        for (let i = rowCount() - 1; i >= 0; --i) {
            if (isSelectedItemRow(i)) { start = i + 1; break }
        }
        let target = -1
        for (let i = start; i < rowCount() && target < 0; ++i)
            if (isItemRow(i)) target = i
        for (let i = 0; i < start && target < 0; ++i)
            if (isItemRow(i)) target = i
        if (target < 0) {
            console.log("not found next item!")
            return
        }
        rowAt(target).selectItem()
        context.setCurrentSelectedItemId(target)
    }

    Connections {
        target: panel.generalShortcut
        ignoreUnknownSignals: true
        function onSelectNextSceneObjectExecuted() {
            if (panel.active && panel.context && panel.rowCount() !== 1)
                panel.selectNext()
        }
    }

    Keys.onPressed: function(event) {
        if (!active || !context || rowCount() === 1)
            return
        const cur = context.currentSelectedItemIndex()
        let target = -1
        if (event.key === Qt.Key_Up) {
            target = cur < 0 ? firstItemRow() : itemRowAbove(cur)
            if (target < 0 && cur >= 0 && !(event.modifiers & Qt.ShiftModifier))
                target = lastItemRow()
        } else if (event.key === Qt.Key_Down) {
            target = cur < 0 ? (event.modifiers & Qt.ShiftModifier ? firstItemRow() : itemRowBelow(-1)) : itemRowBelow(cur)
            if (target < 0 && !(event.modifiers & Qt.ShiftModifier))
                target = firstItemRow()
        } else if (event.key === Qt.Key_Delete || event.key === Qt.Key_Backspace) {
            dropIndicatorIndex = -1
            dragSourceIndex = -1
            context.removeSelectedItems()
            panel.forceActiveFocus()
            event.accepted = true
            return
        } else {
            return
        }
        event.accepted = true
        if (target < 0)
            return
        if (event.modifiers & Qt.ShiftModifier)
            context.selectRangeTo(target)
        else
            rowAt(target).selectItem()
        context.setCurrentSelectedItemId(target)
    }

    rowDelegate: Item {
        id: rowItem

        // The delegate's row number and roles, as the view hands them in.
        readonly property int rowIndex: index
        readonly property var rowData: model
        property real dragOffsetY: 0
        readonly property bool isModel: rowData ? rowData.type === "Model" : false
        readonly property bool shown: isModel || (rowData ? rowData.isLocal : false)
        property real pressY: 0
        property bool moved: false

        function isItem() { return !isModel }
        function isSelected() { return rowData ? rowData.selected : false }
        function selectItem() { if (rowData) rowData.selected = true }
        function setMultiplyColor(c) { if (rowData) rowData.imageMultiplyColor = c }
        function setScreenColor(c) { if (rowData) rowData.imageScreenColor = c }

        objectName: "sceneObjectRow" + rowIndex
        width: column.width
        height: shown ? (isModel ? modelObject.height : itemObject.height) : 0
        visible: shown
        z: dragOffsetY !== 0 ? 2 : 1
        opacity: dragOffsetY !== 0 ? 0.7 : 1
        transform: Translate { y: rowItem.dragOffsetY }

        MouseArea {
            id: body
            anchors.fill: parent
            hoverEnabled: true
            onPressed: function(mouse) {
                panel.dragSourceIndex = rowItem.rowIndex
                panel.dropIndicatorIndex = -1
                rowItem.pressY = mapToItem(column, mouse.x, mouse.y).y
                rowItem.moved = false
                panel.forceActiveFocus()
            }
            onPositionChanged: function(mouse) {
                if (!pressed)
                    return
                const offset = mapToItem(column, mouse.x, mouse.y).y - rowItem.pressY
                if (Math.abs(offset) > 3)
                    rowItem.moved = true
                if (rowItem.moved)
                    panel.dragMoved(rowItem.rowIndex, offset)
            }
            onReleased: panel.dragEnded(rowItem.rowIndex)
            onCanceled: panel.dragEnded(rowItem.rowIndex)
            onClicked: function(mouse) {
                if (rowItem.moved || rowItem.isModel)
                    return
                if (mouse.modifiers & Qt.ControlModifier)
                    panel.elementClicked(rowItem.rowIndex, false, true)
                else if (mouse.modifiers & Qt.ShiftModifier)
                    panel.elementClicked(rowItem.rowIndex, true, false)
                else {
                    panel.selectedIndex = rowItem.rowIndex
                    rowItem.selectItem()
                }
                panel.context.setCurrentSelectedItemId(rowItem.rowIndex)
            }
        }
        ModelObject {
            id: modelObject
            width: parent.width
            visible: rowItem.isModel
            rowData: rowItem.rowData
            index: rowItem.rowIndex
            currentModelId: panel.currentModelId
            onSelectAttachedItemsButtonClicked: function(i) { panel.selectAttachedItemsButtonClicked(i) }
            onDrawableEditorButtonClicked: function(id) { panel.drawableEditorButtonClicked(id) }
        }
        ItemObject {
            id: itemObject
            width: parent.width
            visible: !rowItem.isModel
            rowData: rowItem.rowData
            index: rowItem.rowIndex
            onColorButtonClicked: function(i) { panel.openColorPopup(i) }
            onDrawableEditorButtonClicked: function(id) { panel.drawableEditorButtonClicked(id) }
            onItemTrackingWindowButtonClicked: function(id) { panel.itemTrackingWindowButtonClicked(id) }
            onItemMotionWindowButtonClicked: function(id) { panel.itemMotionWindowButtonClicked(id) }
        }
        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: XWStyle.cardFrameColor }
        Rectangle {
            anchors.fill: parent
            color: "transparent"
            border.width: 2
            border.color: "#b28dff"
            visible: body.containsMouse
        }
        Rectangle {
            objectName: "dropIndicator"
            width: parent.width
            height: 3
            color: XWStyle.selectedColor
            y: panel.dragSourceIndex > rowItem.rowIndex ? 0 : parent.height - height
            visible: panel.dropIndicatorIndex === rowItem.rowIndex && rowItem.dragOffsetY === 0
        }
    }

    // --- The colour popup of picture items -------------------------------------------------
    function isColor(c) { return c !== undefined && c !== null && c.valid !== false }
    function writeColor(c, multiply) {
        const r = rowAt(currentColorTargetIndex)
        if (!r)
            return
        if (c === null || c === undefined) {
            r.setMultiplyColor(null)
            r.setScreenColor(null)
        } else if (multiply) {
            r.setMultiplyColor(c)
        } else {
            r.setScreenColor(c)
        }
    }
    function openColorPopup(i) {
        const r = rowAt(i)
        if (!r)
            return
        colorPopup.targetName = r.rowData.name
        currentColorTargetIndex = i
        const m = r.rowData.imageMultiplyColor
        const s = r.rowData.imageScreenColor
        if (isColor(m) && !isColor(s)) {
            colorPopup.multiply = true
            picker.color = m
            lastColor = m
            lastColorModeIsMultiply = true
        } else if (isColor(s) && !isColor(m)) {
            colorPopup.multiply = false
            picker.color = s
            lastColor = s
            lastColorModeIsMultiply = false
        } else {
            lastColor = null
        }
        colorPopup.open()
        colorPopup.accepted = false
    }
    function restoreColor() {
        if (lastColor === null || lastColor === undefined)
            writeColor(null, true)
        else
            writeColor(lastColor, lastColorModeIsMultiply)
    }

    XWPopup {
        id: colorPopup
        objectName: "imageColorPopup"
        property string targetName: ""
        property bool multiply: true
        property bool accepted: false
        modal: true
        dim: true
        x: 20
        y: 10
        width: panel.width - 40
        height: panel.height - 20
        onClosed: if (!accepted) panel.restoreColor()

        Column {
            anchors.fill: parent
            anchors.margins: 12
            spacing: 8
            XWText { text: colorPopup.targetName; elide: Text.ElideRight; width: parent.width; textFormat: Text.PlainText }
            Row {
                spacing: 12
                XWRadioButton {
                    objectName: "multiplyModeButton"
                    text: qsTr("乗算色")
                    checked: colorPopup.multiply
                    onClicked: { colorPopup.multiply = true; panel.writeColor(picker.color, true) }
                }
                XWRadioButton {
                    objectName: "screenModeButton"
                    text: qsTr("スクリーン色")
                    checked: !colorPopup.multiply
                    onClicked: { colorPopup.multiply = false; panel.writeColor(picker.color, false) }
                }
            }
            XWColorPicker {
                id: picker
                width: parent.width
                height: parent.height - 130
                color: "#ffffff"
                onColorChanged: if (colorPopup.opened) panel.writeColor(color, colorPopup.multiply)
            }
            Row {
                spacing: 8
                XWButton { width: 80; height: 28; text: qsTr("リセット"); onClicked: panel.writeColor(null, true) }
                XWButton { width: 80; height: 28; text: qsTr("キャンセル"); onClicked: colorPopup.close() }
                XWButton {
                    width: 80
                    height: 28
                    text: qsTr("変更")
                    onClicked: { colorPopup.accepted = true; colorPopup.close() }
                }
            }
        }
    }
}
