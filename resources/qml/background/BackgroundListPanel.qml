import QtQuick
import "../component"

// The tiles of the background window and what they ask for: choosing one, adding a file,
// removing a file after a question, and the downloads and updates of official backgrounds.
BackgroundListPanelForm {
    id: root

    property var bgCtx: null
    // The library's official backgrounds not yet downloaded are shown too.
    readonly property bool showOfficial: XWSettings.backgroundWindow.visibleDownloadBackground
    property url selectedPath: ""
    property int selectedIndex: -1
    // The row whose update waits for the question's answer.
    property int updateIndex: -1
    readonly property alias dialog: dialog
    readonly property alias updateDialog: updateDialog

    signal selected()
    signal delegateDoubleClicked()
    // The user confirmed the removal of this file.
    signal removeConfirmed(url path)

    rows: bgCtx ? bgCtx.list : null
    busy: !!bgCtx && !!bgCtx.busy
    progress: bgCtx ? bgCtx.progress : 0

    transparentTile.selectedIndex: root.selectedIndex
    captureTile.selectedIndex: root.selectedIndex
    tileDelegate: BackgroundDelegate {
        id: tile
        required property int index
        // The row object of the list, through which the tile's values are read.
        required property var model
        objectName: "tile_" + model.name
        bgCtx: root.bgCtx
        itemIndex: index
        fileName: model.name
        filePath: model.path
        type: model.fileType
        local: model.local
        newVersion: model.newVersion
        newest: model.newest
        selectedIndex: root.selectedIndex
        visible: type === root.backgroundState && (local || root.showOfficial)
        onSelected: (index, path) => root.choose(tile, index, path)
        onDoubleClicked: root.delegateDoubleClicked()
        onRemoved: (path) => root.askRemove(path)
        onDownloaded: (index) => { if (root.bgCtx) root.bgCtx.downloadBackground(index) }
        onUpdated: (index) => root.update(index)
    }

    Connections {
        target: root.transparentTile
        function onSelected(index, path) { root.choose(root.transparentTile, index, path) }
        function onDoubleClicked() { root.delegateDoubleClicked() }
    }
    Connections {
        target: root.captureTile
        function onSelected(index, path) { root.choose(root.captureTile, index, path) }
        function onDoubleClicked() { root.delegateDoubleClicked() }
    }
    registerTile.onClicked: {
        if (!bgCtx)
            return
        if (backgroundState === "video")
            bgCtx.registerVideo()
        else
            bgCtx.registerBackground()
    }

    // The library's tiles, every row whether shown or not.
    function tiles() {
        const result = []
        for (let i = 0; i < repeater.count; ++i) {
            const tile = repeater.itemAt(i)
            if (tile)
                result.push(tile)
        }
        return result
    }
    function choose(tile, index, path) {
        if (tile.transparent) {
            selectedIndex = index
            selected()
            return
        }
        // An official background not yet downloaded has nothing to show.
        if (!tile.local)
            return
        selectedPath = path
        selectedIndex = index
        selected()
    }
    // Chooses the tile of that file, or the first one of this state when the file is not
    // among them (a file removed outside the program, or none chosen yet).
    function select(path) {
        const all = tiles()
        if (all.length === 0)
            return
        const text = String(path)
        const same = all.filter((t) => String(t.filePath) === text)
        if (same.length > 0) {
            same[same.length - 1].click()
            return
        }
        const first = all.find((t) => t.local && t.type === backgroundState)
        if (first)
            first.click()
    }
    function selectTransparent(index) {
        selectedIndex = index
    }

    function askRemove(path) {
        selectedPath = path
        XWFunctions.putInCenter(dialog, dialog.transientParent)
        dialog.show()
    }
    function update(index) {
        if (index < 0)
            return
        if (!XWSettings.backgroundWindow.updateNotice) {
            startUpdate(index)
            return
        }
        updateIndex = index
        updateDialog.nodisplay = false
        XWFunctions.putInCenter(updateDialog, updateDialog.transientParent)
        updateDialog.show()
    }
    function startUpdate(index) {
        const tile = repeater.itemAt(index)
        if (tile)
            tile.markPending()
        if (bgCtx)
            bgCtx.updateBackground(index)
    }

    XWDialog {
        id: dialog
        objectName: "removeDialog"
        transientParent: root.Window.window
        title: qsTr("画像の削除")
        mainText: qsTr("orvena VIZAから画像を削除します。\nよろしいですか？")
        rejectVisible: false
        onAccepted: {
            const path = root.selectedPath
            console.info("remove: ", path)
            // A thumbnail that plays the file would keep it busy: it can no longer start.
            for (const tile of root.tiles()) {
                if (String(tile.filePath) === String(path)) {
                    tile.video.deleting = true
                    tile.video.stop()
                }
            }
            root.removeConfirmed(path)
        }
    }
    XWDialog {
        id: updateDialog
        objectName: "updateDialog"
        transientParent: root.Window.window
        width: 520
        height: 250
        title: qsTr("背景の更新")
        mainText: qsTr("背景を更新します。上書きされますがよろしいですか？\n\n※オリジナルのアイテムに表示される場合は、フォルダ名を変更してください。")
        rejectVisible: false
        nodisplayVisible: true
        onAccepted: {
            root.startUpdate(root.updateIndex)
            root.updateIndex = -1
            XWSettings.backgroundWindow.updateNotice = !nodisplay
        }
        onCanceled: root.updateIndex = -1
    }
}
