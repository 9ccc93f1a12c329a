import QtQuick
import "../effect"

// A drop shadow: the figure's alpha in the shadow colour, moved, scaled and blurred, drawn
// under the figure. The blur size lives in the nested blur layer.
EffectLayer {
    id: root

    shaderId: "Shadow"
    name: qsTr("影")
    icon: "../images/user-group-solid.svg"
    targetList: ["background", "model"]
    readonly property real theta: angleSlider.value * Math.PI / 180
    uiList: [colorButton, distanceSlider, angleSlider, scaleSlider, blurEditor.radiusSlider]
    keptParameters: ["opacity"]
    nestedLayers: ({blur: blurEditor})
    parameterEditors: ({color: {item: colorButton, property: "color"},
                        distance: {item: distanceSlider, property: "value"},
                        radian: {item: angleSlider, property: "value", fromStored: v => v * 180 / Math.PI,
                                 toStored: v => v * Math.PI / 180},
                        scale: {item: scaleSlider, property: "value"}})
    layerEffect: ShaderEffect {
        id: shadowPicture
        property var source
        // Not read by this pass.
        property var reference: source
        property int isMainProcess: 0
        property real shadowOpacity: colorButton.color.a
        property vector3d shadowColor: Qt.vector3d(colorButton.color.r, colorButton.color.g, colorButton.color.b)
        property point shift: Qt.point(distanceSlider.value * Math.cos(root.theta) / Math.max(1, root.width),
                                       distanceSlider.value * Math.sin(root.theta) / Math.max(1, root.height))
        property real shadowScale: scaleSlider.value
        fragmentShader: "qrc:Main/src/shader/shadow.frag.qsb"
        layer.enabled: true
        layer.smooth: true
        layer.effect: SeparableBlur {
            resolution: root.resolution
            radius: blurEditor.radius
            deviation: blurEditor.deviation
            thenSamplerName: "reference"
            then: ShaderEffect {
                property var source: shadowPicture.source
                property var reference
                property int isMainProcess: 1
                property real shadowOpacity: 1
                property vector3d shadowColor: Qt.vector3d(0, 0, 0)
                property point shift: Qt.point(0, 0)
                property real shadowScale: 1
                fragmentShader: "qrc:Main/src/shader/shadow.frag.qsb"
            }
        }
    }

    Item {
        visible: false
        ColorPickerButton { id: colorButton; objectName: "color"; name: qsTr("カラー"); color: "#ff000000" }
        EffectSlider { id: distanceSlider; objectName: "distance"; name: qsTr("距離"); from: 0; to: 500; defaultValue: 100; isPercentage: false }
        EffectSlider { id: angleSlider; objectName: "radian"; name: qsTr("角度"); from: -180; to: 180; defaultValue: 0; isPercentage: false }
        EffectSlider { id: scaleSlider; objectName: "scale"; name: qsTr("倍率"); from: 0; to: 2; defaultValue: 1 }
        Blur { id: blurEditor; radiusTo: 16; radiusDefault: 2 }
    }
}
