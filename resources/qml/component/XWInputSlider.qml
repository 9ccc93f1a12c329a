import QtQuick
import QtQuick.Controls.Basic

// A slider in the theme, with optional tick marks along its track.
Slider {
    id: root

    property color valueColor: XWStyle.themeColor
    property int scales: 0
    property real scaleWidth: 2
    property color scaleColor: XWStyle.backgroundColor
    property real sliderHeight: 6
    property bool handleVisible: true
    property alias cursorShape: cursorArea.cursorShape
    readonly property real handleWidth: 10

    value: 0.5

    background: Rectangle {
        x: root.leftPadding
        y: root.topPadding + root.availableHeight / 2 - height / 2
        implicitWidth: 200
        implicitHeight: root.sliderHeight
        width: root.availableWidth
        height: root.sliderHeight
        radius: height > 1 ? height / 2 : 0
        color: XWStyle.sliderBaseColor

        Rectangle {
            width: root.visualPosition * parent.width
            height: parent.height
            radius: parent.radius
            color: root.valueColor
        }

        Repeater {
            model: root.scales
            Rectangle {
                required property int index
                width: root.scaleWidth
                height: parent.height
                x: (index + 1) / (root.scales + 1) * parent.width - width / 2
                color: root.scaleColor
            }
        }
    }

    handle: Image {
        x: root.leftPadding + root.visualPosition * (root.availableWidth - root.handleWidth)
        y: root.topPadding + root.availableHeight / 2 - height / 2
        width: root.handleWidth
        height: 24
        visible: root.handleVisible
        source: "qrc:/qml/images/slider_knob.svg"
        sourceSize: Qt.size(20, 48)
    }

    MouseArea {
        id: cursorArea
        anchors.fill: parent
        acceptedButtons: Qt.NoButton
        cursorShape: Qt.PointingHandCursor
    }
}
