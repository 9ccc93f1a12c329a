import QtQuick
import "../component"

// A background tile's behaviour. Choosing a tile selects its picture or video; a click on an
// official tile downloads it instead, since it has nothing to show yet. The thumbnail video
// plays only while the mouse is over the tile.
BackgroundDelegateForm {
    id: root

    property var bgCtx: null

    signal selected(int index, url path)
    signal doubleClicked()
    signal removed(url path)
    signal downloaded(int index)
    signal updated(int index)

    busy: dlBind.active
    progress: dlBind.progress

    function click() {
        root.selected(root.itemIndex, root.transparent ? "" : root.filePath)
    }
    function download() {
        dlBind.markPending()
        root.downloaded(root.itemIndex)
    }
    function markPending() { dlBind.markPending() }

    area.onClicked: {
        if (!root.local && !root.transparent) {
            if (!root.busy)
                root.download()
            return
        }
        root.click()
    }
    area.onDoubleClicked: {
        if (!root.local && !root.transparent)
            return
        root.click()
        root.doubleClicked()
    }
    area.onContainsMouseChanged: {
        if (!video.visible)
            return
        if (area.containsMouse)
            video.play()
        else
            video.stop()
    }
    removeButton.onClicked: root.removed(root.filePath)
    updateArea.onClicked: root.updated(root.itemIndex)

    XWDownloadProgressBinding {
        id: dlBind
        downloader: root.bgCtx
        itemIndex: root.itemIndex
        onFinished: (success) => {
            if (!success)
                console.warn("DL failed for", root.fileName)
        }
    }
}
