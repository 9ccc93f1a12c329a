import QtQuick
import QtQuick.Controls.Basic

CheckBox {
    id: root

    property real boxRadius: 2
    property color boxColor: enabled ? XWStyle.checkboxColor : XWStyle.disabledButtonColor
    property color textColor: XWStyle.mainTextColor
    property alias cursorShape: cursorArea.cursorShape

    text: "CheckBox"
    checked: true
    height: 40
    font.pixelSize: XWStyle.fontMedium

    indicator: Rectangle {
        implicitWidth: 16
        implicitHeight: 16
        x: root.leftPadding
        y: parent.height / 2 - height / 2
        radius: root.boxRadius
        color: root.checkState === Qt.Checked ? XWStyle.themeColor : root.boxColor
        border.width: 1
        border.color: XWStyle.cardFrameColor

        // The tick: two bars turned by -45 degrees.
        Item {
            anchors.centerIn: parent
            width: 10
            height: 6
            rotation: -45
            visible: root.checkState === Qt.Checked
            Rectangle { x: 0; y: 0; width: 2; height: 6; color: XWStyle.mainTextColor }
            Rectangle { x: 0; y: 4; width: 10; height: 2; color: XWStyle.mainTextColor }
        }
        Rectangle {
            anchors.centerIn: parent
            width: 12
            height: 3
            color: XWStyle.themeColor
            visible: root.checkState === Qt.PartiallyChecked
        }
    }

    // Labels may name things from outside (a model's parameters): never rich text.
    contentItem: Text {
        leftPadding: root.indicator.width + root.spacing
        textFormat: Text.PlainText
        text: root.text
        font: root.font
        color: root.textColor
        opacity: root.enabled ? 1 : 0.3
        elide: Text.ElideRight
        verticalAlignment: Text.AlignVCenter
    }

    MouseArea {
        id: cursorArea
        anchors.fill: parent
        acceptedButtons: Qt.NoButton
        cursorShape: Qt.PointingHandCursor
    }
}
