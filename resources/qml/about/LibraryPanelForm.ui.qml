import QtQuick
import QtQuick.Controls.Basic
import "../component"

// A library's panel: its name and the expand arrow in the header, its licence in a scrolling
// column 300 high.
XWFoldablePanel {
    id: root

    property string displayName: "displayName"
    default property alias panelContents: column.data
    property alias flickable: flickable

    folded: true
    topPadding: 16
    bottomPadding: 16
    leftPadding: 24
    rightPadding: 14

    header: Item {
        width: root.width
        height: 44

        XWText {
            objectName: "displayName"
            anchors.left: parent.left
            anchors.leftMargin: 16
            anchors.right: expandCell.left
            anchors.rightMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            text: root.displayName
        }
        Item {
            id: expandCell
            width: 44
            height: 44
            anchors.right: parent.right

            Image {
                objectName: "expandIcon"
                anchors.centerIn: parent
                width: 24
                height: 24
                source: "../images/param_motion_expand.svg"
                sourceSize: Qt.size(48, 48)
                rotation: root.folded ? 0 : 180
            }
        }
    }

    contents: XWFlickable {
        id: flickable
        objectName: "licenseFlickable"
        width: root.width - root.leftPadding - root.rightPadding
        height: 300
        contentWidth: width
        contentHeight: column.height
        ScrollBar.vertical: XWScrollBar { active: flickable.scrollingY }

        Column {
            id: column
            width: flickable.width - 10
            spacing: 8
        }
    }
}
