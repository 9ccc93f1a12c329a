import QtQuick
import "../component"
import "detail"

// The drawable editor over the item-operation window: each drawable's visible and attach
// switches and colour override, each offscreen group's colour, through a tree of the parts or
// a searchable flat list. Changes act at once; cancel puts back what the opening found.
DrawableEditorForm {
    id: root

    // The scene-object context of the window that hosts the editor.
    property var sceneObjectContext: null
    // Drawables picked and hit on the main window's canvas.
    property var selectedDrawableIds: []
    property var hitDrawableIds: []
    // The main window lets drawables be picked on its canvas while this holds.
    readonly property bool searchMode: drawablesTab.checked && searchOn && visible && !colorPopup.opened
    property bool searchOn: true
    property int currentColorTargetIndex: -1
    property string currentColorTargetName: ""
    property var lastColor: null
    property bool lastColorModeIsMultiply: true
    property var lastColors: null
    property int currentTreeRow: -1

    readonly property var drawableList: sceneObjectContext ? sceneObjectContext.drawableList : null
    readonly property var filterList: sceneObjectContext ? sceneObjectContext.filterDrawableList : null
    readonly property var partTree: sceneObjectContext ? sceneObjectContext.partTree : null
    readonly property bool editingItem: sceneObjectContext ? sceneObjectContext.isEditingItem : false

    readonly property int morvexIdRole: 256
    readonly property int visibleRole: 257
    readonly property int itemAttachEnabledRole: 258
    readonly property int multiplyColorRole: 259
    readonly property int screenColorRole: 260
    readonly property int isOffscreenRole: 264

    visible: false

    // Opens the editor on a model or an item model of the scene.
    function open(sceneObjectId) {
        console.debug("DrawableEditor.open", sceneObjectId)
        if (!sceneObjectContext)
            return
        sceneObjectContext.updateDrawableList(String(sceneObjectId))
        visible = true
        if (partsTab.checked)
            sceneObjectContext.updatePartTreeDisplay()
        else
            sceneObjectContext.updateDrawableListDisplay()
    }
    function accept() {
        console.debug("DrawableEditor.acceptButton.onClicked")
        if (colorPopup.opened)
            console.warn("DrawableEditor accepted but color picker opened!")
        visible = false
    }
    function cancel() {
        console.debug("DrawableEditor.cancelButton.onClicked")
        if (sceneObjectContext)
            sceneObjectContext.undoDrawableList()
        visible = false
    }
    // Cancelling from outside (a selection change, the window closing): the whole undo covers
    // the colour picker's own change.
    function cancelFromOutside() {
        if (colorPopup.opened)
            colorPicker.accepted = true
        cancel()
    }

    // --- shown rows ---------------------------------------------------------------------
    function shownIndices() {
        const indices = []
        if (drawablesTab.checked) {
            if (!filterList)
                return indices
            for (let r = 0; r < filterList.rowCount(); ++r)
                indices.push(filterList.index(r, 0))
        } else {
            if (!partTree)
                return indices
            for (let r = 0; r < treeView.rows; ++r)
                indices.push(treeView.modelIndex(Qt.point(0, r)))
        }
        return indices
    }
    function modelOfShown() {
        return drawablesTab.checked ? filterList : partTree
    }
    function writeShown(value, role) {
        const model = modelOfShown()
        if (!model)
            return
        for (const index of shownIndices())
            model.setData(index, value, role)
    }
    function validColor(c) {
        return c !== undefined && c !== null && c.valid !== false
    }
    function colorsOfShown() {
        const model = modelOfShown()
        const captured = []
        if (!model)
            return captured
        for (const index of shownIndices()) {
            const m = model.data(index, multiplyColorRole)
            const s = model.data(index, screenColorRole)
            if (validColor(m))
                captured.push({ index: index, color: m, isMultiply: true })
            else if (validColor(s))
                captured.push({ index: index, color: s, isMultiply: false })
            else
                captured.push({ index: index, color: null, isMultiply: false })
        }
        return captured
    }

    // --- search -------------------------------------------------------------------------
    function textSearch(text) {
        if (!filterList)
            return
        filterList.filterRole = 0
        if (text.indexOf("|") >= 0) {
            filterList.filterCaseSensitivity = Qt.CaseSensitive
            filterList.setFilterRegularExpression(text)
        } else {
            filterList.filterCaseSensitivity = Qt.CaseInsensitive
            filterList.setFilterFixedString(text)
        }
    }
    function escaped(id) {
        return id.replace(/[.*+?^${}()|[\]\\]/g, "\\$&")
    }
    function selectionSearch(ids) {
        if (!filterList)
            return
        filterList.filterRole = morvexIdRole
        filterList.filterCaseSensitivity = Qt.CaseSensitive
        if (ids.length === 0) {
            filterList.setFilterRegularExpression("")
            searchField.text = ""
            return
        }
        filterList.setFilterRegularExpression("^" + ids.map(escaped).join("$|^") + "$")
        searchField.text = ids.join("|")
    }
    function searchHidden() {
        console.debug("DrawableEditor.hiddenSearchMenuItem.onClicked")
        const ids = []
        if (drawableList) {
            for (let r = 0; r < drawableList.rowCount(); ++r) {
                const index = drawableList.index(r, 0)
                if (drawableList.data(index, isOffscreenRole) !== true && drawableList.data(index, visibleRole) === false)
                    ids.push(drawableList.data(index, morvexIdRole))
            }
        }
        selectionSearch(ids)
        editorMenu.close()
    }
    function resetAll() {
        console.debug("DrawableEditor.resetMenuItem.onClicked")
        const model = drawablesTab.checked ? drawableList : partTree
        if (model) {
            const indices = []
            if (drawablesTab.checked) {
                for (let r = 0; r < drawableList.rowCount(); ++r)
                    indices.push(drawableList.index(r, 0))
            } else {
                for (let r = 0; r < treeView.rows; ++r)
                    indices.push(treeView.modelIndex(Qt.point(0, r)))
            }
            const on = drawablesTab.checked ? true : Qt.Checked
            for (const index of indices) {
                model.setData(index, on, visibleRole)
                model.setData(index, on, itemAttachEnabledRole)
                model.setData(index, null, multiplyColorRole)
                model.setData(index, null, screenColorRole)
            }
        }
        editorMenu.close()
    }

    // --- colours ------------------------------------------------------------------------
    function openColorPicker(model, index, name, isTree) {
        console.debug("DrawableEditor.openColorPicker", name)
        currentColorTargetIndex = index ? index.row : -1
        currentColorTargetName = name
        colorTargetIndex = index
        lastColor = null
        lastColors = null
        const m = index ? model.data(index, multiplyColorRole) : undefined
        const s = index ? model.data(index, screenColorRole) : undefined
        if (index && validColor(m) && (!isTree || !validColor(s))) {
            colorPicker.multiplyMode = true
            colorPicker.color = m
            lastColor = m
        } else if (index && validColor(s) && (!isTree || !validColor(m))) {
            colorPicker.screenMode = true
            colorPicker.color = s
            lastColor = s
        } else if (!index || isTree) {
            lastColors = colorsOfShown()
        } else {
            colorPicker.color = "white"
        }
        lastColorModeIsMultiply = colorPicker.multiplyMode
        colorPicker.targetName = name !== "" ? name : qsTr("全体")
        colorPicker.accepted = false
        colorPopup.open()
    }
    property var colorTargetIndex: null
    function applyColor(color, multiply) {
        const model = modelOfShown()
        if (!model)
            return
        const role = multiply ? multiplyColorRole : screenColorRole
        if (colorTargetIndex)
            model.setData(colorTargetIndex, color, role)
        else
            writeShown(color, role)
    }
    function pickerColorChanged() {
        if (!colorPopup.opened)
            return
        const multiply = colorPicker.multiplyMode
        const screen = colorPicker.screenMode
        if (!multiply && !screen)
            console.warn("Unknown color mode!!")
        else if (multiply && screen)
            console.warn("Invalid color mode!!")
        applyColor(colorPicker.color, multiply)
    }
    function restoreColors() {
        const model = modelOfShown()
        if (!model)
            return
        if (lastColors) {
            for (const entry of lastColors)
                model.setData(entry.index, entry.color, entry.color === null ? screenColorRole
                                                       : entry.isMultiply ? multiplyColorRole : screenColorRole)
        } else if (lastColor === null) {
            applyColor(null, false)
        } else {
            applyColor(lastColor, lastColorModeIsMultiply)
        }
    }

    // --- wiring -------------------------------------------------------------------------
    searchField.visible: searchMode
    searchField.onTextEdited: textSearch(searchField.text)
    searchField.onTextChanged: if (searchField.text === "" && filterList) textSearch("")
    searchToggle.onClicked: {
        console.debug("DrawableEditor.searchToggle.onClicked")
        searchOn = !searchOn
        if (searchOn)
            textSearch(searchField.text)
        else if (filterList)
            filterList.setFilterFixedString("")
    }
    searchToggle.opacity: searchOn ? 1.0 : 0.4
    menuButton.onClicked: editorMenu.open()
    resetMenuItem.onClicked: resetAll()
    hiddenSearchMenuItem.onClicked: searchHidden()
    partsTab.onToggled: if (partsTab.checked && sceneObjectContext) sceneObjectContext.updatePartTreeDisplay()
    drawablesTab.onToggled: if (drawablesTab.checked && sceneObjectContext) sceneObjectContext.updateDrawableListDisplay()
    allAttachButton.visible: !editingItem
    allVisibleButton.onClicked: {
        console.debug("DrawableEditor.allVisibleButton.onClicked")
        allVisibleButton.checked = !allVisibleButton.checked
        writeShown(drawablesTab.checked ? allVisibleButton.checked
                                        : (allVisibleButton.checked ? Qt.Checked : Qt.Unchecked), visibleRole)
    }
    allAttachButton.onClicked: {
        console.debug("DrawableEditor.allAttachButton.onClicked")
        allAttachButton.checked = !allAttachButton.checked
        writeShown(drawablesTab.checked ? !allAttachButton.checked
                                        : (allAttachButton.checked ? Qt.Unchecked : Qt.Checked), itemAttachEnabledRole)
    }
    allColorButton.onClicked: openColorPicker(modelOfShown(), null,
                                              drawablesTab.checked && searchField.text !== "" ? searchField.text : "", false)
    cancelButton.onClicked: cancel()
    acceptButton.onClicked: accept()
    colorPicker.onColorEdited: pickerColorChanged()
    colorPicker.onModeSwitched: pickerColorChanged()
    colorPicker.onResetClicked: {
        console.debug("DrawableEditor.colorPicker.onResetClicked")
        applyColor(null, false)
    }
    colorPicker.onAcceptClicked: colorPopup.close()
    colorPicker.onCancelClicked: colorPopup.close()
    colorPopup.onClosed: {
        if (!colorPicker.accepted)
            restoreColors()
        colorTargetIndex = null
    }
    removeSearchMenuItem.onClicked: {
        const rest = searchField.text.split("|").filter(id => id !== root.removeSearchTargetId)
        searchField.text = rest.join("|")
        if (filterList)
            filterList.setFilterRegularExpression(searchField.text)
        removeSearchMenu.close()
    }
    property string removeSearchTargetId: ""

    onVisibleChanged: {
        if (visible) {
            searchField.text = ""
            if (filterList)
                filterList.setFilterFixedString("")
        } else if (colorPopup.opened) {
            colorPopup.close()
        }
    }
    onHitDrawableIdsChanged: {
        if (!selectedDrawableIds || selectedDrawableIds.length === 0)
            return
        const ids = []
        for (const id of hitDrawableIds.concat(selectedDrawableIds))
            if (ids.indexOf(id) < 0)
                ids.push(id)
        selectionSearch(ids)
    }

    Connections {
        target: root.sceneObjectContext
        ignoreUnknownSignals: true
        function onModelSelectionChanged() {
            if (root.visible && !root.editingItem)
                root.cancelFromOutside()
        }
        function onItemSelectionChanged() {
            if (root.visible && root.editingItem)
                root.cancelFromOutside()
        }
    }

    treeView.model: partTree
    treeView.delegate: PartNode {
        id: node
        required property var treeView
        required property bool isTreeNode
        required property bool expanded
        required property bool hasChildren
        required property int depth
        required property int row
        required property var model

        implicitWidth: root.treeView.width
        name: model.display ?? ""
        visibleState: model.visible ?? Qt.Checked
        attachState: model.itemAttachEnabled ?? Qt.Checked
        mainColor: model.mainColor
        subColor: model.subColor
        lineColor: model.lineColor
        isPart: model.isPart === true
        isOffscreen: model.isOffscreen === true
        hasChildNodes: hasChildren
        isExpanded: expanded
        level: depth
        current: root.currentTreeRow === row
        editingItem: root.editingItem
        onVisibleClicked: {
            console.debug("DrawableEditor.PartNode.onVisibleClicked")
            model.visible = visibleState === Qt.Checked ? Qt.Unchecked : Qt.Checked
            if (root.sceneObjectContext) root.sceneObjectContext.updatePartTreeDisplay()
        }
        onAttachClicked: {
            console.debug("DrawableEditor.PartNode.onAttachClicked")
            model.itemAttachEnabled = attachState === Qt.Unchecked ? Qt.Checked : Qt.Unchecked
            if (root.sceneObjectContext) root.sceneObjectContext.updatePartTreeDisplay()
        }
        onColorClicked: root.openColorPicker(root.partTree, root.treeView.modelIndex(Qt.point(0, row)), name, true)
        onIndicatorTapped: {
            root.currentTreeRow = row
            root.treeView.toggleExpanded(row)
        }
    }

    listView.model: filterList
    listView.delegate: DrawableInfo {
        required property int index
        required property var model

        width: root.listView.width
        name: model.display ?? ""
        shown: model.visible === true
        attachEnabled: model.itemAttachEnabled !== false
        mainColor: model.mainColor
        lineColor: model.lineColor
        isOffscreen: model.isOffscreen === true
        editingItem: root.editingItem
        alternate: index % 2 === 1
        highlighted: root.selectedDrawableIds ? root.selectedDrawableIds.indexOf(model.morvexId) >= 0 : false
        onVisibleClicked: {
            console.debug("DrawableEditor.DrawableInfo.onVisibleClicked")
            model.visible = !shown
        }
        onAttachClicked: {
            console.debug("DrawableEditor.DrawableInfo.onAttachClicked")
            model.itemAttachEnabled = !attachEnabled
        }
        onColorClicked: root.openColorPicker(root.filterList, root.filterList.index(index, 0), name, false)
        onNameRightClicked: {
            if (root.searchField.text.indexOf(model.morvexId) < 0)
                return
            root.removeSearchTargetId = model.morvexId
            root.removeSearchMenu.open()
        }
    }
}
