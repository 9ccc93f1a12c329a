import QtQuick
import "../effect"

// Light bleeding from the brightest parts: they are picked at an eighth of the size, blurred
// there, smoothed at full size, saturated and added onto the picture. The blur size lives in
// the nested blur layer.
EffectLayer {
    id: root

    shaderId: "Bloom"
    name: qsTr("ブルーム")
    icon: "../images/lightbulb-solid.svg"
    readonly property size reduced: Qt.size(Math.max(1, Math.round(resolution.width / 8)),
                                            Math.max(1, Math.round(resolution.height / 8)))
    readonly property int reducedRadius: Math.floor(blurEditor.radius / 8)
    uiList: [thresholdSlider, blurEditor.radiusSlider, opacitySlider]
    nestedLayers: ({blur: blurEditor})
    parameterEditors: ({threshold: {item: thresholdSlider, property: "value"}, opacity: {item: opacitySlider, property: "value"}})
    layerEffect: ShaderEffect {
        id: bright
        property var source
        property real lumThresh: thresholdSlider.value
        fragmentShader: "qrc:Main/src/shader/luminance.frag.qsb"
        layer.enabled: true
        layer.smooth: true
        layer.textureSize: root.reduced
        layer.effect: SeparableBlur {
            resolution: root.reduced
            textureSize: root.reduced
            radius: root.reducedRadius
            deviation: Math.max(root.reducedRadius / 2, 1)
            then: SeparableBlur {
                resolution: root.resolution
                radius: 4
                deviation: 4
                then: ShaderEffect {
                    property real saturationScale: 3
                    fragmentShader: "qrc:Main/src/shader/saturation.frag.qsb"
                    layer.enabled: true
                    layer.effect: BlendEffect {
                        reference: bright.source
                        blendOpacity: opacitySlider.value
                        reverse: 1
                        fragmentShader: "qrc:Main/src/shader/add.frag.qsb"
                    }
                }
            }
        }
    }

    Item {
        visible: false
        EffectSlider { id: thresholdSlider; objectName: "threshold"; name: qsTr("しきい値"); from: 0; to: 1; defaultValue: 0.9; isPercentage: false }
        EffectSlider { id: opacitySlider; objectName: "opacity"; name: qsTr("透明度"); from: 0; to: 1; defaultValue: 1 }
        Blur { id: blurEditor; radiusFrom: 8; radiusTo: 128; radiusDefault: 64 }
    }
}
