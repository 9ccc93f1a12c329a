import QtQuick
import "../component"

// One model card: its thumbnail and its name, framed while hovered or selected. An official
// model not yet downloaded is veiled.
Rectangle {
    id: root

    property url thumbnail: ""
    property string title: ""
    property bool official: false
    property bool highlighted: false
    readonly property bool hovered: mouseArea.containsMouse
    readonly property alias mouseArea: mouseArea

    width: 112
    height: 178
    radius: 7
    color: XWStyle.cardColor
    border.width: 2
    border.color: hovered && highlighted ? XWStyle.hoveredSelectedColor
                : hovered ? XWStyle.hoveredColor
                : highlighted ? XWStyle.selectedColor : "transparent"

    XWImage {
        id: thumbnail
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
        text: root.title
    }
    Rectangle {
        anchors.fill: parent
        radius: root.radius
        visible: root.official
        color: XWStyle.backgroundColor
        opacity: 0.3
    }
    MouseArea {
        id: mouseArea
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
    }
}
