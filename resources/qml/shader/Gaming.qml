import QtQuick
import "../effect"

// A glow that cycles through the hues around the figure, and the figure toned towards that hue.
// One cycle lasts period x 100 ms; `animated` lets a test stop it and set `hue`. The glow's
// size lives in the nested blur layer and is offered on the model's target only.
EffectLayer {
    id: root

    shaderId: "Gaming"
    name: qsTr("ゲーミング")
    icon: "../images/gamepad-solid.svg"
    property bool animated: true
    property real hue: 0
    readonly property real period: Math.max(1, periodSlider.value)
    uiList: [periodSlider, opacitySlider, saturationSlider, brightnessSlider, blurEditor.radiusSlider]
    nestedLayers: ({blur: blurEditor})
    parameterEditors: ({period: {item: periodSlider, property: "value"},
                        luminousOpacity: {item: opacitySlider, property: "value"},
                        saturation: {item: saturationSlider, property: "value"},
                        brightness: {item: brightnessSlider, property: "value"}})
    layerEffect: SeparableBlur {
        id: glow
        property var source
        resolution: root.resolution
        radius: blurEditor.radius
        deviation: Math.max(1, blurEditor.radius)
        then: ShaderEffect {
            property var reference: glow.source
            property real luminousOpacity: opacitySlider.value
            property real hue: root.hue
            property real saturation: saturationSlider.value
            property real brightness: brightnessSlider.value
            fragmentShader: "qrc:Main/src/shader/gaming.frag.qsb"
        }
    }

    NumberAnimation on hue {
        from: 0
        to: 1
        duration: root.period * 100
        loops: Animation.Infinite
        running: root.animated
    }
    Item {
        visible: false
        EffectSlider { id: periodSlider; objectName: "period"; name: qsTr("周期"); from: root.targetType === "model" ? 5 : 15; to: 100; defaultValue: 20; isPercentage: false }
        EffectSlider { id: opacitySlider; objectName: "luminousOpacity"; name: qsTr("不透明度"); from: 0; to: 1; defaultValue: 0.5; isPercentage: false }
        EffectSlider { id: saturationSlider; objectName: "saturation"; name: qsTr("彩度"); from: 0; to: 1; defaultValue: 1; isPercentage: false }
        EffectSlider { id: brightnessSlider; objectName: "brightness"; name: qsTr("明度"); from: 0; to: 1; defaultValue: 1; isPercentage: false }
        Blur {
            id: blurEditor
            radiusTo: 32
            radiusDefault: 0
            radiusLabel: qsTr("発光範囲")
            radiusSlider.visible: root.targetType === "model"
        }
    }
}
