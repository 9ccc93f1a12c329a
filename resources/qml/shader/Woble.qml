import QtQuick
import "../effect"

// The picture swaying on a travelling sine wave; `time` goes round once every 6 s while
// `animated` (a test stops it to set the time).
EffectLayer {
    id: root

    shaderId: "Woble"
    name: qsTr("ゆがみ")
    icon: "../images/woble.png"
    property bool animated: true
    property real time: 0
    uiList: [amplitudeSlider, frequencySlider]
    parameterEditors: ({amplitude: {item: amplitudeSlider, property: "value"},
                        frequency: {item: frequencySlider, property: "value"}})
    layerEffect: ShaderEffect {
        property real amplitude: amplitudeSlider.value
        property real frequency: frequencySlider.value
        property real complexity: randomnessSlider.value
        property real size: sizeSlider.value
        property real time: root.time
        property real time2: 0
        fragmentShader: "qrc:Main/src/shader/woble.frag.qsb"
    }

    NumberAnimation on time {
        from: 0
        to: 2 * Math.PI
        duration: 6000
        loops: Animation.Infinite
        running: root.animated
    }
    Item {
        visible: false
        EffectSlider { id: amplitudeSlider; objectName: "amplitude"; name: qsTr("強さ"); from: 0; to: 0.1; defaultValue: 0.04; isPercentage: false }
        EffectSlider { id: frequencySlider; objectName: "frequency"; name: qsTr("複雑度"); from: 1; to: 100; defaultValue: 20; isPercentage: false }
        // Not offered: the noise term stays off.
        EffectSlider { id: randomnessSlider; name: qsTr("ランダム性"); from: 0; to: 25; defaultValue: 5; isPercentage: false }
        EffectSlider { id: sizeSlider; name: "size"; from: 0; to: 1; defaultValue: 0; isPercentage: false }
    }
}
