import QtQuick
import "../component"
import XWContext as App

// One background tile: its picture, video thumbnail or row number and its name, framed while
// hovered or chosen. An official background not yet downloaded is veiled and offers its
// download; a downloaded one with a newer version offers the update.
Rectangle {
    id: root

    property string fileName: ""
    property url filePath: ""
    property string type: ""
    property bool local: true
    property bool newVersion: false
    property bool newest: false
    property bool transparent: false
    property int itemIndex: -1
    property int selectedIndex: -1
    property bool busy: false
    property real progress: 0
    readonly property bool selected: selectedIndex === itemIndex
    // The pointer anywhere on the card, over its buttons too: the buttons show while it is, so
    // their own hover must not decide it, or hiding one would change what hid it.
    readonly property bool hovered: cardHover.hovered
    readonly property bool removable: local && !transparent
    readonly property alias area: area
    readonly property alias removeButton: removeButton
    readonly property alias updateArea: updateArea
    readonly property alias video: video

    width: 128
    height: 98
    radius: 8
    color: XWStyle.cardColor
    border.width: 2
    border.color: hovered && selected ? XWStyle.hoveredSelectedColor
                : hovered ? XWStyle.hoveredColor
                : selected ? XWStyle.selectedColor : "transparent"

    HoverHandler {
        id: cardHover
    }
    MouseArea {
        id: area
        objectName: "tileArea"
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
    }

    Item {
        id: content
        anchors.fill: parent
        anchors.margins: 8
        anchors.bottomMargin: 6

        Item {
            id: picture
            width: parent.width
            height: parent.height - name.height - 4

            XWText {
                objectName: "rowNumber"
                anchors.centerIn: parent
                visible: String(root.filePath) === "" && !root.transparent
                text: root.itemIndex + 1
                font.pixelSize: XWStyle.fontXXBig
            }
            XWImage {
                objectName: "picture"
                anchors.fill: parent
                radius: 6
                visible: root.transparent || root.type === "image"
                source: root.transparent ? "qrc:/qml/images/checkerboard-2x2.png"
                      // A catalogue entry without a picture names an empty one.
                      : root.type === "image" && !String(root.filePath).endsWith("base64,") ? root.filePath : ""
                fillMode: root.transparent ? Image.Tile : Image.PreserveAspectCrop
                mipmap: true
                asynchronous: true
            }
            XWVideo {
                id: video
                objectName: "video"
                anchors.fill: parent
                radius: 10
                visible: !root.transparent && root.type === "video"
                source: visible ? root.filePath : ""
            }
        }
        XWText {
            id: name
            objectName: "name"
            anchors.top: picture.bottom
            anchors.topMargin: 4
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(implicitWidth, 112)
            elide: Text.ElideRight
            // Names come from the files and the catalogue.
            textFormat: Text.PlainText
            wrapMode: Text.NoWrap
            maximumLineCount: 1
            font.pixelSize: XWStyle.fontSmall
            text: App.XWShownText.line(root.fileName)
        }
    }

    Rectangle {
        objectName: "veil"
        anchors.fill: parent
        radius: root.radius
        visible: !root.local && !root.transparent
        color: XWStyle.backgroundColor
        opacity: 0.3
    }
    XWText {
        objectName: "downloadLabel"
        anchors.centerIn: parent
        visible: !root.local && !root.transparent && root.hovered && !root.busy
        text: qsTr("ダウンロード")
        font.pixelSize: XWStyle.fontSmall
    }
    Rectangle {
        objectName: "updateButton"
        anchors.centerIn: parent
        width: updateText.implicitWidth + 16
        height: 24
        radius: 12
        visible: root.local && root.newVersion && !root.busy && root.hovered
        color: updateArea.containsMouse ? XWStyle.medThemeColor : XWStyle.themeColor
        XWText {
            id: updateText
            anchors.centerIn: parent
            text: qsTr("更新する")
            font.pixelSize: XWStyle.fontSmall
        }
        MouseArea {
            id: updateArea
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
        }
    }
    XWNewBadge {
        objectName: "newBadge"
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 4
        visible: root.newest
    }
    XWRemoveButton {
        id: removeButton
        objectName: "removeButton"
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 4
        visible: root.removable && root.hovered && !root.busy
    }

    // This tile's own download: the share received so far.
    Rectangle {
        objectName: "progressPill"
        anchors.centerIn: parent
        width: parent.width - 16
        height: 22
        radius: 11
        visible: root.busy
        color: XWStyle.themeColor
        Row {
            anchors.centerIn: parent
            spacing: 4
            XWSVGImage {
                anchors.verticalCenter: parent.verticalCenter
                width: 12
                height: 12
                source: "qrc:/qml/images/icon/download.svg"
                color: XWStyle.mainTextColor
            }
            Rectangle {
                id: track
                property real shown: root.progress
                Behavior on shown { NumberAnimation { duration: 500 } }
                anchors.verticalCenter: parent.verticalCenter
                width: 56
                height: 4
                radius: 2
                color: XWStyle.lightThemeColor
                Rectangle {
                    width: track.width * Math.max(0, Math.min(track.shown, 1))
                    height: track.height
                    radius: 2
                    color: XWStyle.mainTextColor
                }
            }
            XWText {
                objectName: "percent"
                anchors.verticalCenter: parent.verticalCenter
                text: Math.round(root.progress * 100) + "%"
                font.pixelSize: 10
            }
        }
    }

    XWToolTip {
        id: toolTip
        visible: root.hovered && root.fileName !== ""
        delay: 500
        borderWidth: 1
        textFormat: Text.PlainText
        x: area.mouseX + 20
        y: area.mouseY
        text: App.XWShownText.line(root.fileName)
    }
}
