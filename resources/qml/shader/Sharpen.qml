import QtQuick
import "../effect"

// Sharpening by a 3 x 3 kernel. The slider runs from weak (1) to strong (10); the stored centre
// weight is 18.1 - slider, so it stays between 8.1 and 17.1.
EffectLayer {
    id: root

    shaderId: "Sharpen"
    name: qsTr("シャープネス")
    icon: "../images/sharpen.png"
    readonly property real amount: 18.1 - strengthSlider.value
    uiList: [strengthSlider]
    parameterEditors: ({amount: {item: strengthSlider, property: "value", fromStored: v => 18.1 - v, toStored: v => 18.1 - v}})
    layerEffect: ShaderEffect {
        property size resolution: root.resolution
        property real amount: root.amount
        fragmentShader: "qrc:Main/src/shader/sharpen.frag.qsb"
    }

    Item {
        visible: false
        EffectSlider { id: strengthSlider; objectName: "amount"; name: qsTr("強さ"); from: 1; to: 10; defaultValue: 5; isPercentage: false }
    }
}
