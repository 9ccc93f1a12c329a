import QtQuick
import "../effect"

// Brightness and contrast; also the colour correction's brightness layer, which then draws the
// correction's colorize and saturation below it in its own pass (the stack hands it those layers).
EffectLayer {
    id: root

    shaderId: "Brightness"
    name: qsTr("明るさ・コントラスト")
    icon: "../images/palette-solid.svg"
    readonly property real brightness: brightnessSlider.value
    readonly property real contrast: contrastSlider.value
    uiList: [brightnessSlider, contrastSlider]
    // The colour correction's colorize and saturation layers, drawn here while this layer is on:
    // three full-size passes become one.
    property Item fusedColorize: null
    property Item fusedSaturation: null
    readonly property bool drawsColorize: fusedColorize !== null && root.layerEnabled && fusedColorize.layerEnabled
                                          && fusedColorize.effectValid && fusedColorize.color.a > 0
    readonly property bool drawsSaturation: fusedSaturation !== null && root.layerEnabled && fusedSaturation.layerEnabled
                                            && fusedSaturation.saturation !== 1
    readonly property bool changesBrightness: root.brightness !== 0 || root.contrast !== 0
    changesPicture: changesBrightness || drawsColorize || drawsSaturation
    // Each pixel reads its own texel of the layer below, drawn at the same size: the nearest texel
    // is the one a smooth read gives, at a fraction of the software rasteriser's cost.
    layerSmooth: false
    parameterEditors: ({brightness: {item: brightnessSlider, property: "value"},
                        contrast: {item: contrastSlider, property: "value"}})
    layerEffect: ShaderEffect {
        property real brightness: root.brightness
        property real contrast: root.contrast
        property real saturationScale: root.drawsSaturation ? root.fusedSaturation.saturation : 1
        property vector4d tint: root.drawsColorize
            ? Qt.vector4d(root.fusedColorize.color.r, root.fusedColorize.color.g, root.fusedColorize.color.b, root.fusedColorize.color.a)
            : Qt.vector4d(0, 0, 0, 0)
        // The pack built for the steps drawn: none pays for a step or a blend mode it leaves out.
        fragmentShader: "qrc:Main/src/shader/correction_" + (root.drawsColorize ? root.fusedColorize.blendModeIndex : "n")
                        + (root.drawsSaturation ? "s" : "") + (root.changesBrightness ? "b" : "") + ".frag.qsb"
    }

    Item {
        visible: false
        EffectSlider { id: brightnessSlider; objectName: "brightness"; name: qsTr("明るさ"); from: -1; to: 1; defaultValue: 0 }
        EffectSlider { id: contrastSlider; objectName: "contrast"; name: qsTr("コントラスト"); from: -1; to: 1; defaultValue: 0 }
    }
}
