import QtQuick
import QtQuick.Controls.Basic
import "../component"

// The grid of background tiles: the register tile and the library's tiles for pictures and
// videos, or the two transparency tiles; veiled with the progress while all are downloaded.
Rectangle {
    id: root

    // "image", "video" or "transparent", as the window's state.
    property string backgroundState: "image"
    property bool busy: false
    property real progress: 0
    property alias rows: repeater.model
    property alias tileDelegate: repeater.delegate
    readonly property alias repeater: repeater
    readonly property alias flickable: flickable
    readonly property alias registerTile: registerTile
    readonly property alias transparentTile: transparentTile
    readonly property alias captureTile: captureTile

    color: XWStyle.backgroundColor

    Flickable {
        id: flickable
        anchors.fill: parent
        clip: true
        contentWidth: width
        contentHeight: column.height
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: XWScrollBar {}

        Column {
            id: column
            width: flickable.width
            Item { width: 1; height: 16 }
            Grid {
                x: 16
                spacing: 12
                columns: Math.max(1, Math.floor((root.width - 64) / 128))
                XWDashFrameButton {
                    id: registerTile
                    objectName: "registerTile"
                    width: 128
                    height: 98
                    radius: 8
                    visible: root.backgroundState === "image" || root.backgroundState === "video"
                }
                BackgroundDelegate {
                    id: transparentTile
                    objectName: "transparentTile"
                    transparent: true
                    itemIndex: 0
                    fileName: qsTr("透過背景")
                    visible: root.backgroundState === "transparent"
                }
                BackgroundDelegate {
                    id: captureTile
                    objectName: "captureTile"
                    transparent: true
                    itemIndex: 1
                    fileName: qsTr("キャプチャ透過")
                    visible: root.backgroundState === "transparent"
                }
                Repeater {
                    id: repeater
                }
            }
            Item { width: 1; height: 20 }
        }
    }

    XWDownloadOverlay {
        objectName: "downloadOverlay"
        anchors.fill: parent
        visible: root.busy
        value: root.progress
    }
}
