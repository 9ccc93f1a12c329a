import QtQuick
import XWContext as App
import "../component"

// The item editor. Edits wait apart from the row (null: not edited) until save() writes them:
// the icon, description, rate and smoothing first and the name last, since renaming re-sorts
// the list and the row object is gone afterwards.
ItemPropertyPanelForm {
    id: root

    // The row object of the list being edited; null for none.
    property var item: null
    readonly property bool existsItem: !!item
    property var itemCtx: App.VizaGui.registeredItemContext || null
    readonly property string nameText: nameField.text

    property var editedIcon: null
    property var editedName: null
    property var desc: null
    property var fps: null
    property var effectorWeight: null

    hasItem: existsItem

    onItemChanged: load()

    function rowFps() {
        return item && item.fps !== undefined ? item.fps : ""
    }
    function pendingFps() {
        return fps !== null ? fps : rowFps()
    }
    function smoothingOf(weight) {
        return Math.round((1 - weight) * 100)
    }

    function load() {
        const icon = item ? String(item.icon || "") : ""
        thumbnail.source = icon !== "" ? icon : "qrc:/qml/images/noimage.png"
        nameField.text = item ? item.name || "" : ""
        descriptionArea.text = item ? item.description || "" : ""
        fpsField.text = item ? String(rowFps()) : ""
        const weight = item && item.effectorWeight !== undefined ? item.effectorWeight : 1
        smoothingSlider.value = 1 - weight
        smoothingField.text = item ? String(smoothingOf(weight)) : ""
        editedIcon = null
        editedName = null
        desc = null
        fps = null
        effectorWeight = null
    }

    thumbnailArea.onClicked: {
        if (!item || !itemCtx || !itemCtx.list)
            return
        const path = itemCtx.list.registerIcon(item.index)
        editedIcon = path
        if (path !== "")
            thumbnail.source = "file:///" + path.replace(/^\/+/, "")
        // The file dialog took the activation.
        const window = root.Window.window
        if (window) {
            window.raise()
            window.requestActivate()
        }
    }
    nameField.onEditingFinished: editedName = nameField.text
    descriptionArea.onEditingFinished: desc = descriptionArea.text

    fpsField.placeholderText: String(pendingFps())
    fpsField.onEditingFinished: {
        const value = parseInt(fpsField.text, 10)
        if (fpsField.text === "" || isNaN(value)) {
            fpsField.text = String(pendingFps())
            return
        }
        fps = Math.max(1, value)
        fpsField.text = String(fps)
    }

    smoothingSlider.onMoved: {
        effectorWeight = 1 - smoothingSlider.value
        smoothingField.text = String(Math.round(smoothingSlider.value * 100))
    }
    smoothingField.onTextEdited: applySmoothingText()
    smoothingField.onEditingFinished: {
        applySmoothingText()
        if (smoothingField.text === "")
            smoothingField.text = "0"
    }
    smoothingField.onActiveFocusChanged: {
        if (!smoothingField.activeFocus && smoothingField.text === "")
            smoothingField.text = "0"
    }
    function applySmoothingText() {
        const value = parseInt(smoothingField.text, 10)
        if (smoothingField.text === "" || isNaN(value)) {
            smoothingSlider.value = 0
            effectorWeight = 1
        } else if (value > 100) {
            smoothingSlider.value = 1
            effectorWeight = 0
            smoothingField.text = "100"
        } else {
            smoothingSlider.value = value / 100
            effectorWeight = 1 - value / 100
        }
    }

    function save() {
        if (!item) {
            console.warn("No item selected. Failed to save.")
            return
        }
        if (nameField.text !== (item.name || ""))
            editedName = nameField.text
        if (descriptionArea.text !== (item.description || ""))
            desc = descriptionArea.text
        const row = item
        const path = String(row.path)
        if (editedIcon !== null && editedIcon !== "")
            row.icon = editedIcon
        if (desc !== null)
            row.description = desc
        if (fps !== null)
            row.fps = fps
        if (effectorWeight !== null)
            row.effectorWeight = effectorWeight
        if (editedName !== null)
            row.name = editedName
        console.log("save item", path)
        if (itemCtx)
            itemCtx.saveItem(path)
    }
}
