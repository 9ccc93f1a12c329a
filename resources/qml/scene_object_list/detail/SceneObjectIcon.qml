import QtQuick
import "../../component"

// The picture of a row's object in a rounded tile, with a ring while highlighted.
Item {
    id: root

    property url source
    property bool small: false
    property bool highlight: false
    property color highlightColor: XWStyle.selectedColor
    readonly property alias mouseArea: area

    width: small ? 42 : 56
    height: width

    Rectangle {
        id: tile
        anchors.fill: parent
        radius: root.small ? 4 : 8
        color: XWStyle.cardColor
        border.width: 1
        border.color: XWStyle.cardFrameColor
        clip: true

        Image {
            anchors.fill: parent
            anchors.margins: 1
            source: root.source.toString() !== "" ? root.source : "qrc:/qml/images/noimage.png"
            fillMode: Image.PreserveAspectCrop
            mipmap: true
            asynchronous: true
        }
    }
    Rectangle {
        anchors.fill: parent
        anchors.margins: -2
        radius: tile.radius + 2
        color: "transparent"
        border.width: 2
        border.color: root.highlightColor
        visible: root.highlight
    }
    MouseArea {
        id: area
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        propagateComposedEvents: true
    }
}
