import QtQuick
import "../component"
import XWContext as App

// One model card: its thumbnail and its name, framed while hovered or selected. An official
// model not yet downloaded is veiled and offers its download; a downloaded official model with
// a newer version offers the update; a local model can be removed and marked a favourite.
Rectangle {
    id: root

    property url thumbnail: ""
    property string title: ""
    property bool official: false
    property bool highlighted: false
    property bool isFavorite: false
    property bool hasNewVersion: false
    property bool isNewest: false
    property bool busy: false
    property real progress: 0
    // The pointer anywhere on the card, over its buttons too: the buttons show while it is, so
    // their own hover must not decide it, or hiding one would change what hid it.
    readonly property bool hovered: cardHover.hovered
    readonly property alias mouseArea: mouseArea
    readonly property alias removeButton: removeButton
    readonly property alias starArea: starArea
    readonly property alias downloadButton: downloadButton
    readonly property alias updateButton: updateButton

    width: 112
    height: 178
    radius: 7
    color: XWStyle.cardColor
    border.width: 2
    border.color: hovered && highlighted ? XWStyle.hoveredSelectedColor
                : hovered ? XWStyle.hoveredColor
                : highlighted ? XWStyle.selectedColor : "transparent"

    HoverHandler {
        id: cardHover
    }
    MouseArea {
        id: mouseArea
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
    }
    XWImage {
        id: thumbnail
        objectName: "thumbnail"
        x: 10
        y: 10
        width: 92
        height: 120
        radius: 6
        fillMode: Image.PreserveAspectCrop
        source: root.thumbnail.toString() !== "" ? root.thumbnail : "qrc:/qml/images/noimage.png"
    }
    XWText {
        objectName: "nameText"
        anchors.top: thumbnail.bottom
        anchors.topMargin: 4
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 10
        anchors.rightMargin: 10
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        maximumLineCount: 2
        elide: Text.ElideRight
        // Names come from the models' own files.
        textFormat: Text.PlainText
        font.pixelSize: XWStyle.fontSmall
        text: App.XWShownText.line(root.title)
    }
    Rectangle {
        objectName: "veil"
        anchors.fill: parent
        radius: root.radius
        visible: root.official
        color: XWStyle.backgroundColor
        opacity: 0.3
    }
    XWButton {
        id: downloadButton
        objectName: "downloadButton"
        anchors.centerIn: parent
        width: 96
        height: 20
        radius: 10
        textMargin: 12
        font.pixelSize: XWStyle.fontSmall
        visible: root.official && root.hovered && !root.busy
        text: qsTr("ダウンロード")
        leftIconVisible: true
        leftIconUrl: "qrc:/qml/images/icon/download.svg"
        leftIconWidth: 10
        leftIconHeight: 10
        iconSpacing: 4
        mainColor: XWStyle.themeColor
        borderColor: XWStyle.themeColor
        textColor: XWStyle.mainTextColor
        hoveredMainColor: XWStyle.medThemeColor
        hoveredBorderColor: XWStyle.medThemeColor
        hoveredTextColor: XWStyle.mainTextColor
    }
    XWButton {
        id: updateButton
        objectName: "updateButton"
        anchors.centerIn: parent
        width: 80
        height: 20
        radius: 10
        textMargin: 12
        font.pixelSize: XWStyle.fontSmall
        visible: !root.official && root.hasNewVersion && root.hovered && !root.busy
        text: qsTr("更新する")
        mainColor: XWStyle.themeColor
        borderColor: XWStyle.themeColor
        textColor: XWStyle.mainTextColor
        hoveredMainColor: XWStyle.medThemeColor
        hoveredBorderColor: XWStyle.medThemeColor
        hoveredTextColor: XWStyle.mainTextColor
    }
    XWRemoveButton {
        id: removeButton
        objectName: "removeButton"
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 3
        visible: !root.official && root.hovered && !root.busy
    }
    Rectangle {
        objectName: "favoriteStar"
        x: 3
        y: 3
        width: 18
        height: 18
        radius: 9
        visible: !root.official && (root.isFavorite || root.hovered)
        color: XWStyle.backgroundColor
        XWSVGImage {
            anchors.centerIn: parent
            width: 12
            height: 12
            source: "qrc:/qml/images/icon/star.svg"
            color: root.isFavorite ? XWStyle.favoriteColor : XWStyle.unfavoriteColor
        }
        MouseArea {
            id: starArea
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
        visible: root.isNewest && !removeButton.visible
    }

    // This card's own download: the share received so far.
    Rectangle {
        objectName: "progressPill"
        anchors.centerIn: parent
        width: 96
        height: 20
        radius: 10
        visible: root.busy
        color: XWStyle.themeColor
        Row {
            anchors.centerIn: parent
            spacing: 4
            XWSVGImage {
                anchors.verticalCenter: parent.verticalCenter
                width: 10
                height: 10
                source: "qrc:/qml/images/icon/download.svg"
                color: XWStyle.mainTextColor
            }
            Rectangle {
                id: track
                property real shown: root.progress
                Behavior on shown { NumberAnimation { duration: 500; easing.type: Easing.OutCubic } }
                anchors.verticalCenter: parent.verticalCenter
                width: 40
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
