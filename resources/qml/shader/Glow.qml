import QtQuick
import "../effect"

// The picture's highlights, blurred and screened back onto it. The blur size lives in the
// nested blur layer; the level curve's other ends stay fixed.
EffectLayer {
    id: root

    shaderId: "Glow"
    name: qsTr("グロー")
    icon: "../images/shining.png"
    readonly property real inputMin: 1 - brightnessSlider.value
    uiList: [brightnessSlider, blurEditor.radiusSlider, opacitySlider]
    keptParameters: ["inputMax", "outputMin", "outputMax", "median"]
    nestedLayers: ({blur: blurEditor})
    parameterEditors: ({inputMin: {item: brightnessSlider, property: "value", fromStored: v => 1 - v, toStored: v => 1 - v},
                        blendOpacity: {item: opacitySlider, property: "value"}})
    layerEffect: ShaderEffect {
        id: highlights
        property var source
        property real inputMin: root.inputMin
        property real inputMax: 1
        property real outputMin: 0
        property real outputMax: 1
        property real median: 0.5
        fragmentShader: "qrc:Main/src/shader/level.frag.qsb"
        layer.enabled: true
        layer.smooth: true
        layer.effect: SeparableBlur {
            resolution: root.resolution
            radius: blurEditor.radius
            deviation: blurEditor.deviation
            then: BlendEffect {
                reference: highlights.source
                blendOpacity: opacitySlider.value
                reverse: 1
                fragmentShader: "qrc:Main/src/shader/screen.frag.qsb"
            }
        }
    }

    Item {
        visible: false
        EffectSlider { id: brightnessSlider; objectName: "inputMin"; name: qsTr("明るさ"); from: 0; to: 1; defaultValue: 0.2 }
        EffectSlider { id: opacitySlider; objectName: "blendOpacity"; name: qsTr("不透明度"); from: 0; to: 1; defaultValue: 0.5 }
        Blur { id: blurEditor; radiusTo: 16; radiusDefault: 16 }
    }
}
