import QtQuick
import "../component"

// A titled card whose header folds its contents away.
XWFoldablePanel {
    id: root

    property string title
    default property alias panelContent: body.data

    width: parent ? parent.width : 300
    topPadding: 12
    bottomPadding: 12
    leftPadding: 16
    rightPadding: 16

    header: MouseArea {
        width: root.width
        height: 40
        cursorShape: Qt.PointingHandCursor
        onClicked: root.folded = !root.folded
        XWText {
            x: 16
            anchors.verticalCenter: parent.verticalCenter
            text: root.title
            font.bold: true
        }
        XWText {
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            text: root.folded ? "+" : "−"
        }
    }
    contents: Column {
        id: body
        x: root.leftPadding
        width: root.width - root.leftPadding - root.rightPadding
        topPadding: root.topPadding
        bottomPadding: root.bottomPadding
        spacing: 8
    }
}
