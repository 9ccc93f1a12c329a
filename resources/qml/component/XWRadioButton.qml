import QtQuick
import QtQuick.Controls.Basic

// A tab-like choice: its text, underlined while chosen.
RadioButton {
    id: root

    property color checkedColor: XWStyle.medThemeColor
    property color textCheckedColor: XWStyle.mainTextColor
    property color textHoveredColor: XWStyle.mainTextColor
    property color textColor: XWStyle.noteTextColor
    property alias cursorShape: cursorArea.cursorShape

    font.pixelSize: XWStyle.fontMedium
    indicator: null
    width: contentItem.contentWidth > 0 ? Math.min(metrics.advanceWidth + leftPadding + rightPadding, contentItem.contentWidth + leftPadding + rightPadding)
                                        : metrics.advanceWidth + leftPadding + rightPadding

    TextMetrics {
        id: metrics
        font: root.font
        text: root.text
    }

    contentItem: Text {
        text: root.text
        font: root.font
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        color: !root.enabled ? "gray" : root.checked ? root.textCheckedColor
             : cursorArea.containsMouse ? root.textHoveredColor : root.textColor
    }

    Rectangle {
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(metrics.advanceWidth, root.width)
        height: 2
        color: root.checkedColor
        visible: root.checked
    }

    MouseArea {
        id: cursorArea
        anchors.fill: parent
        acceptedButtons: Qt.NoButton
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
    }
}
