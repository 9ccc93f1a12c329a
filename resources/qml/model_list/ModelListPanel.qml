import QtQuick
import XWContext as App

// The registered models of one library as cards. A click selects a card; the selection is
// kept by the model's path, so a list that reloads (a registration, a rename, a new order)
// selects the same model again where it now is.
ModelListPanelForm {
    id: root

    property var mainCtx: null
    property var modelCtx: App.VizaGui.registeredModelContext
    // The row object of the selected card, or null.
    property var selectedModel: null
    property string selectedPath: ""
    property bool lastIsLocal: false
    property int lastIndex: -1

    signal delegateDoubleClicked()

    cards: modelCtx ? modelCtx.list : null
    cardDelegate: ModelDelegate {
        selectedIndex: root.lastIndex
        onSelected: (modelSrc, index, isLocal) => root.select(modelSrc, index, isLocal)
        onDoubleClicked: root.delegateDoubleClicked()
    }

    function select(modelSrc, index, isLocal) {
        const card = repeater.itemAt(index)
        selectedModel = card ? card.model : null
        selectedPath = String(modelSrc)
        lastIsLocal = isLocal
        lastIndex = index
    }
    function selectFirstModel() {
        const card = repeater.count > 0 ? repeater.itemAt(0) : null
        if (card)
            card.click()
    }
    function clickSelectedModel() {
        const card = lastIndex >= 0 ? repeater.itemAt(lastIndex) : null
        if (card)
            card.click()
    }
    function indexOfPath(path) {
        for (let i = 0; i < repeater.count; ++i) {
            const card = repeater.itemAt(i)
            if (card && String(card.modelSrc) === path)
                return i
        }
        return -1
    }

    Connections {
        target: root.modelCtx ? root.modelCtx.list : null
        ignoreUnknownSignals: true
        function onReloaded() {
            if (root.selectedPath === "")
                return
            const index = root.indexOfPath(root.selectedPath)
            if (index < 0) {
                console.warn("Invalid model index,", index)
                root.selectedModel = null
                root.selectedPath = ""
                root.lastIsLocal = false
                root.lastIndex = -1
                root.selectFirstModel()
                return
            }
            root.repeater.itemAt(index).click()
        }
    }
}
