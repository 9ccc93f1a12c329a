import QtQuick
import "../effect"

// Red and green moved apart along an angle, as misregistered print.
EffectLayer {
    id: root

    shaderId: "Aberration"
    name: qsTr("色収差(イラスト)")
    icon: "../images/aberration.png"
    readonly property real distance: distanceSlider.value
    readonly property real radian: angleSlider.value * Math.PI / 180
    uiList: [distanceSlider, angleSlider]
    parameterEditors: ({distance: {item: distanceSlider, property: "value"},
                        radian: {item: angleSlider, property: "value", fromStored: v => v * 180 / Math.PI,
                                 toStored: v => v * Math.PI / 180}})
    layerEffect: ShaderEffect {
        property size resolution: root.resolution
        property real aberrateDist: root.distance
        property real aberrateAngle: root.radian
        fragmentShader: "qrc:Main/src/shader/aberration.frag.qsb"
    }

    Item {
        visible: false
        EffectSlider { id: distanceSlider; objectName: "distance"; name: qsTr("距離"); from: 0; to: 5; defaultValue: 1; isPercentage: false }
        EffectSlider { id: angleSlider; objectName: "radian"; name: qsTr("角度"); from: -180; to: 180; defaultValue: 0; isPercentage: false }
    }
}
