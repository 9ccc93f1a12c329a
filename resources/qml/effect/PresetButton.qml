import QtQuick
import XWContext as App
import "../component"

// One preset of the presets page: its picture and name, a veil and a download button while it
// is not on this computer, an update button when a newer version is offered, the progress of
// its own download, the new badge and, for a removable local preset, a remove button.
Rectangle {
    id: root

    property string name
    property url picture
    property bool iconMode: false
    property url iconSource
    property bool local: true
    property bool newVersion: false
    property bool newest: false
    property bool removable: true
    property int itemIndex: -1
    property QtObject downloader: null
    // The pointer anywhere on the card, over its buttons too: the buttons show while it is, so
    // their own hover must not decide it, or hiding one would change what hid it.
    readonly property bool hovered: cardHover.hovered
    readonly property bool downloading: progressBinding.active
    readonly property alias progress: progressBinding.progress

    signal clicked()
    signal downloadClicked()
    signal updateClicked()
    signal removeClicked()
    signal downloadFinished(bool success)

    function markPending() { progressBinding.markPending() }

    width: 113
    height: 128
    radius: 8
    color: XWStyle.cardColor
    border.width: 2
    border.color: area.pressed ? XWStyle.selectedColor : root.hovered ? XWStyle.hoveredColor : "transparent"

    XWDownloadProgressBinding {
        id: progressBinding
        downloader: root.downloader
        itemIndex: root.itemIndex
        onFinished: (success) => root.downloadFinished(success)
    }

    HoverHandler {
        id: cardHover
    }
    MouseArea {
        id: area
        objectName: "cardArea"
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: root.clicked()
    }

    XWImage {
        id: image
        objectName: "picture"
        x: 10
        y: 10
        width: 93
        height: 70
        radius: 6
        visible: !root.iconMode
        // A catalogue entry without a picture names an empty one.
        source: String(root.picture).endsWith("base64,") ? "" : root.picture
        fillMode: Image.PreserveAspectCrop
        mipmap: true
        cache: false
        asynchronous: true
    }
    XWSVGImage {
        objectName: "icon"
        anchors.horizontalCenter: image.horizontalCenter
        anchors.verticalCenter: image.verticalCenter
        width: 64
        height: 64
        visible: root.iconMode
        source: root.iconSource
        mirror: true
    }

    Text {
        objectName: "name"
        anchors.top: image.bottom
        anchors.topMargin: 6
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 6
        anchors.rightMargin: 6
        // Effect names come from their files and the catalogue.
        text: App.XWShownText.line(root.name)
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        maximumLineCount: 2
        elide: Text.ElideRight
        font.pixelSize: XWStyle.fontSmall
        color: XWStyle.mainTextColor
    }

    Rectangle {
        objectName: "veil"
        anchors.fill: parent
        radius: parent.radius
        visible: !root.local
        color: XWStyle.backgroundColor
        opacity: 0.3
    }

    // The download or update button, or the progress of this card's download.
    Rectangle {
        id: downloadButton
        objectName: root.local ? "updateButton" : "downloadButton"
        anchors.centerIn: image
        width: Math.min(image.width, downloadRow.implicitWidth + 16)
        height: 26
        radius: 13
        visible: !root.downloading && root.hovered && (!root.local || root.newVersion)
        color: downloadArea.containsMouse ? XWStyle.medThemeColor : XWStyle.themeColor
        Row {
            id: downloadRow
            anchors.centerIn: parent
            spacing: 4
            XWSVGImage {
                anchors.verticalCenter: parent.verticalCenter
                width: 12
                height: 12
                source: "qrc:/qml/images/icon/download.svg"
                color: XWStyle.mainTextColor
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, image.width - 36)
                elide: Text.ElideRight
                text: root.local ? qsTr("更新する") : qsTr("ダウンロード")
                font.pixelSize: XWStyle.fontSmall
                color: XWStyle.mainTextColor
            }
        }
        MouseArea {
            id: downloadArea
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: root.local ? root.updateClicked() : root.downloadClicked()
        }
    }
    Rectangle {
        objectName: "progressBar"
        anchors.centerIn: image
        width: image.width - 8
        height: 22
        radius: 3
        visible: root.downloading
        color: XWStyle.themeColor
        XWSVGImage {
            id: barIcon
            x: 4
            anchors.verticalCenter: parent.verticalCenter
            width: 12
            height: 12
            source: "qrc:/qml/images/icon/download.svg"
            color: XWStyle.mainTextColor
        }
        Rectangle {
            id: bar
            property real shown: root.progress
            Behavior on shown { NumberAnimation { duration: 500 } }
            anchors.left: barIcon.right
            anchors.leftMargin: 4
            anchors.right: percent.left
            anchors.rightMargin: 2
            anchors.verticalCenter: parent.verticalCenter
            height: 4
            radius: 2
            color: XWStyle.lightThemeColor
            Rectangle {
                width: parent.width * XWFunctions.clamp(0, bar.shown, 1)
                height: parent.height
                radius: 2
                color: XWStyle.sliderHandleColor
            }
        }
        Text {
            id: percent
            objectName: "percent"
            anchors.right: parent.right
            anchors.rightMargin: 4
            anchors.verticalCenter: parent.verticalCenter
            text: Math.round(root.progress * 100) + "%"
            font.pixelSize: 10
            color: XWStyle.mainTextColor
        }
    }

    XWNewBadge {
        objectName: "newBadge"
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.topMargin: 4
        anchors.rightMargin: 4
        visible: root.newest
    }

    Rectangle {
        objectName: "removeButton"
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.topMargin: 4
        anchors.rightMargin: 4
        width: 22
        height: 22
        radius: 11
        visible: root.local && root.removable && root.hovered
        color: removeArea.containsMouse ? XWStyle.hoveredRemoveButtonColor : XWStyle.cardFrameColor
        XWSVGImage {
            anchors.centerIn: parent
            width: 10
            height: 11
            source: "qrc:/qml/images/trash-alt-solid.svg"
            color: XWStyle.mainTextColor
        }
        MouseArea {
            id: removeArea
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: root.removeClicked()
        }
    }
}
