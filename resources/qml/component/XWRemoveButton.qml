import QtQuick

// The red cross in a corner of a tile that removes it.
Rectangle {
    id: root

    readonly property bool hovered: area.containsMouse

    signal clicked(var mouse)

    width: 18
    height: 18
    radius: 9
    color: hovered ? XWStyle.hoveredRemoveButtonColor : XWStyle.removeButtonColor
    border.width: 2
    border.color: XWStyle.cardColor

    Repeater {
        model: [45, -45]
        Rectangle {
            anchors.centerIn: parent
            width: 10
            height: 2
            rotation: modelData
            color: XWStyle.crossColor
        }
    }

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        // The press is the button's: an enclosing flickable does not start a drag with it.
        preventStealing: true
        onClicked: (mouse) => root.clicked(mouse)
    }
}
