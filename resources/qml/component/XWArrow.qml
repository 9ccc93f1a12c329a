import QtQuick
import QtQuick.Shapes

// A line down the right side and left along the bottom, ending in a head pointing left.
Item {
    id: root

    property color color: XWStyle.cardColor
    property real radius: 6

    width: 100
    height: 100
    layer.enabled: true
    layer.samples: XWStyle.layerSamples

    Shape {
        anchors.fill: parent
        ShapePath {
            strokeWidth: 2
            strokeColor: root.color
            fillColor: "transparent"
            startX: root.width - 1; startY: 0
            PathLine { x: root.width - 1; y: root.height - 6 - root.radius }
            PathArc { x: root.width - 1 - root.radius; y: root.height - 6; radiusX: root.radius; radiusY: root.radius }
            PathLine { x: 8; y: root.height - 6 }
        }
        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            startX: 0; startY: root.height - 6
            PathLine { x: 10; y: root.height - 12 }
            PathLine { x: 10; y: root.height }
            PathLine { x: 0; y: root.height - 6 }
        }
    }
}
