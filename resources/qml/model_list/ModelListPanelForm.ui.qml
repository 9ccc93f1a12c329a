import QtQuick
import QtQuick.Controls.Basic
import "../component"

// The grid of model cards, as many columns as fit beside the 34 px left margin.
Item {
    id: root

    property alias cards: repeater.model
    property alias cardDelegate: repeater.delegate
    readonly property alias repeater: repeater
    readonly property alias flickable: flickable

    Flickable {
        id: flickable
        anchors.fill: parent
        clip: true
        contentWidth: width
        contentHeight: column.height
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: XWScrollBar {}

        Column {
            id: column
            width: flickable.width
            Item { width: 1; height: 20 }
            Grid {
                x: 34
                spacing: 12
                columns: Math.max(1, Math.floor((flickable.width - 34) / (112 + 12)))
                Repeater {
                    id: repeater
                }
            }
            Item { width: 1; height: 20 }
        }
    }
}
