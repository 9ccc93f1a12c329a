import QtQuick

// The threshold of a sound input over a meter of its volume: cells below the threshold light
// in one colour, cells above it in another.
XWInputSlider {
    id: root

    property real volume: 0
    property real volumeFrom: 0
    property real volumeTo: 0
    property real particleWidth: 4
    property real particleRadius: 1
    property real spaceWidth: 1
    readonly property int particles: Math.max(1, Math.floor((width + spaceWidth) / (particleWidth + spaceWidth)))
    readonly property real partThreshold: particles * position
    readonly property real partVolume: volumeTo !== volumeFrom ? particles * (volume - volumeFrom) / (volumeTo - volumeFrom) : 0

    function cellColor(i) {
        const lit = i < partVolume
        if (i < partThreshold)
            return lit ? XWStyle.thresholdInColor : XWStyle.thresholdInDimColor
        return lit ? XWStyle.thresholdOverColor : XWStyle.thresholdOverDimColor
    }

    background: Item {
        x: root.leftPadding
        y: root.topPadding + root.availableHeight / 2 - height / 2
        implicitWidth: 200
        implicitHeight: 15
        width: root.availableWidth
        height: 15

        Rectangle {
            width: parent.width
            height: parent.height * 0.4
            color: XWStyle.sliderBaseColor
            Rectangle {
                width: root.visualPosition * parent.width
                height: parent.height
                color: XWStyle.themeColor
            }
        }
        Row {
            y: parent.height * 0.6
            spacing: root.spaceWidth
            Repeater {
                model: root.particles
                Rectangle {
                    required property int index
                    objectName: "cell" + index
                    width: root.particleWidth
                    height: 15 * 0.4
                    radius: root.particleRadius
                    color: root.cellColor(index)
                }
            }
        }
    }

    // On the track, not across the meter.
    handle.y: topPadding + availableHeight / 2 - handle.height / 2 - 15 * 0.4
}
