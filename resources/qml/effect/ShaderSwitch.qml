import QtQuick
import "../component"

// The header of a layer card: a small switch for the model layer's own switch, the effect's
// name, the remove and reset buttons and the open/close arrow. A click anywhere else on the
// header flips the switch; pressed and moved, the header drags its card.
Item {
    id: root

    property bool checked: true
    property bool opened: true
    property string text: qsTr("エフェクト")
    property bool beta: false
    readonly property bool hovered: area.containsMouse || removeArea.containsMouse || resetArea.containsMouse
                                    || arrowArea.containsMouse
    // What a drag on the header moves (the card), along the vertical axis.
    property Item dragTarget: null
    readonly property alias dragArea: area

    signal toggled()
    signal removeClicked()
    signal resetClicked()
    signal openClicked()

    implicitHeight: 40
    height: implicitHeight

    MouseArea {
        id: area
        objectName: "headerArea"
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        drag.target: root.dragTarget
        drag.axis: Drag.YAxis
        onClicked: root.toggled()
    }

    Rectangle {
        id: pill
        x: 12
        anchors.verticalCenter: parent.verticalCenter
        width: 20
        height: 12
        radius: height / 2
        color: root.checked ? XWStyle.swicthEffectColor : XWStyle.noteTextColor
        Rectangle {
            width: 8
            height: 8
            radius: 4
            anchors.verticalCenter: parent.verticalCenter
            x: root.checked ? parent.width - width - 2 : 2
            color: XWStyle.swicthCheckedColor
        }
    }

    Text {
        objectName: "title"
        anchors.left: pill.right
        anchors.leftMargin: 8
        anchors.right: buttons.left
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        text: root.text + (root.beta ? " (β)" : "")
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font.pixelSize: XWStyle.fontMedium
        color: XWStyle.mainTextColor
    }

    Row {
        id: buttons
        anchors.right: parent.right
        anchors.rightMargin: 6
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2

        Item {
            objectName: "removeButton"
            width: 28
            height: 28
            XWSVGImage {
                anchors.centerIn: parent
                width: 13
                height: 14
                source: "qrc:/qml/images/trash-alt-solid.svg"
                color: removeArea.containsMouse ? XWStyle.hoveredRemoveButtonColor : XWStyle.noteTextColor
            }
            MouseArea {
                id: removeArea
                anchors.fill: parent
                hoverEnabled: true
                cursorShape: Qt.PointingHandCursor
                onClicked: root.removeClicked()
            }
        }
        Item {
            objectName: "resetButton"
            width: 28
            height: 28
            XWSVGImage {
                anchors.centerIn: parent
                width: 14
                height: 14
                source: "qrc:/qml/images/icon/rewind.svg"
                color: resetArea.containsMouse ? XWStyle.mainTextColor : XWStyle.noteTextColor
            }
            MouseArea {
                id: resetArea
                anchors.fill: parent
                hoverEnabled: true
                cursorShape: Qt.PointingHandCursor
                onClicked: root.resetClicked()
            }
        }
        Item {
            objectName: "openButton"
            width: 28
            height: 28
            XWSVGImage {
                anchors.centerIn: parent
                width: 12
                height: 12
                source: "qrc:/qml/images/icon/arrow_down.svg"
                rotation: root.opened ? 180 : 0
                color: arrowArea.containsMouse ? XWStyle.mainTextColor : XWStyle.noteTextColor
            }
            MouseArea {
                id: arrowArea
                anchors.fill: parent
                hoverEnabled: true
                cursorShape: Qt.PointingHandCursor
                onClicked: root.openClicked()
            }
        }
    }
}
