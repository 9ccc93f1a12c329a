import QtQuick
import "../effect"

// The picture's colours inverted.
EffectLayer {
    id: root

    shaderId: "Negation"
    name: qsTr("反転")
    icon: "../images/circle-half-stroke-solid.svg"
    layerEffect: ShaderEffect {
        fragmentShader: "qrc:Main/src/shader/negation.frag.qsb"
    }
}
