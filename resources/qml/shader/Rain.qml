import QtQuick
import "../effect"
import "../component"

// Rain streaks over the picture, slanted by the wind, with lightning now and then, optionally
// blurred, blended onto the picture. Its clock runs while `animated` (a test stops it).
EffectLayer {
    id: root

    shaderId: "Rain"
    name: qsTr("雨")
    icon: "../images/raindrip.png"
    property bool animated: true
    property real time: 0
    readonly property int blurRadius: Math.trunc(Math.max(0, Math.min(16, blurSlider.value)))
    uiList: [colorButton, blendBox, opacitySlider, blurSlider, densitySlider, angleSlider, widthSlider, lengthSlider,
             foregroundSwitch, speedSlider, windSwitch, lightningSwitch, cycleSlider]
    parameterEditors: ({rainColor: {item: colorButton, property: "color"},
                        // A mode the box does not list selects the plain mix.
                        blendMode: {item: blendBox, property: "mode",
                                    fromStored: v => blendBox.modeList.indexOf(v) >= 0 ? v : "Mix"},
                        blendOpacity: {item: opacitySlider, property: "value"},
                        blur: {item: blurSlider, property: "value"},
                        rainDensity: {item: densitySlider, property: "value"},
                        rainOffset: {item: angleSlider, property: "value"},
                        rainWidth: {item: widthSlider, property: "value"},
                        rainLength: {item: lengthSlider, property: "value"},
                        foregroundRainEnabled: {item: foregroundSwitch, property: "checked"},
                        rainSpeed: {item: speedSlider, property: "value"},
                        windEnabled: {item: windSwitch, property: "checked"},
                        lightningEnabled: {item: lightningSwitch, property: "checked"},
                        lightningCycle: {item: cycleSlider, property: "value"}})
    // The streaks' values, as the rain's shader takes them (RainStreaks).
    readonly property color rainColor: colorButton.color
    readonly property real density: densitySlider.value
    readonly property real angle: angleSlider.value * Math.PI / 180
    readonly property real streakWidth: widthSlider.value
    readonly property real streakLength: lengthSlider.value
    readonly property bool foreground: foregroundSwitch.checked
    readonly property real speed: speedSlider.value
    readonly property bool wind: windSwitch.checked
    readonly property bool lightning: lightningSwitch.checked
    readonly property real lightningCycle: cycleSlider.value
    inputs: [rainPicture]
    // Unblurred, the streaks are drawn and blended onto the input in one pass; blurred, their
    // picture is drawn, blurred and blended onto it as the reference.
    layerEffect: blurRadius > 0 ? blurredBlend : streaksBlend

    NumberAnimation on time { from: 0; to: 1000; duration: 1000000; loops: Animation.Infinite; running: root.animated }

    Component {
        id: streaksBlend
        RainStreaks {
            rain: root
            blendOpacity: opacitySlider.value
            fragmentShader: blendBox.blendedShader("rain")
        }
    }
    Component {
        id: blurredBlend
        BlendEffect {
            reference: rainPicture
            blendOpacity: opacitySlider.value
            fragmentShader: blendBox.fragmentShader
        }
    }
    // The streaks, blurred: the outer item's layer holds the blur's output as the reference.
    Item {
        id: rainPicture
        width: root.width
        height: root.height
        opacity: 0
        visible: root.blurRadius > 0
        layer.enabled: visible
        RainStreaks {
            anchors.fill: parent
            rain: root
            fragmentShader: "qrc:Main/src/shader/rain.frag.qsb"
            layer.enabled: true
            layer.smooth: true
            layer.effect: SeparableBlur {
                resolution: root.resolution
                radius: root.blurRadius
                deviation: Math.max(1, root.blurRadius / 2)
            }
        }
    }

    Item {
        visible: false
        ColorPickerButton { id: colorButton; objectName: "rainColor"; name: qsTr("カラー"); color: "#ffffffff" }
        BlendModeComboBox { id: blendBox; objectName: "blendMode"; mode: "Add" }
        EffectSlider { id: opacitySlider; objectName: "blendOpacity"; name: qsTr("不透明度"); from: 0; to: 1; defaultValue: 0.5 }
        EffectSlider { id: blurSlider; objectName: "blur"; name: qsTr("ぼかし"); from: 0; to: 16; defaultValue: 0; isPercentage: false }
        EffectSlider { id: densitySlider; objectName: "rainDensity"; name: qsTr("量"); from: 0; to: 1; defaultValue: 0.5; isPercentage: false }
        EffectSlider { id: angleSlider; objectName: "rainOffset"; name: qsTr("角度"); from: -60; to: 60; defaultValue: 0; isPercentage: false }
        EffectSlider { id: widthSlider; objectName: "rainWidth"; name: qsTr("線の幅"); from: 0.5; to: 2; defaultValue: 1.5; isPercentage: false }
        EffectSlider { id: lengthSlider; objectName: "rainLength"; name: qsTr("線の長さ"); from: 0.5; to: 2; defaultValue: 1; isPercentage: false }
        XWSwitch { id: foregroundSwitch; objectName: "foregroundRainEnabled"; text: qsTr("前景の雨を表示する"); checked: true }
        EffectSlider { id: speedSlider; objectName: "rainSpeed"; name: qsTr("速さ"); from: 0; to: 2; defaultValue: 1; isPercentage: false }
        XWSwitch { id: windSwitch; objectName: "windEnabled"; text: qsTr("風を有効にする"); checked: true }
        XWSwitch { id: lightningSwitch; objectName: "lightningEnabled"; text: qsTr("雷を有効にする"); checked: true }
        EffectSlider { id: cycleSlider; objectName: "lightningCycle"; name: qsTr("雷の周期"); from: 10; to: 120; defaultValue: 60; isPercentage: false; visible: lightningSwitch.checked }
    }
}
