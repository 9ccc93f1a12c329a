import QtQuick
import QtQuick.Controls.Basic

// Shows a value against its limits: the track reaches a tenth of the range beyond min and max,
// and a value beyond the track still reads in full above the shrinking handle.
Slider {
    id: root

    property real base: 0
    property real max: 30
    property real min: -10
    readonly property real range: max - min
    property real _value: 0
    readonly property real handleDiameter: {
        if (_value < min)
            return Math.max(0, (_value - from) / (min - from) * 10)
        if (_value > max)
            return Math.max(0, (_value - to) / (max - to) * 10)
        return 10
    }

    enabled: false
    from: min - 0.1 * range
    to: max + 0.1 * range
    value: XWFunctions.clamp(from, _value, to)
    leftInset: leftPadding
    rightInset: rightPadding
    topInset: topPadding
    bottomInset: bottomPadding

    function xOf(v) {
        return (v - from) / (to - from) * width
    }

    background: Item {
        implicitWidth: 200
        implicitHeight: 20

        component Dots: Row {
            property real span
            spacing: 3
            Repeater {
                model: Math.max(0, Math.floor((parent ? parent.span : 0) / 5))
                Rectangle { width: 2; height: 2; color: XWStyle.sliderBaseColor }
            }
        }

        Dots { span: parent.width / 12; x: 0; anchors.verticalCenter: parent.verticalCenter }
        Dots { span: parent.width / 12; x: parent.width * 11 / 12; anchors.verticalCenter: parent.verticalCenter }
        Rectangle {
            x: parent.width / 12
            width: parent.width * 10 / 12
            height: 2
            anchors.verticalCenter: parent.verticalCenter
            color: XWStyle.sliderBaseColor
        }
        Column {
            visible: root.min < root.base && root.base < root.max
            x: root.xOf(root.base) - 1
            anchors.verticalCenter: parent.verticalCenter
            spacing: 3
            Repeater { model: 4; Rectangle { width: 2; height: 2; color: XWStyle.sliderBaseColor } }
        }
        Repeater {
            model: [root.min, root.max]
            Item {
                required property int index
                required property real modelData
                x: root.xOf(modelData) - 1
                width: 2
                height: 22
                anchors.verticalCenter: parent.verticalCenter
                Rectangle { width: 2; height: 22; color: XWStyle.sliderBaseColor }
                Rectangle { x: index === 0 ? 0 : -2; width: 4; height: 2; color: XWStyle.sliderBaseColor }
                Rectangle { x: index === 0 ? 0 : -2; y: 20; width: 4; height: 2; color: XWStyle.sliderBaseColor }
            }
        }
    }

    handle: Rectangle {
        readonly property real centreX: root.xOf(root.value)
        x: centreX - width / 2
        y: root.height / 2 - height / 2
        width: root.handleDiameter
        height: width
        radius: width / 2
        color: XWStyle.sliderHandleBorderColor

        Rectangle {
            anchors.centerIn: parent
            width: parent.width * 0.6
            height: width
            radius: width / 2
            color: XWStyle.sliderOutputColor
        }

        Text {
            objectName: "valueText"
            text: root._value.toFixed(1)
            font.pixelSize: 10
            color: XWStyle.sliderOutputColor
            x: parent.width / 2 - width / 2
            y: parent.height / 2 - 2 * height
        }
    }
}
