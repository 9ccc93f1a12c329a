import QtQuick
import QtQuick.Shapes
import "../component"

// The switch row of an effect card: a pill switch, the title, a dashed line filling the row and
// the fold chevrons. A click on the row flips the switch, a click
// on the chevrons folds or unfolds the card.
Item {
    id: root

    property bool checked: false
    property bool folded: false
    property string text
    property bool bold: false
    property int pixelSize: XWStyle.fontBig
    readonly property bool hovered: rowArea.containsMouse || chevronArea.containsMouse

    signal toggled()

    implicitHeight: 48
    height: implicitHeight

    MouseArea {
        id: rowArea
        objectName: "switchArea"
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: {
            root.forceActiveFocus()
            root.checked = !root.checked
            root.toggled()
        }
    }

    Rectangle {
        id: pill
        objectName: "pill"
        x: 16
        anchors.verticalCenter: parent.verticalCenter
        width: 24
        height: 15
        radius: height / 2
        color: root.checked ? XWStyle.swicthEffectColor : XWStyle.noteTextColor
        Rectangle {
            width: 11
            height: 11
            radius: 5.5
            anchors.verticalCenter: parent.verticalCenter
            x: root.checked ? parent.width - width - 2 : 2
            color: XWStyle.swicthCheckedColor
        }
    }

    Text {
        id: label
        objectName: "title"
        anchors.left: pill.right
        anchors.leftMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        width: Math.min(implicitWidth, chevron.x - x - 24)
        text: root.text
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font.pixelSize: root.pixelSize
        font.bold: root.bold
        color: XWStyle.mainTextColor
    }

    Shape {
        anchors.left: label.right
        anchors.leftMargin: 12
        anchors.right: chevron.left
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        height: 1
        ShapePath {
            strokeWidth: 1
            strokeColor: XWStyle.cardFrameColor
            strokeStyle: ShapePath.DashLine
            dashPattern: [3, 5]
            startX: 0; startY: 0.5
            PathLine { x: Math.max(0, parent ? parent.width : 0); y: 0.5 }
        }
    }

    Item {
        id: chevron
        objectName: "chevron"
        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        width: 32
        height: 32
        XWSVGImage {
            anchors.centerIn: parent
            width: 12
            height: 12
            source: "qrc:/qml/images/icon/arrow_down.svg"
            rotation: root.folded ? 0 : 180
            color: chevronArea.containsMouse ? XWStyle.mainTextColor : XWStyle.noteTextColor
        }
        XWSVGImage {
            anchors.centerIn: parent
            anchors.verticalCenterOffset: root.folded ? 5 : -5
            width: 12
            height: 12
            source: "qrc:/qml/images/icon/arrow_down.svg"
            rotation: root.folded ? 0 : 180
            color: chevronArea.containsMouse ? XWStyle.mainTextColor : XWStyle.noteTextColor
        }
        MouseArea {
            id: chevronArea
            objectName: "chevronArea"
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: root.folded = !root.folded
        }
    }
}
