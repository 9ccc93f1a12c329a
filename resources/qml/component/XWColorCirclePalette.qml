import QtQuick
import QtQuick.Shapes

// A hue ring around a saturation and value square, with an alpha row below. The selected colour
// changes only through what the user does here; a colour set from outside moves the controls.
Item {
    id: root

    property color color: Qt.rgba(0, 0, 0, 0)
    readonly property color selectedColor: Qt.hsva(h, s, v, a)
    readonly property real h: {
        const dx = hueTarget.x + hueTarget.width / 2 - ringArea.cx
        const dy = hueTarget.y + hueTarget.height / 2 - ringArea.cy
        const theta = Math.atan2(dy, dx)
        return (((theta / Math.PI + 1) / 2 + 11 / 12) % 1 + 1) % 1
    }
    readonly property real s: squareCursor.cx / square.width
    readonly property real v: 1 - squareCursor.cy / square.height
    readonly property real a: alphaSlider.value
    readonly property bool editing: hueArea.dragging || squareArea.pressed || alphaSlider.pressed || applyingHex
    readonly property bool sliderPressed: hueArea.dragging
    property bool opacityEnabled: true
    readonly property real outerRadius: Math.min(width, ringArea.height) / 2
    readonly property real innerRadius: outerRadius - 20
    readonly property real rectSize: innerRadius * 2 / 1.5
    property real pointSize: 15
    property alias sliderHandle: hueHandle
    property bool applyingHex: false
    readonly property real maskRadius: Math.min(outerRadius, innerRadius)
    readonly property real handleRadius: (outerRadius + maskRadius) / 2

    width: 300
    height: 290

    // Moves the ring's target, the square's cursor and the alpha slider to a colour.
    function showColor(c) {
        const hue = Math.max(0, c.hsvHue)
        const angle = (1 / 12 + hue) * 2 * Math.PI
        hueTarget.x = ringArea.cx - handleRadius * Math.cos(angle) - hueTarget.width / 2
        hueTarget.y = ringArea.cy - handleRadius * Math.sin(angle) - hueTarget.height / 2
        squareCursor.cx = c.hsvSaturation * square.width
        squareCursor.cy = (1 - c.hsvValue) * square.height
        alphaSlider.value = c.a
    }

    onColorChanged: if (!Qt.colorEqual(color, selectedColor)) showColor(color)
    Component.onCompleted: showColor(color)
    onWidthChanged: showColor(selectedColor)

    Item {
        id: ringArea
        width: parent.width
        height: 255
        readonly property real cx: width / 2
        readonly property real cy: height / 2

        Shape {
            anchors.centerIn: parent
            width: 2 * root.outerRadius
            height: width
            layer.enabled: true
            layer.samples: XWStyle.layerSamples
            ShapePath {
                strokeColor: "transparent"
                fillGradient: ConicalGradient {
                    centerX: root.outerRadius
                    centerY: root.outerRadius
                    angle: 150
                    GradientStop { position: 0 / 6; color: Qt.hsva(6 / 6 % 1, 1, 1, 1) }
                    GradientStop { position: 1 / 6; color: Qt.hsva(5 / 6, 1, 1, 1) }
                    GradientStop { position: 2 / 6; color: Qt.hsva(4 / 6, 1, 1, 1) }
                    GradientStop { position: 3 / 6; color: Qt.hsva(3 / 6, 1, 1, 1) }
                    GradientStop { position: 4 / 6; color: Qt.hsva(2 / 6, 1, 1, 1) }
                    GradientStop { position: 5 / 6; color: Qt.hsva(1 / 6, 1, 1, 1) }
                    GradientStop { position: 6 / 6; color: Qt.hsva(0, 1, 1, 1) }
                }
                PathAngleArc {
                    centerX: root.outerRadius; centerY: root.outerRadius
                    radiusX: root.outerRadius; radiusY: root.outerRadius
                    startAngle: 0; sweepAngle: 360
                }
            }
        }
        Rectangle {
            anchors.centerIn: parent
            width: 2 * root.maskRadius
            height: width
            radius: width / 2
            color: XWStyle.backgroundColor
        }

        // The invisible target whose angle around the centre is the hue.
        Item {
            id: hueTarget
            objectName: "hueTarget"
            width: 50
            height: 50
        }

        Rectangle {
            id: hueHandle
            readonly property real theta: Math.atan2(hueTarget.y + 25 - ringArea.cy, hueTarget.x + 25 - ringArea.cx)
            width: 5
            height: root.outerRadius - root.maskRadius + 10
            radius: 4
            color: hueArea.dragging ? XWStyle.lightThemeColor : XWStyle.sliderHandleColor
            border.width: 1
            border.color: XWStyle.sliderHandleBorderColor
            x: ringArea.cx + root.handleRadius * Math.cos(theta) - width / 2
            y: ringArea.cy + root.handleRadius * Math.sin(theta) - height / 2
            rotation: theta * 180 / Math.PI + 90
        }

        MouseArea {
            id: hueArea
            property bool dragging: false
            anchors.fill: parent
            hoverEnabled: true
            function inRing(x, y) {
                const d2 = (x - ringArea.cx) * (x - ringArea.cx) + (y - ringArea.cy) * (y - ringArea.cy)
                return root.innerRadius * root.innerRadius < d2 && d2 < (root.outerRadius + 10) * (root.outerRadius + 10)
            }
            cursorShape: inRing(mouseX, mouseY) ? Qt.PointingHandCursor : Qt.ArrowCursor
            onPressed: (mouse) => {
                if (!inRing(mouse.x, mouse.y)) {
                    mouse.accepted = false
                    return
                }
                dragging = true
                moveTarget(mouse)
            }
            onPositionChanged: (mouse) => { if (dragging) moveTarget(mouse) }
            onReleased: dragging = false
            onCanceled: dragging = false
            function moveTarget(mouse) {
                hueTarget.x = mouse.x - hueTarget.width / 2
                hueTarget.y = mouse.y - hueTarget.height / 2
            }
        }

        Item {
            id: square
            objectName: "square"
            width: Math.min(2 * root.maskRadius / 1.5, root.rectSize)
            height: width
            anchors.centerIn: parent

            Rectangle {
                anchors.fill: parent
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0; color: Qt.hsva(root.h, 0, 1, 1) }
                    GradientStop { position: 1; color: Qt.hsva(root.h, 1, 1, 1) }
                }
            }
            Rectangle {
                anchors.fill: parent
                gradient: Gradient {
                    GradientStop { position: 0; color: "transparent" }
                    GradientStop { position: 1; color: "black" }
                }
            }
            Rectangle {
                id: squareCursor
                property real cx: 0
                property real cy: 0
                x: cx - width / 2
                y: cy - height / 2
                width: root.pointSize
                height: width
                radius: width / 2
                color: "transparent"
                border.width: 2
                border.color: squareArea.pressed ? XWStyle.lightThemeColor : XWStyle.sliderHandleColor
            }
            MouseArea {
                id: squareArea
                anchors.fill: parent
                preventStealing: true
                function place(mouse) {
                    squareCursor.cx = XWFunctions.clamp(0, mouse.x, square.width)
                    squareCursor.cy = XWFunctions.clamp(0, mouse.y, square.height)
                }
                onPressed: (mouse) => place(mouse)
                onPositionChanged: (mouse) => { if (pressed) place(mouse) }
            }
        }

        Rectangle {
            objectName: "swatch"
            anchors.left: parent.left
            anchors.bottom: parent.bottom
            width: 74
            height: 28
            radius: 8
            clip: true
            color: "transparent"
            Image { anchors.fill: parent; source: "qrc:/qml/images/checkerboard.svg"; fillMode: Image.Tile; sourceSize: Qt.size(32, 32) }
            Rectangle { anchors.fill: parent; radius: 8; color: root.selectedColor }
        }
        Row {
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            spacing: 8
            XWText { anchors.verticalCenter: parent.verticalCenter; text: "HEX:" }
            XWHexColorField {
                id: hexField
                objectName: "hexField"
                shownColor: root.selectedColor
                // Applied with the alpha of the colour given from outside.
                onHexEntered: (entered) => {
                    root.applyingHex = true
                    root.showColor(Qt.rgba(entered.r, entered.g, entered.b, root.color.a))
                    root.applyingHex = false
                }
            }
        }
    }

    XWColorSliderRow {
        id: alphaRow
        anchors.top: ringArea.bottom
        width: parent.width
        visible: root.opacityEnabled
        label: "A"
        opacityEnabled: true
        leftColor: Qt.rgba(0, 0, 0, 0)
        rightColor: Qt.hsva(root.h, root.s, root.v, 1)
        slider.value: 1
    }
    property alias alphaSlider: alphaRow.slider
}
