import QtQuick

// A linear gradient between two stops over a 1000 x 1000 square, turned by `angle` degrees: the
// gradient's square is enlarged so its corners never show. Drawn at opacity 0: it exists only as
// a texture for a blend.
Item {
    id: root

    property int angle: 0
    property real begin: 0
    property color beginColor: "#ffffffff"
    property real end: 1
    property color endColor: "#ff000000"

    width: 1000
    height: 1000
    opacity: 0
    clip: true
    layer.enabled: true
    readonly property real turn: ((angle + 180) % 90) / 180 * Math.PI
    Rectangle {
        anchors.centerIn: parent
        width: 1000 * (Math.sin(root.turn) + Math.cos(root.turn))
        height: width
        rotation: root.angle
        gradient: Gradient {
            GradientStop { position: root.end; color: root.endColor }
            GradientStop { position: root.begin; color: root.beginColor }
        }
    }
}
