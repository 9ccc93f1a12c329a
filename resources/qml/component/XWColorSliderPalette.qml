import QtQuick

// A colour chosen with sliders, in hue, saturation and value or in red, green and blue, with a
// hexadecimal entry.
Rectangle {
    id: root

    property color selectedColor: "black"
    property bool opacityEnabled: true
    property alias viewRect: swatch
    property alias viewRectMouseArea: swatchArea
    property alias hsvButton: hsvButton
    property alias rgbButton: rgbButton
    property alias hexTextField: hexField
    property alias hSlider: hRow.slider
    property alias sSlider: sRow.slider
    property alias vSlider: vRow.slider
    property alias hsvASlider: hsvARow.slider
    property alias rSlider: rRow.slider
    property alias gSlider: gRow.slider
    property alias bSlider: bRow.slider
    property alias rgbASlider: rgbARow.slider

    width: 417
    height: 296
    color: "transparent"
    state: "hsv"
    states: [State { name: "hsv" }, State { name: "rgb" }]

    // The sliders follow the colour, and moving one sets its component.
    property bool updating: false
    function showColor() {
        updating = true
        const c = root.selectedColor
        hRow.slider.value = Math.max(0, c.hsvHue)
        sRow.slider.value = c.hsvSaturation
        vRow.slider.value = c.hsvValue
        hsvARow.slider.value = c.a
        rRow.slider.value = c.r
        gRow.slider.value = c.g
        bRow.slider.value = c.b
        rgbARow.slider.value = c.a
        updating = false
    }
    onSelectedColorChanged: showColor()
    Component.onCompleted: showColor()

    function fromHsv() {
        if (!updating)
            selectedColor = Qt.hsva(hRow.slider.value, sRow.slider.value, vRow.slider.value, opacityEnabled ? hsvARow.slider.value : 1)
    }
    function fromRgb() {
        if (!updating)
            selectedColor = Qt.rgba(rRow.slider.value, gRow.slider.value, bRow.slider.value, opacityEnabled ? rgbARow.slider.value : 1)
    }

    Column {
        anchors.fill: parent
        spacing: 16

        Rectangle {
            id: swatch
            width: parent.width
            height: parent.height - header.height - sliders.height - 2 * parent.spacing
            radius: 5
            clip: true
            color: "transparent"
            Image { anchors.fill: parent; source: "qrc:/qml/images/checkerboard.svg"; fillMode: Image.Tile; sourceSize: Qt.size(32, 32) }
            Rectangle { anchors.fill: parent; radius: 5; color: root.selectedColor }
            MouseArea { id: swatchArea; anchors.fill: parent }
        }

        Item {
            id: header
            width: parent.width
            height: 28

            Rectangle {
                width: root.opacityEnabled ? 98 : 92
                height: 28
                radius: 5
                color: XWStyle.tabColor
                Row {
                    anchors.centerIn: parent
                    XWRadioButton {
                        id: hsvButton
                        text: root.opacityEnabled ? "HSVA" : "HSV"
                        font.pixelSize: XWStyle.fontSmall
                        checked: root.state === "hsv"
                        onClicked: root.state = "hsv"
                    }
                    XWRadioButton {
                        id: rgbButton
                        text: root.opacityEnabled ? "RGBA" : "RGB"
                        font.pixelSize: XWStyle.fontSmall
                        checked: root.state === "rgb"
                        onClicked: root.state = "rgb"
                    }
                }
            }
            Row {
                anchors.right: parent.right
                spacing: 8
                XWText { anchors.verticalCenter: parent.verticalCenter; text: "HEX:" }
                XWHexColorField {
                    id: hexField
                    shownColor: root.selectedColor
                    // The entry keeps the current alpha.
                    onHexEntered: (entered) => root.selectedColor = Qt.rgba(entered.r, entered.g, entered.b, root.selectedColor.a)
                }
            }
        }

        Column {
            id: sliders
            width: parent.width
            height: root.opacityEnabled ? 144 : 106
            spacing: 8

            readonly property color c: root.selectedColor
            readonly property real h: Math.max(0, c.hsvHue)

            XWColorSliderRow { id: hRow; width: parent.width; visible: root.state === "hsv"; label: "H"; isHue: true
                onMoved: root.fromHsv() }
            XWColorSliderRow { id: sRow; width: parent.width; visible: root.state === "hsv"; label: "S"
                leftColor: Qt.hsva(sliders.h, 0, sliders.c.hsvValue, 1); rightColor: Qt.hsva(sliders.h, 1, sliders.c.hsvValue, 1)
                onMoved: root.fromHsv() }
            XWColorSliderRow { id: vRow; width: parent.width; visible: root.state === "hsv"; label: "V"
                leftColor: Qt.hsva(sliders.h, sliders.c.hsvSaturation, 0, 1); rightColor: Qt.hsva(sliders.h, sliders.c.hsvSaturation, 1, 1)
                onMoved: root.fromHsv() }
            XWColorSliderRow { id: hsvARow; width: parent.width; visible: root.state === "hsv" && root.opacityEnabled; label: "A"; opacityEnabled: true
                leftColor: Qt.hsva(sliders.h, sliders.c.hsvSaturation, sliders.c.hsvValue, 0); rightColor: Qt.hsva(sliders.h, sliders.c.hsvSaturation, sliders.c.hsvValue, 1)
                onMoved: root.fromHsv() }
            XWColorSliderRow { id: rRow; width: parent.width; visible: root.state === "rgb"; label: "R"
                leftColor: Qt.rgba(0, sliders.c.g, sliders.c.b, 1); rightColor: Qt.rgba(1, sliders.c.g, sliders.c.b, 1)
                onMoved: root.fromRgb() }
            XWColorSliderRow { id: gRow; width: parent.width; visible: root.state === "rgb"; label: "G"
                leftColor: Qt.rgba(sliders.c.r, 0, sliders.c.b, 1); rightColor: Qt.rgba(sliders.c.r, 1, sliders.c.b, 1)
                onMoved: root.fromRgb() }
            XWColorSliderRow { id: bRow; width: parent.width; visible: root.state === "rgb"; label: "B"
                leftColor: Qt.rgba(sliders.c.r, sliders.c.g, 0, 1); rightColor: Qt.rgba(sliders.c.r, sliders.c.g, 1, 1)
                onMoved: root.fromRgb() }
            XWColorSliderRow { id: rgbARow; width: parent.width; visible: root.state === "rgb" && root.opacityEnabled; label: "A"; opacityEnabled: true
                leftColor: Qt.rgba(sliders.c.r, sliders.c.g, sliders.c.b, 0); rightColor: Qt.rgba(sliders.c.r, sliders.c.g, sliders.c.b, 1)
                onMoved: root.fromRgb() }
        }
    }
}
