import QtQuick
import "../component"
import XWContext as App

// One item card: its thumbnail and its name, framed while hovered or selected. An official item
// not yet downloaded is veiled and offers its download; a local one its removal, its favourite
// star and, with a newer version, the update.
Rectangle {
    id: root

    property string name: ""
    property string icon: ""
    property bool local: true
    property bool favorite: false
    property bool newVersion: false
    property bool newest: false
    property bool itemSelected: false
    property bool busy: false
    property real progress: 0
    // The pointer anywhere on the card, over its buttons too: the buttons show while it is, so
    // their own hover must not decide it, or hiding one would change what hid it.
    readonly property bool hovered: cardHover.hovered
    readonly property alias area: area
    readonly property alias removeButton: removeButton
    readonly property alias starArea: starArea
    readonly property alias updateArea: updateArea
    readonly property alias downloadArea: downloadArea

    width: 113
    height: 153
    radius: 8
    color: XWStyle.cardColor
    border.width: 2
    border.color: hovered ? (itemSelected ? XWStyle.themeColor : XWStyle.hoveredColor)
                          : (itemSelected ? XWStyle.medThemeColor : "transparent")

    HoverHandler {
        id: cardHover
    }
    MouseArea {
        id: area
        objectName: "cardArea"
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
    }

    Column {
        anchors.fill: parent
        anchors.margins: 10
        spacing: 4
        XWImage {
            objectName: "thumbnail"
            width: 93
            height: 93
            radius: 6
            fillMode: Image.PreserveAspectCrop
            asynchronous: true
            // A catalogue entry without a picture names an empty one.
            source: root.icon !== "" && !root.icon.endsWith("base64,") ? root.icon : "qrc:/qml/images/noimage.png"
        }
        XWText {
            objectName: "nameText"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            // Names come from the items' own files and the catalogue.
            textFormat: Text.PlainText
            font.pixelSize: XWStyle.fontSmall
            text: App.XWShownText.line(root.name)
        }
    }

    Rectangle {
        objectName: "veil"
        anchors.fill: parent
        radius: root.radius
        visible: !root.local
        color: XWStyle.backgroundColor
        opacity: 0.3
    }
    Rectangle {
        id: downloadButton
        objectName: "downloadButton"
        anchors.centerIn: parent
        width: downloadText.implicitWidth + 16
        height: 24
        radius: 12
        visible: !root.local && root.hovered && !root.busy
        color: downloadArea.containsMouse ? XWStyle.medThemeColor : XWStyle.themeColor
        XWText {
            id: downloadText
            anchors.centerIn: parent
            text: qsTr("ダウンロード")
            font.pixelSize: XWStyle.fontSmall
        }
    }
    // The button's area stays while the button hides, so that hiding it changes nothing of the
    // hover the button's own visibility follows.
    MouseArea {
        id: downloadArea
        objectName: "downloadArea"
        anchors.fill: downloadButton
        visible: !root.local
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
    }
    XWRemoveButton {
        id: removeButton
        objectName: "removeButton"
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 4
        visible: root.local && root.hovered && !root.busy
    }
    Rectangle {
        objectName: "favoriteStar"
        x: 3
        y: 3
        width: 18
        height: 18
        radius: 9
        visible: root.local && (root.favorite || root.hovered)
        color: XWStyle.backgroundColor
        XWText {
            anchors.centerIn: parent
            text: "★"
            font.pixelSize: 12
            color: root.favorite ? XWStyle.favoriteColor : XWStyle.unfavoriteColor
        }
        MouseArea {
            id: starArea
            objectName: "starArea"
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

    // This card's own download: the share received so far.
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
                Behavior on shown { NumberAnimation { duration: 500; easing.type: Easing.OutCubic } }
                anchors.verticalCenter: parent.verticalCenter
                width: 44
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
}
