import QtQuick
import "../component"

// The library's cards of one kind and what they ask for: the property view of the card chosen
// (remembered per kind, found again by path after the list re-sorts), registering, removing
// after a question, downloads, updates, the editor and the save question after loading.
ItemListPanelForm {
    id: root

    property var itemCtx: null
    readonly property var list: itemCtx ? itemCtx.list : null
    // Path of the item in the property view, local or official; empty when none.
    property string selectedPath: ""
    property int languageIndex: 0
    property string lastVexaloItemPath: ""
    property string lastAnimatedItemPath: ""
    property string lastStillItemPath: ""
    // The row object the property view shows; null for none.
    property var viewItem: null
    readonly property bool viewsLocalItem: !!viewItem && !!viewItem.local
    readonly property bool showOfficial: XWSettings.itemWindow.visibleDownloadItem
    // The row whose update waits for the question's answer.
    property int updateIndex: -1

    signal delegateDoubleClicked()

    rows: list
    busy: !!itemCtx && !!itemCtx.busy
    progress: itemCtx ? itemCtx.progress : 0
    propertyView.item: viewItem

    cardDelegate: ItemListDelegate {
        id: card
        required property int index
        // The row object of the list, through which the card's values are read and written.
        required property var model
        objectName: "card_" + model.name
        itemCtx: root.itemCtx
        itemIndex: index
        name: model.name
        path: String(model.path)
        icon: String(model.icon)
        local: model.local
        favorite: model.favorite
        newVersion: model.newVersion
        newest: model.newest
        visible: root.cardVisible(model.type, model.local, model.name, model.description)
        itemSelected: !!root.viewItem && String(root.viewItem.path) === String(card.model.path)
        onSelected: (index, selectedPath) => root.viewItem = card.model
        onDoubleClicked: root.delegateDoubleClicked()
        onRemoved: (selectedPath) => root.askRemove(selectedPath)
        onDownloaded: (selectedPath) => {
            if (root.itemCtx)
                root.itemCtx.downloadItem(selectedPath, root.panelType)
        }
        onUpdated: (index) => root.update(index)
        onFavoriteToggled: card.model.favorite = !card.model.favorite
    }

    onSearchEnabledChanged: {
        if (!searchEnabled)
            searchKeyword = ""
    }
    onViewItemChanged: {
        if (!viewItem)
            return
        const path = String(viewItem.path)
        switch (String(viewItem.type)) {
        case "Vexalo": lastVexaloItemPath = path; break
        case "animated": lastAnimatedItemPath = path; break
        case "still": lastStillItemPath = path; break
        default: console.error("unknown item type: ", viewItem.type)
        }
        selectedPath = path
    }
    onPanelTypeChanged: reselect()
    Connections {
        target: root.list
        function onReloaded() { root.reselect() }
    }
    Connections {
        target: root.itemCtx
        function onItemLoaded() {
            XWFunctions.putInCenter(root.saveDialog, root.saveDialog.transientParent)
            root.saveDialog.show()
        }
    }

    registerTile.onClicked: {
        if (itemCtx)
            itemCtx.registerItem(panelType)
    }
    registerGifTile.onClicked: {
        if (itemCtx)
            itemCtx.registerItem(panelType, false)
    }
    registerFolderTile.onClicked: {
        if (itemCtx)
            itemCtx.registerItem(panelType, true)
    }

    // A card of the panel's kind, local or shown while official ones are, whose name or
    // description holds the trimmed keyword, letter case ignored.
    function cardVisible(type, local, name, description) {
        if (type !== panelType || !(local || showOfficial))
            return false
        const keyword = searchKeyword.trim().toUpperCase()
        return keyword === "" || String(name).toUpperCase().indexOf(keyword) >= 0
            || String(description || "").toUpperCase().indexOf(keyword) >= 0
    }
    function lastPath() {
        switch (panelType) {
        case "Vexalo": return lastVexaloItemPath
        case "animated": return lastAnimatedItemPath
        case "still": return lastStillItemPath
        default:
            console.error("unknown panelType: ", panelType)
            return ""
        }
    }
    // Shows the kind's last item again (the cards are new after a reload); none clears the view,
    // as does an item that went (removed, or an official entry its installed copy replaced).
    function reselect() {
        const path = lastPath()
        if (path === "" || !selectByPath(path))
            viewItem = null
    }
    function selectByPath(path) {
        const index = list ? list.itemIndex(path) : -1
        if (index < 0)
            return false
        const card = repeater.itemAt(index)
        if (!card)
            return false
        card.click()
        return true
    }

    function askRemove(path) {
        selectedPath = path
        XWFunctions.putInCenter(dialog, dialog.transientParent)
        dialog.show()
    }
    function update(index) {
        if (index < 0)
            return
        if (!XWSettings.itemWindow.updateNotice) {
            startUpdate(index)
            return
        }
        updateIndex = index
        updateDialog.nodisplay = false
        XWFunctions.putInCenter(updateDialog, updateDialog.transientParent)
        updateDialog.show()
    }
    function startUpdate(index) {
        const card = repeater.itemAt(index)
        if (card)
            card.dlBind.markPending()
        if (itemCtx)
            itemCtx.updateItem(index)
    }

    // The editor edits the item the view shows.
    propertyView.editButton.onClicked: openEditor()
    function openEditor() {
        if (!viewItem)
            return
        if (propertyPanel.item !== viewItem)
            propertyPanel.item = viewItem
        editPopup.open()
    }
    editFooter.cancelButton.onClicked: {
        editPopup.close()
        propertyPanel.item = null
    }
    editFooter.acceptButton.onClicked: {
        propertyPanel.save()
        editPopup.close()
        propertyPanel.item = null
    }

    Connections {
        target: root.saveDialog
        function onAccepted() {
            console.log("save: ", root.selectedPath)
            if (root.itemCtx)
                root.itemCtx.saveItem(root.selectedPath)
        }
    }
    Connections {
        target: root.dialog
        function onAccepted() {
            console.log("remove: ", root.selectedPath)
            if (root.itemCtx)
                root.itemCtx.unregisterItem(root.selectedPath)
        }
    }
    Connections {
        target: root.updateDialog
        function onAccepted() {
            root.startUpdate(root.updateIndex)
            root.updateIndex = -1
            XWSettings.itemWindow.updateNotice = !root.updateDialog.nodisplay
        }
        function onCanceled() { root.updateIndex = -1 }
    }
}
