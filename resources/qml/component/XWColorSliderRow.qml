import QtQuick

// One channel of the slider palette: its letter, its gradient and its share in per cent.
Row {
    id: root

    property string label
    property alias slider: slider
    property alias leftColor: slider.leftColor
    property alias rightColor: slider.rightColor
    property alias isHue: slider.isHue
    property alias opacityEnabled: slider.opacityEnabled

    signal moved()

    height: 30
    spacing: 8

    XWText {
        width: 16
        anchors.verticalCenter: parent.verticalCenter
        text: root.label
    }
    XWColorSlider {
        id: slider
        width: root.width - 16 - 53 - 2 * root.spacing
        anchors.verticalCenter: parent.verticalCenter
        isHue: false
        onMoved: root.moved()
    }
    XWTextField {
        width: 53
        height: 28
        anchors.verticalCenter: parent.verticalCenter
        readOnly: true
        horizontalAlignment: TextInput.AlignRight
        text: Math.round(slider.value * 100) + "%"
    }
}
