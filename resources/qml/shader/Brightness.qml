import QtQuick
import "../effect"

// Brightness and contrast; also the colour correction's brightness layer.
EffectLayer {
    id: root

    shaderId: "Brightness"
    name: qsTr("明るさ・コントラスト")
    icon: "../images/palette-solid.svg"
    readonly property real brightness: brightnessSlider.value
    readonly property real contrast: contrastSlider.value
    uiList: [brightnessSlider, contrastSlider]
    changesPicture: root.brightness !== 0 || root.contrast !== 0
    parameterEditors: ({brightness: {item: brightnessSlider, property: "value"},
                        contrast: {item: contrastSlider, property: "value"}})
    layerEffect: ShaderEffect {
        property real brightness: root.brightness
        property real contrast: root.contrast
        fragmentShader: "qrc:Main/src/shader/brightness.frag.qsb"
    }

    Item {
        visible: false
        EffectSlider { id: brightnessSlider; objectName: "brightness"; name: qsTr("明るさ"); from: -1; to: 1; defaultValue: 0 }
        EffectSlider { id: contrastSlider; objectName: "contrast"; name: qsTr("コントラスト"); from: -1; to: 1; defaultValue: 0 }
    }
}
