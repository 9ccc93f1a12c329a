import QtQuick
import "../effect"

// Each channel cut into a number of tone steps.
EffectLayer {
    id: root

    shaderId: "Posterize"
    name: qsTr("ポスタライズ")
    icon: "../images/palette-solid.svg"
    readonly property real tone: toneSlider.value
    readonly property real gamma: gammaSlider.value
    uiList: [toneSlider, gammaSlider]
    parameterEditors: ({tone: {item: toneSlider, property: "value"}, gamma: {item: gammaSlider, property: "value"}})
    layerEffect: ShaderEffect {
        property int tone: Math.trunc(root.tone)
        property real gamma: root.gamma
        fragmentShader: "qrc:Main/src/shader/posterize.frag.qsb"
    }

    Item {
        visible: false
        EffectSlider { id: toneSlider; objectName: "tone"; name: qsTr("階調"); from: 2; to: 40; defaultValue: 5; isPercentage: false }
        EffectSlider { id: gammaSlider; objectName: "gamma"; name: qsTr("明度補正"); from: 0; to: 5; defaultValue: 2.2; isPercentage: false }
    }
}
