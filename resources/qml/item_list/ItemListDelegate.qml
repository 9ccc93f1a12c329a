import QtQuick
import "../component"

// An item card's behaviour: a click shows its item (local or official) in the property view, a
// double click also asks to place it; the remove button, the star and the update act on local
// cards, the download button on official ones.
ItemListDelegateForm {
    id: root

    property var itemCtx: null
    property int itemIndex: -1
    // The item's file URL, or the catalogue address of an official one.
    property string path: ""
    readonly property alias dlBind: dlBind

    signal selected(int index, string selectedPath)
    signal doubleClicked()
    signal removed(string selectedPath)
    signal downloaded(string selectedPath)
    signal updated(int index)
    signal favoriteToggled()

    busy: dlBind.active
    progress: dlBind.progress

    function click() {
        root.selected(root.itemIndex, root.local ? root.path : "")
    }

    area.onClicked: {
        root.forceActiveFocus()
        root.click()
    }
    downloadArea.onClicked: {
        root.forceActiveFocus()
        if (root.local || root.busy)
            return
        dlBind.markPending()
        root.downloaded(root.path)
    }
    area.onDoubleClicked: {
        root.forceActiveFocus()
        root.click()
        root.doubleClicked()
    }
    removeButton.onClicked: {
        root.forceActiveFocus()
        if (root.local)
            root.removed(root.path)
    }
    starArea.onClicked: {
        root.forceActiveFocus()
        if (root.local)
            root.favoriteToggled()
    }
    updateArea.onClicked: {
        root.forceActiveFocus()
        if (root.local)
            root.updated(root.itemIndex)
    }

    XWDownloadProgressBinding {
        id: dlBind
        downloader: root.itemCtx
        itemIndex: root.itemIndex
        onFinished: (success) => {
            if (!success)
                console.warn("DL failed for item index", root.itemIndex)
        }
    }
}
