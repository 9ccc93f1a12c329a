import QtQuick
import XWContext as App
import "../component"

// A card of the model grid: a click selects its row, a double click on a local model selects
// it and asks for it to be used. Local cards remove, favour and update; official cards download.
ModelDelegateForm {
    id: root

    required property int index
    // The row object of the list, through which the card's values are read and written.
    required property var model
    required property url iconSrc
    required property url modelSrc
    required property string name
    required property string description
    required property bool favorite
    required property bool local
    required property bool newVersion
    required property bool newest
    property int selectedIndex: -1
    // Whose download signals drive this card's progress.
    property var downloader: App.VizaGui.registeredModelContext
    readonly property alias dlBind: dlBind

    signal selected(url modelSrc, int index, bool isLocal)
    signal doubleClicked()
    signal removed(url modelSrc)
    signal downloaded(url modelSrc)
    signal updated(int index)

    highlighted: selectedIndex === index
    thumbnail: iconSrc
    title: name
    official: !local
    isFavorite: favorite
    hasNewVersion: newVersion
    isNewest: newest
    busy: dlBind.active
    progress: dlBind.progress

    function click() {
        root.selected(root.modelSrc, root.index, root.local)
    }

    mouseArea.onClicked: click()
    mouseArea.onDoubleClicked: {
        // Only a model on this computer can be opened.
        if (!root.local)
            return
        root.selected(root.modelSrc, root.index, true)
        root.doubleClicked()
    }
    removeButton.onClicked: {
        if (root.local)
            root.removed(root.modelSrc)
    }
    starArea.onClicked: {
        if (root.local)
            root.model.favorite = !root.favorite
    }
    downloadButton.onClicked: {
        if (root.local)
            return
        dlBind.markPending()
        root.downloaded(root.modelSrc)
    }
    updateButton.onClicked: {
        if (root.local)
            root.updated(root.index)
    }

    XWDownloadProgressBinding {
        id: dlBind
        downloader: root.downloader ?? null
        itemIndex: root.index
        onFinished: (success) => {
            if (!success)
                console.warn("DL failed for model index", root.index)
        }
    }
}
