import QtQuick
import QtQuick.Controls.Basic

Switch {
    id: root

    readonly property bool highlighted: enabled && cursorArea.containsMouse
    property alias cursorShape: cursorArea.cursorShape

    font.pixelSize: XWStyle.fontMedium

    indicator: Rectangle {
        implicitWidth: 48
        implicitHeight: 24
        x: root.leftPadding
        y: parent.height / 2 - height / 2
        radius: 12
        border.width: 2
        border.color: root.checked ? (root.highlighted ? XWStyle.lightThemeColor : XWStyle.themeColor)
                                   : (root.highlighted ? XWStyle.swicthHoveredColor : XWStyle.swicthColor)
        color: root.checked ? (root.highlighted ? XWStyle.lightThemeColor : XWStyle.themeColor) : "transparent"

        Rectangle {
            width: 16
            height: 16
            radius: 8
            y: 4
            x: root.checked ? parent.width - width - 4 : 4
            color: root.checked ? XWStyle.swicthCheckedColor
                                : (root.highlighted ? XWStyle.swicthHoveredColor : XWStyle.swicthColor)
        }
    }

    contentItem: Text {
        leftPadding: root.indicator.width + root.spacing
        text: root.text
        font: root.font
        color: XWStyle.mainTextColor
        opacity: root.enabled ? 1 : 0.3
        verticalAlignment: Text.AlignVCenter
    }

    MouseArea {
        id: cursorArea
        anchors.fill: parent
        acceptedButtons: Qt.NoButton
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
    }
}
