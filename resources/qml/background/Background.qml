import QtQuick
import XWContext as App
import "../component"

// What the background window chooses and how: every choice is emitted at once through
// `selected` for the main window to show; "背景に設定" keeps it and Cancel puts back what was
// there when the window opened. Removing the background in use moves to the next one it can
// show, and a video in use is deleted only once the scene has let go of it.
BackgroundForm {
    id: root

    property var bgCtx: App.VizaGui.backgroundContext || null
    property var optionCtx: App.VizaGui.optionContext || null
    property url selectedPath: ""
    property color selectedColor: "black"
    property string selectedUnderlayType: ""
    property string lastState: "image"
    property string lastSource: "source"
    // Videos to unregister once playback has stopped.
    property var removeVideoList: []
    // Tells whether a file is still there (the opener gives the main context's check); a
    // queued video that went meanwhile is passed over.
    property var fileExists: null

    signal selected()
    signal close()

    hasNewBackground: !!bgCtx && !!bgCtx.hasNewBackground
    busy: !!bgCtx && !!bgCtx.busy
    panel.bgCtx: bgCtx

    imageTab.onClicked: {
        state = "image"
        if (bgCtx)
            bgCtx.hasNewBackground = false
    }
    colorTab.onClicked: state = "color"
    transparentTab.onClicked: state = "transparent"
    videoTab.onClicked: state = "video"

    moreButton.onClicked: moreMenu.open()
    openFolderItem.onClicked: {
        moreMenu.close()
        if (optionCtx)
            optionCtx.openBackgroundList()
    }
    downloadAllItem.onClicked: {
        moreMenu.close()
        if (bgCtx)
            bgCtx.downloadAllBackgrounds()
    }
    visibleDownloadItem.onClicked: {
        moreMenu.close()
        XWSettings.backgroundWindow.visibleDownloadBackground = !XWSettings.backgroundWindow.visibleDownloadBackground
    }

    palette.viewRectMouseArea.onClicked: chooseColor()
    Connections {
        target: root.palette
        function onSelectedColorChanged() {
            if (Qt.colorEqual(root.selectedColor, root.palette.selectedColor))
                return
            root.selectedColor = root.palette.selectedColor
            root.selected()
        }
    }
    onSelectedColorChanged: {
        if (!Qt.colorEqual(palette.selectedColor, selectedColor))
            palette.selectedColor = selectedColor
    }
    onSelectedUnderlayTypeChanged: panel.selectTransparent(selectedUnderlayType === "checkerboard" ? 1 : 0)

    panel.onSelected: {
        colorChosen = false
        switch (state) {
        case "image":
            if (String(panel.selectedPath) === "")
                return
            selectedPath = panel.selectedPath
            break
        case "video":
            selectedPath = panel.selectedPath
            break
        case "transparent":
            selectedUnderlayType = panel.selectedIndex === 1 ? "checkerboard" : ""
            break
        }
        selected()
    }
    panel.onDelegateDoubleClicked: accept()
    panel.onRemoveConfirmed: (path) => remove(path)
    footer.acceptButton.onClicked: accept()
    footer.cancelButton.onClicked: cancel()

    Connections {
        target: root.bgCtx
        ignoreUnknownSignals: true
        function onSizeCheckRequired(path) {
            root.checkDialog.path = path
            XWFunctions.putInCenter(root.checkDialog, root.checkDialog.transientParent)
            root.checkDialog.show()
        }
    }
    Connections {
        target: root.checkDialog
        function onAccepted() {
            if (root.bgCtx)
                root.bgCtx.registerVideo(root.checkDialog.path)
        }
    }

    function select(path) { panel.select(path) }

    function chooseColor() {
        colorChosen = true
        palette.forceActiveFocus()
        selectedColor = palette.selectedColor
        selected()
    }
    function accept() {
        if ((state === "image" || state === "video") && String(selectedPath) === "")
            return
        selected()
        close()
    }
    function cancel() {
        state = lastState
        switch (lastState) {
        case "image": selectedPath = lastSource; break
        case "color": selectedColor = lastSource; break
        case "video": selectedPath = panel.selectedPath; break
        case "transparent": selectedUnderlayType = lastSource; break
        }
        selected()
        close()
    }

    // The removal of a confirmed file, and the background that follows it.
    function remove(path) {
        const text = String(path)
        const removedState = panel.backgroundState
        const defaultUrl = bgCtx ? String(bgCtx.defaultBackground) : ""
        panel.selectedPath = ""
        if (removedState === "image") {
            if (bgCtx)
                bgCtx.unregisterBackground(text)
        } else if (removedState === "video") {
            if (removeVideoList.indexOf(text) >= 0)
                return
            // A playing video cannot go yet.
            removeVideoList = removeVideoList.concat([text])
            console.info("Appended to remove list:", text)
        } else {
            console.warn("Failed to remove. State does not match file!", text, removedState)
            return
        }
        if (text !== String(selectedPath)) {
            cleanRemoveVideoList()
            return
        }
        // Only a tile that can be shown is chosen: an official one not downloaded has nothing.
        const tiles = panel.tiles().filter((t) => t.local && String(t.filePath) !== text)
        const sameType = tiles.find((t) => t.type === removedState)
        if (sameType) {
            sameType.click()
            return
        }
        const fallback = tiles.find((t) => String(t.filePath) === defaultUrl)
        if (fallback) {
            state = fallback.type
            fallback.click()
            return
        }
        state = "color"
        chooseColor()
    }
    function cleanRemoveVideoList() {
        const queued = removeVideoList
        removeVideoList = []
        for (const url of queued) {
            if (typeof fileExists === "function" && !fileExists(url)) {
                console.warn("The video to remove is gone already:", url)
                continue
            }
            if (bgCtx)
                bgCtx.unregisterBackground(url)
        }
    }
}
