import QtQuick
import "../effect"

// Black and white by a luma threshold.
EffectLayer {
    id: root

    shaderId: "Binary"
    name: qsTr("二値")
    icon: "../images/circle-half-stroke-solid.svg"
    readonly property real threshold: thresholdSlider.value
    uiList: [thresholdSlider]
    parameterEditors: ({threshold: {item: thresholdSlider, property: "value"}})
    layerEffect: ShaderEffect {
        property real threshold: root.threshold
        fragmentShader: "qrc:Main/src/shader/binary.frag.qsb"
    }

    Item {
        visible: false
        EffectSlider { id: thresholdSlider; objectName: "threshold"; name: qsTr("しきい値"); from: 0; to: 1; defaultValue: 0.5 }
    }
}
