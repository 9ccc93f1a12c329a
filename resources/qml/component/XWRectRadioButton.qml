import QtQuick
import QtQuick.Controls.Basic

// A card-like choice with a round indicator.
RadioButton {
    id: root

    property color checkedColor: XWStyle.medThemeColor
    property color hoveredColor: XWStyle.hoveredMenuColor
    property alias cursorShape: cursorArea.cursorShape

    leftPadding: 16
    font.pixelSize: XWStyle.fontMedium

    indicator: Rectangle {
        implicitWidth: 16
        implicitHeight: 16
        x: root.leftPadding
        y: parent.height / 2 - height / 2
        radius: 8
        color: root.checked ? root.checkedColor : XWStyle.cardColor
        border.width: 2
        border.color: root.checked ? root.checkedColor : XWStyle.cardFrameColor

        Rectangle {
            anchors.centerIn: parent
            width: 6
            height: 6
            radius: 3
            color: XWStyle.cardColor
            visible: root.checked
        }
    }

    contentItem: Text {
        leftPadding: root.indicator.width + root.spacing
        text: root.text
        font: root.font
        color: root.enabled ? XWStyle.mainTextColor : XWStyle.disabledButtonColor
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }

    background: Rectangle {
        radius: 8
        color: root.enabled && cursorArea.containsMouse ? root.hoveredColor : "transparent"
        border.width: root.checked ? 2 : 0
        border.color: root.checkedColor
    }

    MouseArea {
        id: cursorArea
        anchors.fill: parent
        acceptedButtons: Qt.NoButton
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
    }
}
