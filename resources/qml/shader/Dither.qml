import QtQuick
import "../effect"

// Ordered dithering to black and white in cells of a chosen size.
EffectLayer {
    id: root

    shaderId: "Dither"
    name: qsTr("ディザリング")
    icon: "../images/chess-board-solid.svg"
    readonly property real pixelsize: sizeSlider.value
    readonly property real ditherOpacity: opacitySlider.value
    uiList: [sizeSlider]
    parameterEditors: ({pixelsize: {item: sizeSlider, property: "value",
                                    fromStored: v => Math.trunc(sizeSlider.value) === v ? sizeSlider.value : v},
                        ditherOpacity: {item: opacitySlider, property: "value"}})
    layerEffect: ShaderEffect {
        property size resolution: root.resolution
        property int pixelsize: Math.trunc(root.pixelsize)
        property real ditherOpacity: root.ditherOpacity
        fragmentShader: "qrc:Main/src/shader/dither.frag.qsb"
    }

    Item {
        visible: false
        EffectSlider { id: sizeSlider; objectName: "pixelsize"; name: qsTr("粗さ"); from: 1; to: 10; defaultValue: 2; isInteger: true; isPercentage: false }
        EffectSlider { id: opacitySlider; objectName: "ditherOpacity"; name: qsTr("不透明度"); from: 0; to: 1; defaultValue: 0.5 }
    }
}
