import QtQuick
import "../effect"

// Digital glitches in bursts after random intervals, with a constant colour split. Its clock
// runs one unit a second while `animated` (a test stops it to set `time` and `interval`).
EffectLayer {
    id: root

    shaderId: "Glitch"
    name: qsTr("グリッチ")
    icon: "../images/glitch.png"
    property bool animated: true
    property real time: 0
    property real interval: 3.0
    property real lastChange: 0
    uiList: [powerSlider, aberrateSlider]
    parameterEditors: ({wavePower: {item: powerSlider, property: "value"},
                        aberrateDist: {item: aberrateSlider, property: "value"},
                        offsetX: {item: offsetXSlider, property: "value"},
                        offsetY: {item: offsetYSlider, property: "value"}})
    layerEffect: ShaderEffect {
        property size resolution: root.resolution
        property point offset: Qt.point(offsetXSlider.value, offsetYSlider.value)
        property real aberrateDist: aberrateSlider.value
        property real time: root.time
        property real interval: root.interval
        property real wavePower: powerSlider.value
        fragmentShader: "qrc:Main/src/shader/glitch.frag.qsb"
    }

    onTimeChanged: {
        if (time < lastChange)
            lastChange = time
        if (animated && time - lastChange > interval) {
            lastChange = time
            interval = Math.random() * 5
        }
    }
    NumberAnimation on time { from: 0; to: 1000; duration: 1000000; loops: Animation.Infinite; running: root.animated }
    Item {
        visible: false
        EffectSlider { id: powerSlider; objectName: "wavePower"; name: qsTr("ブレの強さ"); from: 0; to: 1; defaultValue: 0.5; isPercentage: false }
        EffectSlider { id: aberrateSlider; objectName: "aberrateDist"; name: qsTr("色収差"); from: 0; to: 8; defaultValue: 4; isPercentage: false }
        // Not offered; the shader does not use them.
        EffectSlider { id: offsetXSlider; name: qsTr("ずれX"); from: -100; to: 100; defaultValue: 15; isPercentage: false }
        EffectSlider { id: offsetYSlider; name: qsTr("ずれY"); from: -100; to: 100; defaultValue: 3; isPercentage: false }
    }
}
