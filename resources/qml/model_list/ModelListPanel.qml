import QtQuick
import QtQuick.Controls.Basic
import XWContext as App
import "../component"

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
    // Official models not yet downloaded are shown too.
    readonly property bool showOfficial: XWSettings.modelWindow.visibleDownloadModel
    // Where the popups centre themselves; the window's content by default.
    property Item popupParent: root
    readonly property alias overwriteDialog: overwriteDialog
    readonly property alias removeDialog: removeDialog
    readonly property alias updateDialog: updateDialog
    readonly property alias editPopup: editPopup
    readonly property alias editor: editor

    signal delegateDoubleClicked()

    cards: modelCtx ? modelCtx.list : null
    busy: !!modelCtx && !!modelCtx.busy
    progress: modelCtx ? modelCtx.progress : 0
    cardDelegate: ModelDelegate {
        objectName: "card_" + name
        selectedIndex: root.lastIndex
        downloader: root.modelCtx
        // Hidden cards keep their row, so progress still reaches the right one.
        visible: local || root.showOfficial
        onSelected: (modelSrc, index, isLocal) => root.select(modelSrc, index, isLocal)
        onDoubleClicked: root.delegateDoubleClicked()
        onRemoved: (modelSrc) => root.askRemove(modelSrc)
        onDownloaded: (modelSrc) => { if (root.modelCtx) root.modelCtx.downloadModel(String(modelSrc)) }
        onUpdated: (index) => root.update(index)
    }

    propertyView.iconSrc: selectedModel && selectedModel.iconSrc ? selectedModel.iconSrc : ""
    propertyView.name: selectedModel && selectedModel.name ? selectedModel.name : ""
    propertyView.description: selectedModel && selectedModel.description ? selectedModel.description : ""
    propertyView.editable: !!selectedModel && lastIsLocal
    propertyView.editButton.onClicked: {
        if (!selectedModel || !lastIsLocal)
            return
        if (editor.model !== selectedModel)
            editor.model = selectedModel
        editPopup.open()
    }

    registerTile.onClicked: register()

    function cardAt(index) {
        return index >= 0 && index < repeater.count ? repeater.itemAt(index) : null
    }
    function select(modelSrc, index, isLocal) {
        const card = cardAt(index)
        selectedModel = card ? card.model : null
        selectedPath = String(modelSrc)
        lastIsLocal = isLocal
        lastIndex = index
    }
    function clearSelection() {
        selectedModel = null
        selectedPath = ""
        lastIsLocal = false
        lastIndex = -1
    }
    function selectFirstModel() {
        const card = cardAt(0)
        if (card)
            card.click()
    }
    function clickSelectedModel() {
        const card = cardAt(lastIndex)
        if (card)
            card.click()
    }

    function register() {
        if (!modelCtx)
            return
        const path = modelCtx.selectModel()
        if (path === "") {
            console.log("Failed to select")
            return
        }
        lastIndex = -1
        if (modelCtx.existModel(path)) {
            overwriteDialog.path = path
            XWFunctions.putInCenter(overwriteDialog, overwriteDialog.transientParent)
            overwriteDialog.show()
            return
        }
        registerPath(path)
    }
    function registerPath(path) {
        const registered = modelCtx ? modelCtx.registerModel(path) : ""
        if (registered === "") {
            console.log("Failed to register")
            return
        }
        // Every card of the registered model, the last one winning.
        const list = modelCtx.list
        for (let row = 0; row < list.rowCount(); ++row) {
            const entry = list.get(row)
            if (String(entry.modelSrc).indexOf(registered) >= 0) {
                const card = cardAt(row)
                if (card)
                    card.click()
            }
        }
    }
    function askRemove(path) {
        removeDialog.path = String(path)
        XWFunctions.putInCenter(removeDialog, removeDialog.transientParent)
        removeDialog.show()
    }
    function update(index) {
        if (index < 0)
            return
        if (!XWSettings.modelWindow.updateNotice) {
            startUpdate(index)
            return
        }
        updateDialog.index = index
        updateDialog.nodisplay = false
        XWFunctions.putInCenter(updateDialog, updateDialog.transientParent)
        updateDialog.show()
    }
    function startUpdate(index) {
        const card = cardAt(index)
        if (card)
            card.dlBind.markPending()
        if (modelCtx)
            modelCtx.updateModel(index)
    }

    Connections {
        target: root.modelCtx ? root.modelCtx.list : null
        ignoreUnknownSignals: true
        function onReloaded() {
            if (root.selectedPath === "")
                return
            const index = root.modelCtx.list.modelIndex(root.selectedPath)
            if (index < 0 || index >= root.repeater.count) {
                console.warn("Invalid model index,", index)
                root.clearSelection()
                root.selectFirstModel()
                return
            }
            root.repeater.itemAt(index).click()
        }
    }

    XWDialog {
        id: overwriteDialog
        objectName: "overwriteDialog"
        property string path: ""
        transientParent: root.Window.window
        title: qsTr("モデルの上書き保存")
        mainText: qsTr("同名のモデルフォルダが存在します。\n上書きしてよろしいですか？")
        rejectVisible: false
        onAccepted: root.registerPath(path)
    }
    XWDialog {
        id: removeDialog
        objectName: "removeDialog"
        property string path: ""
        transientParent: root.Window.window
        title: qsTr("モデルの削除")
        mainText: qsTr("orvena VIZAからモデルを削除します。\nよろしいですか？")
        rejectVisible: false
        onAccepted: {
            console.log("remove: ", path)
            if (root.modelCtx)
                root.modelCtx.unregisterModel(path)
        }
    }
    XWDialog {
        id: updateDialog
        objectName: "updateDialog"
        property int index: -1
        transientParent: root.Window.window
        width: 520
        height: 250
        title: qsTr("モデルの更新")
        mainText: qsTr("モデルを更新します。上書きされますがよろしいですか？") + "\n\n"
                  + qsTr("※オリジナルのモデルに表示される場合は、フォルダ名を変更してください。")
        rejectVisible: false
        nodisplayVisible: true
        onAccepted: {
            root.startUpdate(index)
            index = -1
            XWSettings.modelWindow.updateNotice = !nodisplay
        }
        onCanceled: index = -1
    }

    XWPopup {
        id: editPopup
        objectName: "editPopup"
        parent: root.popupParent
        width: 407
        height: root.height + 100
        x: parent ? Math.round((parent.width - width) / 2) : 0
        y: parent ? Math.round((parent.height - height) / 2) : 0
        modal: true
        closePolicy: Popup.CloseOnEscape
        onClosed: editor.model = null

        ModelProperty {
            id: editor
            objectName: "editor"
            anchors.centerIn: parent
            height: Math.min(431, editPopup.height)
            modelCtx: root.modelCtx
            onCanceled: editPopup.close()
            onSaved: editPopup.close()
        }
    }
}
