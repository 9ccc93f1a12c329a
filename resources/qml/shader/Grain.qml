import QtQuick
import "../effect"
import "../component"

// Film grain, still or moving; its clock runs while animated and `animated` allows it (a test
// stops it to set `time`).
EffectLayer {
    id: root

    shaderId: "Grain"
    name: qsTr("フィルムグレイン")
    icon: "../images/grain.png"
    property bool animated: true
    property real time: 0
    uiList: [amountSlider, sizeSlider, luminanceSlider, animateBox]
    parameterEditors: ({amount: {item: amountSlider, property: "value"}, grainSize: {item: sizeSlider, property: "value"},
                        luminanceFactor: {item: luminanceSlider, property: "value"},
                        animateEnabled: {item: animateBox, property: "checked"}})
    layerEffect: ShaderEffect {
        property size resolution: root.resolution
        property real amount: amountSlider.value
        property real grainSize: sizeSlider.value
        property real luminanceFactor: luminanceSlider.value
        property int animateEnabled: animateBox.checked ? 1 : 0
        property real time: root.time
        fragmentShader: "qrc:Main/src/shader/grain.frag.qsb"
    }

    NumberAnimation on time { from: 0; to: 1; duration: 1000000; loops: Animation.Infinite; running: root.animated && animateBox.checked }
    Item {
        visible: false
        EffectSlider { id: amountSlider; objectName: "amount"; name: qsTr("不透明度"); from: 0; to: 1; defaultValue: 0.2; isPercentage: false }
        EffectSlider { id: sizeSlider; objectName: "grainSize"; name: qsTr("ノイズの大きさ"); from: 0.01; to: 4; defaultValue: 2; isPercentage: false }
        EffectSlider { id: luminanceSlider; objectName: "luminanceFactor"; name: qsTr("明度補正"); from: 0; to: 1; defaultValue: 0; isPercentage: false }
        XWCheckBox { id: animateBox; objectName: "animateEnabled"; text: qsTr("アニメーション"); checked: true }
    }
}
