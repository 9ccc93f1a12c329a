import QtQuick
import XWContext as App
import "../component"

// The item list: the kind tabs (opening one clears its new-items mark), the more-menu, and
// "アイテムを置く", which puts the item shown in the property view into the main window's scene.
ItemListForm {
    id: root

    property var mainCtx: null
    property var itemCtx: App.VizaGui.registeredItemContext || null
    property var optionCtx: App.VizaGui.optionContext || null

    signal itemAdded()
    signal close()

    hasNewVexaloItem: !!itemCtx && !!itemCtx.hasNewVexaloItem
    hasNewAnimatedItem: !!itemCtx && !!itemCtx.hasNewAnimatedItem
    hasNewStillItem: !!itemCtx && !!itemCtx.hasNewStillItem
    busy: !!itemCtx && !!itemCtx.busy
    panel.itemCtx: itemCtx
    panel.languageIndex: optionCtx ? optionCtx.languageIndex : 0
    jp: (optionCtx ? optionCtx.languageIndex : 0) === 0
    // The market tab goes with the Japanese interface; the Vexalo items come back in its place.
    onJpChanged: {
        if (!jp && marketShown)
            vexaloTab.clicked()
    }

    vexaloTab.onClicked: {
        marketShown = false
        panel.panelType = "Vexalo"
        if (itemCtx)
            itemCtx.hasNewVexaloItem = false
    }
    animatedTab.onClicked: {
        marketShown = false
        panel.panelType = "animated"
        if (itemCtx)
            itemCtx.hasNewAnimatedItem = false
    }
    stillTab.onClicked: {
        marketShown = false
        panel.panelType = "still"
        if (itemCtx)
            itemCtx.hasNewStillItem = false
    }

    marketTab.onClicked: marketShown = true

    moreButton.onClicked: {
        // A field being edited gives up its text first.
        forceActiveFocus()
        moreMenu.open()
    }
    loadMenuItem.onClicked: {
        moreMenu.close()
        console.log("load item", panel.selectedPath)
        if (itemCtx)
            itemCtx.loadItem(panel.selectedPath)
    }
    openFolderMenuItem.onClicked: {
        moreMenu.close()
        if (optionCtx)
            optionCtx.openItemList()
    }
    downloadAllMenuItem.onClicked: {
        moreMenu.close()
        if (itemCtx)
            itemCtx.downloadAllItems()
    }
    visibleDownloadMenuItem.onClicked: {
        moreMenu.close()
        XWSettings.itemWindow.visibleDownloadItem = !XWSettings.itemWindow.visibleDownloadItem
    }

    footer.acceptButton.enabled: panel.viewsLocalItem
    footer.acceptButton.onClicked: addItem()
    footer.cancelButton.onClicked: close()
    panel.onDelegateDoubleClicked: {
        if (footer.acceptButton.enabled)
            addItem()
    }

    function addItem() {
        const path = panel.selectedPath
        console.log("add item", path)
        if (mainCtx)
            mainCtx.addItem(path)
        itemAdded()
    }
}
