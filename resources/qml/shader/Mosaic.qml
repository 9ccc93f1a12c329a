import QtQuick
import "../effect"

// Square cells of `divide` device pixels, each in the colour at its centre. The size is stored
// whole; a stored size equal to the slider's rounded value leaves the slider where it is.
EffectLayer {
    id: root

    shaderId: "Mosaic"
    name: qsTr("モザイク")
    icon: "../images/mosaic.png"
    readonly property int divide: Math.round(sizeSlider.value)
    uiList: [sizeSlider]
    parameterEditors: ({divide: {item: sizeSlider, property: "value", toStored: v => Math.round(v),
                                 fromStored: v => Math.round(sizeSlider.value) === v ? sizeSlider.value : v}})
    layerEffect: ShaderEffect {
        property size resolution: root.resolution
        property real divide: root.divide
        fragmentShader: "qrc:Main/src/shader/mosaic.frag.qsb"
    }

    Item {
        visible: false
        EffectSlider { id: sizeSlider; objectName: "divide"; name: qsTr("大きさ"); from: 2; to: 100; defaultValue: 25; isPercentage: false }
    }
}
