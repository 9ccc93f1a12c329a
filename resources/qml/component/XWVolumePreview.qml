import QtQuick

// A bar of cells lit from the base to the value, in either direction.
Item {
    id: root

    property real particleWidth: 4
    property real particleRadius: 2
    property real spaceWidth: 3
    property color backgroundColor: XWStyle.volumePreviewBackgroundColor
    property color activeColor: XWStyle.themeColor
    property real value: 0
    property real base: 0
    property real from: 0
    property real to: 1
    readonly property int particles: Math.max(1, Math.floor((width + spaceWidth) / (particleWidth + spaceWidth)))
    readonly property real partValue: to !== from ? particles * (value - from) / (to - from) : 0
    readonly property real partBase: to !== from ? particles * (base - from) / (to - from) : 0

    function lit(i) {
        return (partBase <= i && i < partValue) || (partValue <= i && i < partBase)
    }

    height: 20
    width: 200

    Row {
        spacing: root.spaceWidth
        Repeater {
            model: root.particles
            Rectangle {
                required property int index
                objectName: "cell" + index
                width: root.particleWidth
                height: root.height
                radius: root.particleRadius
                color: root.lit(index) ? root.activeColor : root.backgroundColor
            }
        }
    }
}
