import QtQuick
import "../effect"

// A soft-focus glow: the picture darkened by itself, blurred, and screened back onto it. The
// blur size lives in the nested blur layer.
EffectLayer {
    id: root

    shaderId: "Diffusion"
    name: qsTr("ディフュージョン")
    icon: "../images/shining.png"
    readonly property real multiplyOpacity: 1 - brightnessSlider.value
    uiList: [brightnessSlider, blurEditor.radiusSlider, opacitySlider]
    nestedLayers: ({blur: blurEditor})
    parameterEditors: ({multiplyOpacity: {item: brightnessSlider, property: "value", fromStored: v => 1 - v, toStored: v => 1 - v},
                        screenOpacity: {item: opacitySlider, property: "value"}})
    layerEffect: BlendEffect {
        id: darkened
        property var source
        reference: source
        blendOpacity: root.multiplyOpacity
        fragmentShader: "qrc:Main/src/shader/multiply.frag.qsb"
        layer.enabled: true
        layer.smooth: true
        layer.effect: SeparableBlur {
            resolution: root.resolution
            radius: blurEditor.radius
            deviation: blurEditor.deviation
            then: ShaderEffect {
                property var reference: darkened.source
                property real screenOpacity: opacitySlider.value
                property real multiplyOpacity: root.multiplyOpacity
                fragmentShader: "qrc:Main/src/shader/diffusion.frag.qsb"
            }
        }
    }

    Item {
        visible: false
        EffectSlider { id: brightnessSlider; objectName: "multiplyOpacity"; name: qsTr("明るさ"); from: 0; to: 1; defaultValue: 0 }
        EffectSlider { id: opacitySlider; objectName: "screenOpacity"; name: qsTr("不透明度"); from: 0; to: 1; defaultValue: 0.8 }
        Blur { id: blurEditor; radiusTo: 16; radiusDefault: 16 }
    }
}
