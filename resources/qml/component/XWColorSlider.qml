import QtQuick
import QtQuick.Controls.Basic

// A slider over a colour gradient: the hues, or from one colour to another.
Slider {
    id: root

    property color leftColor: "black"
    property color rightColor: "white"
    property bool isHue: true
    property bool opacityEnabled: false

    background: Rectangle {
        x: root.leftPadding
        y: root.topPadding + root.availableHeight / 2 - height / 2
        implicitWidth: 330
        implicitHeight: 20
        width: root.availableWidth
        height: implicitHeight
        radius: 4
        color: "transparent"
        clip: true

        Image {
            anchors.fill: parent
            visible: root.opacityEnabled
            source: "qrc:/qml/images/checkerboard.svg"
            fillMode: Image.Tile
            sourceSize: Qt.size(32, 32)
        }
        Rectangle {
            anchors.fill: parent
            radius: 4
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: root.isHue ? Qt.hsva(0, 1, 1, 1) : root.leftColor }
                GradientStop { position: 1 / 6; color: root.isHue ? Qt.hsva(1 / 6, 1, 1, 1) : root.blend(1 / 6) }
                GradientStop { position: 2 / 6; color: root.isHue ? Qt.hsva(2 / 6, 1, 1, 1) : root.blend(2 / 6) }
                GradientStop { position: 3 / 6; color: root.isHue ? Qt.hsva(3 / 6, 1, 1, 1) : root.blend(3 / 6) }
                GradientStop { position: 4 / 6; color: root.isHue ? Qt.hsva(4 / 6, 1, 1, 1) : root.blend(4 / 6) }
                GradientStop { position: 5 / 6; color: root.isHue ? Qt.hsva(5 / 6, 1, 1, 1) : root.blend(5 / 6) }
                GradientStop { position: 1; color: root.isHue ? Qt.hsva(0, 1, 1, 1) : root.rightColor }
            }
        }
    }

    function blend(t) {
        return XWFunctions.colorBlend(leftColor, rightColor, t)
    }

    handle: Rectangle {
        x: root.leftPadding + root.visualPosition * (root.availableWidth - width)
        y: root.topPadding + root.availableHeight / 2 - height / 2
        width: 5
        height: 30
        radius: 2
        color: root.pressed ? XWStyle.lightThemeColor : XWStyle.sliderHandleColor
        border.color: XWStyle.sliderHandleBorderColor
    }
}
