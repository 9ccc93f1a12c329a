import QtQuick
import "../effect"

// Saturation; also the colour correction's saturation layer.
EffectLayer {
    id: root

    shaderId: "Saturation"
    name: qsTr("彩度")
    icon: "../images/palette-solid.svg"
    readonly property real saturation: saturationSlider.value
    uiList: [saturationSlider]
    // The colour correction's brightness layer, which draws this one in its pass while it is on.
    property Item fusedInto: null
    changesPicture: root.saturation !== 1 && !(fusedInto && fusedInto.drawsSaturation)
    parameterEditors: ({saturation: {item: saturationSlider, property: "value"}})
    layerEffect: ShaderEffect {
        property real saturationScale: root.saturation
        fragmentShader: "qrc:Main/src/shader/saturation.frag.qsb"
    }

    Item {
        visible: false
        EffectSlider { id: saturationSlider; objectName: "saturation"; name: qsTr("彩度"); from: 0; to: 2; defaultValue: 1 }
    }
}
