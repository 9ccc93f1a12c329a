import QtQuick

// The title bar's face: rounded at its top corners; a drag on it moves the window.
Item {
    id: root

    property real radius: 0
    property color color: "black"

    signal pressed()

    clip: true

    Rectangle {
        width: parent.width
        height: parent.height + root.radius
        radius: root.radius
        color: root.color
    }

    DragHandler {
        target: null
        grabPermissions: PointerHandler.CanTakeOverFromAnything
        onActiveChanged: if (active) root.pressed()
    }
}
