import QtQuick
import "../effect"
import "../component"

// An old monitor, each part behind its switch: a curved screen, colour fringes, red, green and
// blue cells, moving scan lines, a flickering line and a band of shifted rows. Its clocks run
// while `animated` (a test stops them to set the times).
EffectLayer {
    id: root

    shaderId: "CRT"
    name: qsTr("古いモニター風")
    icon: "../images/crt.png"
    property bool animated: true
    property real fluctuate: 0
    property real timeScan: 0
    property real timeNoise: 0
    property real timeWarp: 0
    uiList: [chromaticSwitch, chromaticSlider, distortionSwitch, distortionSlider, pixelSwitch, scanSwitch, speedSlider,
             mixSlider, sizeSlider, noiseSwitch, warpSwitch, durationSlider]
    parameterEditors: ({switchChromatic: {item: chromaticSwitch, property: "checked"},
                        chromaticAmount: {item: chromaticSlider, property: "value"},
                        switchDistortion: {item: distortionSwitch, property: "checked"},
                        distortionAmount: {item: distortionSlider, property: "value"},
                        switchPixelRGB: {item: pixelSwitch, property: "checked"},
                        switchScanLines: {item: scanSwitch, property: "checked"},
                        speedScan: {item: speedSlider, property: "value"},
                        mixScanlinesAmount: {item: mixSlider, property: "value"},
                        sizeLines: {item: sizeSlider, property: "value"},
                        switchNoiseVoltage: {item: noiseSwitch, property: "checked"},
                        switchWarpScanline: {item: warpSwitch, property: "checked"},
                        warpScanlineDuration: {item: durationSlider, property: "value"}})
    layerEffect: ShaderEffect {
        property size resolution: root.resolution
        property int switchChromatic: chromaticSwitch.checked ? 1 : 0
        property real chromaticAmount: chromaticSlider.value
        property int switchDistortion: distortionSwitch.checked ? 1 : 0
        property real distortionAmount: distortionSlider.value
        property int switchPixelRGB: pixelSwitch.checked ? 1 : 0
        property int switchScanLines: scanSwitch.checked ? 1 : 0
        property real mixScanlinesAmount: mixSlider.value
        property int sizeLines: Math.max(1, Math.trunc(sizeSlider.value))
        property int switchNoiseVoltage: noiseSwitch.checked ? 1 : 0
        property int switchWarpScanline: warpSwitch.checked ? 1 : 0
        property real fluctuate: root.fluctuate
        property real timeScan: root.timeScan
        property real timeNoise: root.timeNoise
        property real timeWarp: root.timeWarp
        property real outerOpacity: root.targetType === "model" ? 0 : 1
        fragmentShader: "qrc:Main/src/shader/crt.frag.qsb"
    }

    NumberAnimation on fluctuate { from: 0; to: 1; duration: 100; loops: Animation.Infinite; running: root.animated }
    NumberAnimation on timeScan {
        from: 0
        to: 1
        duration: Math.max(1, Math.min(600, speedSlider.value))
        loops: Animation.Infinite
        running: root.animated
    }
    NumberAnimation on timeNoise { from: 0; to: 2; duration: 5000; loops: Animation.Infinite; running: root.animated }
    Timer {
        interval: 1000 / 60
        repeat: true
        triggeredOnStart: true
        running: root.animated && warpSwitch.checked && root.parent !== null
        onTriggered: {
            let t = root.timeWarp + 1 / (60 * Math.max(1, Math.min(5, durationSlider.value)))
            root.timeWarp = t > 2 ? t - 2 : t
        }
    }
    Item {
        visible: false
        XWSwitch { id: chromaticSwitch; objectName: "switchChromatic"; text: qsTr("色収差"); checked: true }
        EffectSlider { id: chromaticSlider; objectName: "chromaticAmount"; name: qsTr("色収差の強さ"); from: 0; to: 0.05; defaultValue: 0.001; isPercentage: false; visible: chromaticSwitch.checked }
        XWSwitch { id: distortionSwitch; objectName: "switchDistortion"; text: qsTr("画面のゆがみ"); checked: true }
        EffectSlider { id: distortionSlider; objectName: "distortionAmount"; name: qsTr("ゆがみの強さ"); from: 0; to: 2; defaultValue: 0.88; isPercentage: false; visible: distortionSwitch.checked }
        XWSwitch { id: pixelSwitch; objectName: "switchPixelRGB"; text: qsTr("モニター風"); checked: true }
        XWSwitch { id: scanSwitch; objectName: "switchScanLines"; text: qsTr("走査線"); checked: true }
        EffectSlider { id: speedSlider; objectName: "speedScan"; name: qsTr("走査線の速さ"); from: 1; to: 600; defaultValue: 123; isPercentage: false; visible: scanSwitch.checked }
        EffectSlider { id: mixSlider; objectName: "mixScanlinesAmount"; name: qsTr("走査線の合成量"); from: -1; to: 1; defaultValue: 0.5; isPercentage: false; visible: scanSwitch.checked }
        EffectSlider { id: sizeSlider; objectName: "sizeLines"; name: qsTr("走査線の大きさ"); from: 2; to: 50; defaultValue: 3; isPercentage: false; visible: scanSwitch.checked }
        XWSwitch { id: noiseSwitch; objectName: "switchNoiseVoltage"; text: qsTr("ノイズ（ちらつき）"); checked: true }
        XWSwitch { id: warpSwitch; objectName: "switchWarpScanline"; text: qsTr("ノイズ（ずれ）"); checked: true }
        EffectSlider { id: durationSlider; objectName: "warpScanlineDuration"; name: qsTr("ノイズ（ずれ）の移動時間"); from: 1; to: 5; defaultValue: 3; isPercentage: false; visible: warpSwitch.checked }
    }
}
