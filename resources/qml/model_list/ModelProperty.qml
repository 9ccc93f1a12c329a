import QtQuick
import "../component"

// Edits one local model's thumbnail, name and description. Saving copies a newly chosen
// picture into the model folder first and writes the name last: a new name re-sorts the list,
// and the row object is gone after that.
ModelPropertyForm {
    id: root

    // The row object being edited, or null.
    property var model: null
    property var modelCtx: null
    // A picture chosen but not yet saved.
    property url selectedIconImage: ""

    signal canceled()
    signal saved()

    onModelChanged: load()

    function load() {
        thumbnail = model && model.iconSrc ? model.iconSrc : ""
        nameField.text = model && model.name ? model.name : ""
        descriptionArea.text = model && model.description ? model.description : ""
        selectedIconImage = ""
    }
    function save() {
        if (!model) {
            console.warn("No model selected. Failed to save.")
            return
        }
        const path = String(model.modelSrc)
        if (String(selectedIconImage) !== "" && modelCtx) {
            const stored = modelCtx.list.registerIcon(model.index, selectedIconImage)
            if (stored !== "")
                model.iconSrc = stored
        }
        model.description = descriptionArea.text
        model.name = nameField.text
        console.log("save model", path)
        if (modelCtx)
            modelCtx.saveModel(path)
    }

    thumbnailArea.onClicked: {
        if (!modelCtx)
            return
        const chosen = modelCtx.selectImage()
        selectedIconImage = chosen
        if (String(chosen) !== "")
            thumbnail = chosen
        // The file dialog may have pushed the window back.
        const window = root.Window.window
        if (window)
            window.raise()
    }
    backgroundArea.onClicked: root.forceActiveFocus()
    cancelButton.onClicked: root.canceled()
    saveButton.onClicked: {
        root.save()
        root.saved()
    }
}
