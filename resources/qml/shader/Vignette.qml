import QtQuick
import "../effect"

// A darkened (or coloured) rim with growing colour fringes and blur towards it, in three
// passes. The strength slider shows 1 - the inner radius.
EffectLayer {
    id: root

    shaderId: "Vignette"
    name: qsTr("ビネット")
    icon: "../images/vignette.png"
    readonly property real inner: 1 - strengthSlider.value
    uiList: [colorButton, strengthSlider, blurSlider, aberrateSlider]
    keptParameters: ["out"]
    parameterEditors: ({color: {item: colorButton, property: "color"},
                        "in": {item: strengthSlider, property: "value", fromStored: v => 1 - v, toStored: v => 1 - v},
                        powerBlur: {item: blurSlider, property: "value"},
                        aberrate: {item: aberrateSlider, property: "value", fromStored: v => v * 50, toStored: v => v / 50}})
    layerEffect: ShaderEffect {
        id: fringes
        property int process: 1
        property int powerBlur: Math.trunc(blurSlider.value)
        property real vignetteInnerRadius: root.inner
        property real vignetteOuterRadius: 1
        property real aberrate: aberrateSlider.value / 50
        property size resolution: root.resolution
        property vector4d vignetteColor: Qt.vector4d(colorButton.color.r, colorButton.color.g, colorButton.color.b, colorButton.color.a)
        fragmentShader: "qrc:Main/src/shader/vignette.frag.qsb"
        layer.enabled: true
        layer.effect: ShaderEffect {
            id: across
            property int process: 2
            property int powerBlur: fringes.powerBlur
            property real vignetteInnerRadius: fringes.vignetteInnerRadius
            property real vignetteOuterRadius: 1
            property real aberrate: fringes.aberrate
            property size resolution: fringes.resolution
            property vector4d vignetteColor: fringes.vignetteColor
            fragmentShader: "qrc:Main/src/shader/vignette.frag.qsb"
            layer.enabled: true
            layer.effect: ShaderEffect {
                property int process: 3
                property int powerBlur: across.powerBlur
                property real vignetteInnerRadius: across.vignetteInnerRadius
                property real vignetteOuterRadius: 1
                property real aberrate: across.aberrate
                property size resolution: across.resolution
                property vector4d vignetteColor: across.vignetteColor
                fragmentShader: "qrc:Main/src/shader/vignette.frag.qsb"
            }
        }
    }

    Item {
        visible: false
        ColorPickerButton { id: colorButton; objectName: "color"; name: qsTr("カラー"); color: "#ff000000" }
        EffectSlider { id: strengthSlider; objectName: "in"; name: qsTr("強さ"); from: 0; to: 1; defaultValue: 0.8 }
        EffectSlider { id: blurSlider; objectName: "powerBlur"; name: qsTr("ぼかしの最大値"); from: 0; to: 64; defaultValue: 0; isPercentage: false }
        EffectSlider { id: aberrateSlider; objectName: "aberrate"; name: qsTr("色収差の最大値"); from: -1; to: 1; defaultValue: 0; isPercentage: false }
    }
}
