import QtQuick

// A pop-up menu: a column of entries framed by the radius. It closes with its window.
XWPopup {
    id: root

    default property alias entries: column.data
    readonly property alias column: column
    property real contentMargins: radius

    radius: 8
    implicitWidth: column.implicitWidth + 2 * radius
    implicitHeight: column.implicitHeight + 2 * radius

    contentItem: Item {
        Column {
            id: column
            x: root.contentMargins
            y: root.contentMargins
        }
    }

    Connections {
        target: root.parent ? root.parent.Window.window : null
        ignoreUnknownSignals: true
        function onClosing() { root.close() }
    }
}
