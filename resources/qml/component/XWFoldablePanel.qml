import QtQuick

// A card whose header folds its contents away. The first state shows at once; later changes
// animate.
Rectangle {
    id: root

    property bool folded: false
    property int foldDuration: XWStyle.foldDuration
    property real topPadding: 0
    property real leftPadding: 0
    property real rightPadding: 0
    property real bottomPadding: 0
    property alias header: headerArea.data
    property alias headerZ: headerArea.z
    property alias contents: contentsItem.data
    property alias separator: separatorLine
    readonly property alias contentsAreaHeight: contentsArea.height
    property bool complete: false

    width: 300
    height: headerArea.height + contentsArea.height
    color: XWStyle.cardColor
    radius: 8
    border.width: 1
    border.color: XWStyle.cardFrameColor
    clip: true

    Item {
        id: headerArea
        width: parent.width
        height: childrenRect.height

        MouseArea {
            anchors.fill: parent
            z: -1
            cursorShape: Qt.PointingHandCursor
            onClicked: {
                root.forceActiveFocus()
                root.folded = !root.folded
            }
        }
    }

    Rectangle {
        id: separatorLine
        anchors.top: headerArea.bottom
        width: parent.width
        height: root.border.width
        color: root.border.color
        visible: contentsArea.height > 0
    }

    Item {
        id: contentsArea
        anchors.top: headerArea.bottom
        width: parent.width
        height: root.folded ? 0 : root.topPadding + contentsItem.childrenRect.height + root.bottomPadding
        clip: true

        Behavior on height {
            enabled: root.complete
            SmoothedAnimation { duration: root.foldDuration; velocity: -1 }
        }

        Item {
            id: contentsItem
            x: root.leftPadding
            y: root.topPadding
            width: parent.width - root.leftPadding - root.rightPadding
            height: childrenRect.height
        }
    }

    Component.onCompleted: complete = true
}
