import QtQuick
import "../effect"

// A blur along the lines from the centre, stronger further out.
EffectLayer {
    id: root

    shaderId: "RadialBlur"
    name: qsTr("ブラー(放射状)")
    icon: "../images/radial_blur.png"
    readonly property int radius: Math.trunc(radiusSlider.value)
    uiList: [radiusSlider]
    parameterEditors: ({radius: {item: radiusSlider, property: "value"}})
    layerEffect: ShaderEffect {
        property size resolution: root.resolution
        property int radius: root.radius
        fragmentShader: "qrc:Main/src/shader/radial_blur.frag.qsb"
    }

    Item {
        visible: false
        EffectSlider { id: radiusSlider; objectName: "radius"; name: qsTr("ぼかしの強さ"); from: 1; to: 64; defaultValue: 32; isPercentage: false }
    }
}
