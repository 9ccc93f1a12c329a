import QtQuick
import QtQuick.Controls.Basic

// An entry for a column: the column takes its width from the widest entry, and every entry's
// highlight then spans the column.
Control {
    id: root

    property color highlightColor: XWStyle.hoveredMenuColor
    readonly property alias containsMouse: area.containsMouse
    property alias highlight: highlightRect

    signal entered()
    signal exited()
    signal clicked()

    width: parent ? Math.max(implicitWidth, parent.width) : implicitWidth

    background: MouseArea {
        id: area
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onEntered: root.entered()
        onExited: root.exited()
        onClicked: root.clicked()

        Rectangle {
            id: highlightRect
            anchors.fill: parent
            radius: 4
            color: root.highlightColor
            visible: area.containsMouse && root.enabled
        }
    }
}
