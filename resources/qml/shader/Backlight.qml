import QtQuick
import "../effect"

// Rim light on the model's edges from one direction: a light map of where a short walk towards
// the light leaves the figure, blurred and added onto the figure in the light's colour. The
// blur size lives in the nested blur layer.
EffectLayer {
    id: root

    shaderId: "Backlight"
    name: qsTr("逆光")
    icon: "../images/person-rays-solid.svg"
    targetList: ["model"]
    readonly property real theta: angleSlider.value * Math.PI / 180
    uiList: [colorButton, deltaSlider, angleSlider, blurEditor.radiusSlider]
    keptParameters: ["opacity"]
    nestedLayers: ({blur: blurEditor})
    parameterEditors: ({color: {item: colorButton, property: "color"},
                        delta: {item: deltaSlider, property: "value"},
                        radian: {item: angleSlider, property: "value", fromStored: v => v * 180 / Math.PI,
                                 toStored: v => v * Math.PI / 180}})
    layerEffect: ShaderEffect {
        id: lightMap
        property var source
        // Not read by this pass.
        property var reference: source
        property int isMainProcess: 0
        property size resolution: root.resolution
        property real backlightDelta: deltaSlider.value
        property real backlightAngle: root.theta
        property vector3d backlightColor: Qt.vector3d(colorButton.color.r, colorButton.color.g, colorButton.color.b)
        property real backlightOpacity: colorButton.color.a
        fragmentShader: "qrc:Main/src/shader/backlight.frag.qsb"
        layer.enabled: true
        layer.smooth: true
        layer.effect: SeparableBlur {
            resolution: root.resolution
            radius: blurEditor.radius
            deviation: blurEditor.deviation
            thenSamplerName: "reference"
            then: ShaderEffect {
                property var source: lightMap.source
                property var reference
                property int isMainProcess: 1
                property size resolution: root.resolution
                property real backlightDelta: lightMap.backlightDelta
                property real backlightAngle: lightMap.backlightAngle
                property vector3d backlightColor: lightMap.backlightColor
                property real backlightOpacity: lightMap.backlightOpacity
                fragmentShader: "qrc:Main/src/shader/backlight.frag.qsb"
            }
        }
    }

    Item {
        visible: false
        ColorPickerButton { id: colorButton; objectName: "color"; name: qsTr("カラー"); color: "#ccffffff" }
        EffectSlider { id: deltaSlider; objectName: "delta"; name: qsTr("強さ"); from: 0; to: 0.3; defaultValue: 0.1; isPercentage: false }
        EffectSlider { id: angleSlider; objectName: "radian"; name: qsTr("角度"); from: -180; to: 180; defaultValue: 60; isPercentage: false }
        Blur { id: blurEditor; radiusTo: 16; radiusDefault: 2 }
    }
}
