import QtQuick
import QtQuick.Controls.Basic
import "../component"

// The adjuster rows of the camera window under their column titles.
Rectangle {
    id: root

    property var model: []

    radius: 8
    color: "transparent"
    border.width: 1
    border.color: XWStyle.frameColor

    Row {
        id: header
        x: 8
        y: 8
        width: parent.width - 16
        height: 24
        spacing: 8
        component Note: XWText {
            height: 24
            verticalAlignment: Text.AlignVCenter
            color: XWStyle.noteTextColor
            font.pixelSize: XWStyle.fontSmall
        }
        Note { width: 40; horizontalAlignment: Text.AlignHCenter; text: "#" }
        Note { width: 160; text: qsTr("トラッキング項目") }
        Note { width: 132; horizontalAlignment: Text.AlignHCenter; text: qsTr("最小値") }
        Note {
            width: Math.max(40, header.width - 40 - 160 - 132 - 132 - 72 - 5 * 8)
            horizontalAlignment: Text.AlignHCenter
            text: qsTr("トラッキング入力範囲")
        }
        Note { width: 132; horizontalAlignment: Text.AlignRight; text: qsTr("最大値") }
    }
    Rectangle {
        id: separator
        anchors.top: header.bottom
        anchors.topMargin: 4
        width: parent.width
        height: 1
        color: XWStyle.frameColor
    }
    ListView {
        id: list
        objectName: "adjusterList"
        anchors.top: separator.bottom
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.margins: 8
        clip: true
        model: root.model
        ScrollBar.vertical: XWScrollBar {}
        footer: Item { height: 36 }
        delegate: Item {
            required property var modelData
            width: list.width
            height: 58
            AdjusterRow {
                anchors.bottom: parent.bottom
                width: parent.width - 8
                adjuster: parent.modelData
            }
        }
    }
}
