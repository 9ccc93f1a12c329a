import QtQuick
import QtQuick.Controls.Basic

// A choice shown as an icon and a label in a row.
RadioButton {
    id: root

    property color checkedColor: XWStyle.medThemeColor
    property real borderWidth: 1
    property color hoverColor: XWStyle.hoveredMenuColor
    property color borderColor: XWStyle.cardFrameColor
    property bool borderVisible: false
    property real margin: 10
    property alias imageSource: icon.source
    property real imageWidth: 16
    property real imageHeight: 21
    property color imageColor: XWStyle.menuIconColor
    property color disabledImageColor: XWStyle.disabledTextColor
    property bool colorChange: true
    property alias cursorShape: cursorArea.cursorShape

    padding: 0
    indicator: null
    font.pixelSize: XWStyle.fontMedium

    contentItem: Row {
        spacing: 6
        leftPadding: root.margin
        rightPadding: root.margin
        XWSVGImage {
            id: icon
            width: root.imageWidth
            height: root.imageHeight
            anchors.verticalCenter: parent.verticalCenter
            colorChange: root.colorChange
            color: root.enabled ? root.imageColor : root.disabledImageColor
            source: "qrc:/qml/images/icon/user.svg"
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: root.text
            font: root.font
            color: root.enabled ? XWStyle.mainTextColor : XWStyle.disabledTextColor
        }
    }

    background: Rectangle {
        radius: 4
        color: root.enabled && cursorArea.containsMouse ? root.hoverColor : "transparent"
        border.width: root.checked || root.borderVisible ? root.borderWidth : 0
        border.color: root.checked ? root.checkedColor : root.borderColor
    }

    MouseArea {
        id: cursorArea
        anchors.fill: parent
        acceptedButtons: Qt.NoButton
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
    }
}
