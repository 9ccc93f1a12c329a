import QtQuick
import "../component"

// One question of the help: its title in the header, its answer as rich text below, folded at
// first.
XWFoldablePanel {
    id: root

    property string name: qsTr("パネル")
    property real contentMaxWidth: 600
    property alias text: answer.text
    readonly property real columnWidth: Math.min(width - 64, contentMaxWidth)
    property alias expandIcon: expandIcon

    folded: true
    radius: 0
    color: XWStyle.backgroundColor
    border.width: 0
    bottomPadding: 16

    header: Item {
        width: root.width
        height: title.height + 32

        XWText {
            id: title
            objectName: "panelTitle"
            anchors.verticalCenter: parent.verticalCenter
            x: (root.width - root.columnWidth) / 2
            width: Math.min(root.columnWidth, expandIcon.x - 32 - x)
            text: root.name
            font.pixelSize: XWStyle.fontBig
            font.bold: true
            wrapMode: Text.Wrap
            elide: Text.ElideNone
        }
        Image {
            id: expandIcon
            objectName: "expandIcon"
            width: 24
            height: 24
            anchors.right: parent.right
            anchors.rightMargin: 20
            anchors.verticalCenter: parent.verticalCenter
            source: "../images/param_motion_expand.svg"
            sourceSize: Qt.size(48, 48)
            rotation: root.folded ? 0 : 180
        }
    }

    contents: Item {
        width: root.width
        height: answer.height

        XWTextEdit {
            id: answer
            objectName: "answer"
            x: (root.width - root.columnWidth) / 2
            width: root.columnWidth
        }
    }
}
