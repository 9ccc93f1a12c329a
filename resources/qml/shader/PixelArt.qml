import QtQuick
import "../component"
import "../effect"

// Coarse blocks painted in the nearest colour of a palette of up to eight, ordered-dithered.
EffectLayer {
    id: root

    shaderId: "PixelArt"
    name: qsTr("ピクセルアート")
    icon: "../images/mosaic.png"
    readonly property int maximumColors: 8
    readonly property var presets: [
        {name: qsTr("ポップアート"), colors: ["#000000", "#3faeef", "#ec0d8c", "#faf201"]},
        {name: qsTr("レトロゲーム"), colors: ["#081720", "#346856", "#88C070", "#E0F8D0"]},
        {name: qsTr("ネオン"), colors: ["#000000", "#1c002a", "#380054", "#640094", "#b400ff", "#ff32c8", "#ff82e6", "#ffe6ff"]},
        {name: qsTr("夕焼け"), colors: ["#000000", "#280a05", "#5a1e0a", "#a04614", "#dc781e", "#ffaa3c", "#ffdc78", "#fff5c8"]}
    ]
    // The palette, as colour texts; a new layer starts with the first preset.
    property var palette: presets[0].colors
    readonly property string colorPaletteCsv: palette.slice(0, maximumColors).join(",")
    readonly property real downsamplingSize: sizeSlider.value
    readonly property real ditherStrength: ditherSlider.value
    readonly property int presetIndex: presets.findIndex(p => paletteKey(p.colors) === paletteKey(palette))

    function paletteKey(colors) { return colors.map(c => String(c).trim().toLowerCase()).join(",") }
    // The colours of a stored text; a text without any leaves the palette as it is.
    function colorsOf(text) {
        return String(text).split(",").map(c => c.trim()).filter(c => c !== "").slice(0, maximumColors)
    }
    function setPaletteText(text) {
        const colors = colorsOf(text)
        if (colors.length > 0 && paletteKey(colors) !== paletteKey(palette))
            palette = colors
    }
    function setColor(index, colour) {
        const colors = palette.slice()
        colors[index] = String(colour)
        palette = colors
    }
    function removeColor(index) {
        if (palette.length <= 1)
            return
        const colors = palette.slice()
        colors.splice(index, 1)
        palette = colors
    }
    function addColor() {
        if (palette.length < maximumColors)
            palette = palette.concat(["#000000"])
    }
    function paletteColor(i) { return i < palette.length ? palette[i] : "#000000" }

    uiList: [sizeSlider, ditherSlider, paletteEditor]
    parameterEditors: ({downsamplingSize: {item: sizeSlider, property: "value"},
                        ditherStrength: {item: ditherSlider, property: "value"},
                        colorPaletteCsv: {item: paletteEditor, property: "text"}})
    layerEffect: ShaderEffect {
        property size resolution: root.resolution
        property real downsamplingSize: root.downsamplingSize
        property real ditherStrength: root.ditherStrength
        property int colorCount: Math.min(root.palette.length, root.maximumColors)
        property color cc0: root.paletteColor(0)
        property color cc1: root.paletteColor(1)
        property color cc2: root.paletteColor(2)
        property color cc3: root.paletteColor(3)
        property color cc4: root.paletteColor(4)
        property color cc5: root.paletteColor(5)
        property color cc6: root.paletteColor(6)
        property color cc7: root.paletteColor(7)
        fragmentShader: "qrc:Main/src/shader/pixel_art.frag.qsb"
    }

    Item {
        visible: false
        EffectSlider { id: sizeSlider; objectName: "downsamplingSize"; name: qsTr("粗さ"); from: 1; to: 50; defaultValue: 2; isPercentage: false }
        EffectSlider { id: ditherSlider; objectName: "ditherStrength"; name: qsTr("ディザリングの強さ"); from: 0; to: 1; defaultValue: 0.25 }
        Column {
            id: paletteEditor
            objectName: "colorPaletteCsv"
            // The stored text: it follows the palette, and a text written here replaces it.
            property string text: ""
            onTextChanged: root.setPaletteText(text)
            Component.onCompleted: text = root.colorPaletteCsv
            Connections {
                target: root
                function onColorPaletteCsvChanged() {
                    if (root.paletteKey(root.colorsOf(paletteEditor.text)) !== root.paletteKey(root.palette))
                        paletteEditor.text = root.colorPaletteCsv
                }
            }
            width: 300
            spacing: 6
            XWText { text: qsTr("パレット"); font.pixelSize: XWStyle.fontSmall }
            XWComboBox {
                objectName: "paletteBox"
                width: 188
                height: 28
                model: root.presetIndex >= 0 ? root.presets.length : root.presets.length + 1
                textModel: root.presets.map(p => p.name).concat([qsTr("カスタム")])
                currentIndex: root.presetIndex >= 0 ? root.presetIndex : root.presets.length
                onActivated: (index) => { if (index < root.presets.length) root.palette = root.presets[index].colors }
            }
            Flow {
                width: parent.width
                spacing: 6
                Repeater {
                    model: root.palette.length
                    Item {
                        required property int index
                        width: 74
                        height: 50
                        ColorPickerButton {
                            id: slot
                            name: qsTr("色 %1").arg(index + 1)
                            opacityEnabled: false
                            color: root.palette[index]
                            onColorChanged: if (String(color).toLowerCase() !== String(root.palette[index]).toLowerCase()) root.setColor(index, color)
                        }
                        XWRemoveButton {
                            anchors.right: parent.right
                            visible: hover.hovered && root.palette.length > 1
                            onClicked: root.removeColor(index)
                        }
                        HoverHandler { id: hover }
                    }
                }
                Rectangle {
                    objectName: "addColor"
                    width: 74
                    height: 50
                    radius: 8
                    color: "transparent"
                    border.width: 1
                    border.color: XWStyle.cardFrameColor
                    opacity: root.palette.length < root.maximumColors ? 1 : 0.4
                    XWText {
                        anchors.centerIn: parent
                        text: root.palette.length + " / " + root.maximumColors
                    }
                    MouseArea {
                        anchors.fill: parent
                        enabled: root.palette.length < root.maximumColors
                        onClicked: root.addColor()
                    }
                }
            }
        }
    }
}
