import QtQuick
import "../effect"
import "../component"

// Light leaking onto film in a band of noise. The pattern comes from two stored seeds, which
// "パターンを変更" draws anew.
EffectLayer {
    id: root

    shaderId: "LightLeaks"
    name: qsTr("ライトリーク")
    icon: "../images/broken-film.png"
    property real seedX: 60.6
    property real seedY: 873.8
    uiList: [intensitySlider, hueSlider, offsetSlider, angleSlider, patternButton]
    parameterEditors: ({leaksIntensity: {item: intensitySlider, property: "value"},
                        leaksHueColor: {item: hueSlider, property: "value"},
                        leaksHueColorOffset: {item: offsetSlider, property: "value"},
                        leaksAngle: {item: angleSlider, property: "value"},
                        seedX: {item: root, property: "seedX"},
                        seedY: {item: root, property: "seedY"}})

    function changePattern() {
        seedX = Math.random() * 1000
        seedY = Math.random() * 1000
    }

    layerEffect: ShaderEffect {
        property real leaksOffsetX: 0
        property real leaksOffsetY: 0
        property real leaksAngle: angleSlider.value * Math.PI / 180
        property point seed: Qt.point(root.seedX, root.seedY)
        property real leaksHueColor: hueSlider.value
        property real leaksHueColorOffset: offsetSlider.value
        property real leaksHarshness: 0.5
        property real leaksThreshold: 0
        property real leaksIntensity: intensitySlider.value
        fragmentShader: "qrc:Main/src/shader/light_leaks.frag.qsb"
    }

    Item {
        visible: false
        EffectSlider { id: intensitySlider; objectName: "leaksIntensity"; name: qsTr("不透明度"); from: 0; to: 1; defaultValue: 0.8; isPercentage: false }
        EffectSlider { id: hueSlider; objectName: "leaksHueColor"; name: qsTr("色相"); from: 0; to: 1; defaultValue: 0; isPercentage: false }
        EffectSlider { id: offsetSlider; objectName: "leaksHueColorOffset"; name: qsTr("色の変化量"); from: 0; to: 1; defaultValue: 0.12; isPercentage: false }
        EffectSlider { id: angleSlider; objectName: "leaksAngle"; name: qsTr("角度"); from: 0; to: 360; defaultValue: 0; isPercentage: false }
        XWButton { id: patternButton; objectName: "changePattern"; text: qsTr("パターンを変更"); width: 200; height: 30; onClicked: root.changePattern() }
    }
}
