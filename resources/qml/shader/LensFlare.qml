import QtQuick
import "../effect"
import "../component"

// A lens flare drawn over the whole picture and blended onto it: the main light at the light
// position, with diffraction spikes, a veil, ghosts and edge rings each behind its switch. The
// light position wobbles on a 200 ms clock while `animated` (a test stops it).
EffectLayer {
    id: root

    shaderId: "LensFlare"
    name: qsTr("レンズフレア")
    icon: "../images/lens_flare.png"
    property bool animated: true
    property real wobbleClock: 0
    readonly property bool ringsShown: veilSwitch.checked || ghostSwitch.checked || edgeSwitch.checked
    uiList: [blendBox, colorButton, posXSlider, posYSlider, whitenessSlider, wobleSlider, angleSlider, spikeSwitch,
             raysSlider, lengthSlider, veilSwitch, ghostSwitch, shapeSlider, ghostRadiusSlider, edgeSwitch,
             edgeRadiusSlider, intensitySlider]
    effectValid: blendBox.currentIndex >= 0
    parameterEditors: ({blendMode: {item: blendBox, property: "mode"},
                        flareColor: {item: colorButton, property: "color"},
                        lightPosX: {item: posXSlider, property: "value"},
                        lightPosY: {item: posYSlider, property: "value"},
                        whitenessAmount: {item: whitenessSlider, property: "value"},
                        woble: {item: wobleSlider, property: "value"},
                        lowLightRotationAngle: {item: angleSlider, property: "value"},
                        switchDiffractionSpike: {item: spikeSwitch, property: "checked"},
                        rays: {item: raysSlider, property: "value"},
                        lengthRay: {item: lengthSlider, property: "value"},
                        switchVeilingFlare: {item: veilSwitch, property: "checked"},
                        switchSensorFlare: {item: ghostSwitch, property: "checked"},
                        sensorFlareShape: {item: shapeSlider, property: "value"},
                        sensorFlareRadius: {item: ghostRadiusSlider, property: "value"},
                        switchGhostingFlare: {item: edgeSwitch, property: "checked"},
                        ghostingFlareRadius: {item: edgeRadiusSlider, property: "value"},
                        lightIntensity: {item: intensitySlider, property: "value"},
                        // One editor for both shapes: the edge rings' shape is always the ghosts'.
                        sensorGhostingShape: {item: shapeSlider, property: "value"}})
    inputs: [flarePicture]
    layerEffect: BlendEffect {
        reference: flarePicture
        blendOpacity: 1
        fragmentShader: blendBox.fragmentShader
    }

    NumberAnimation on wobbleClock { from: 0; to: 0.01; duration: 200; loops: Animation.Infinite; running: root.animated }

    ShaderEffect {
        id: flarePicture
        width: root.width
        height: root.height
        opacity: 0
        layer.enabled: true
        property size resolution: root.resolution
        property real lightPosX: posXSlider.value
        property real lightPosY: posYSlider.value
        property real whitenessAmount: whitenessSlider.value
        property real time: root.wobbleClock * wobleSlider.value
        property real lowLightRotationAngle: angleSlider.value
        property int rays: Math.max(1, Math.round(raysSlider.value))
        property real lengthRay: lengthSlider.value
        property int sensorFlareShape: Math.max(1, Math.round(shapeSlider.value))
        property real sensorFlareRadius: ghostRadiusSlider.value
        property int sensorGhostingShape: sensorFlareShape
        property real ghostingFlareRadius: edgeRadiusSlider.value
        property real lightIntensity: intensitySlider.value
        property int enableDiffractionSpike: spikeSwitch.checked ? 1 : 0
        property int enableVeilingFlare: veilSwitch.checked ? 1 : 0
        property int enableSensorFlare: ghostSwitch.checked ? 1 : 0
        property int enableGhostingFlare: edgeSwitch.checked ? 1 : 0
        property vector4d flareColor: Qt.vector4d(colorButton.color.r, colorButton.color.g, colorButton.color.b,
                                                  colorButton.color.a)
        fragmentShader: "qrc:Main/src/shader/lens_flare.frag.qsb"
    }
    Item {
        visible: false
        BlendModeComboBox { id: blendBox; objectName: "blendMode"; width: 188; mode: "Screen" }
        ColorPickerButton { id: colorButton; objectName: "flareColor"; name: qsTr("カラー"); color: "#ffffff" }
        EffectSlider { id: posXSlider; objectName: "lightPosX"; name: qsTr("光源の位置 X"); from: 0; to: 1; defaultValue: 0.08; isPercentage: false }
        EffectSlider { id: posYSlider; objectName: "lightPosY"; name: qsTr("光源の位置 Y"); from: 0; to: 0.5; defaultValue: 0.12; isPercentage: false }
        EffectSlider { id: whitenessSlider; objectName: "whitenessAmount"; name: qsTr("発光の強さ"); from: 0; to: 1; defaultValue: 0 }
        EffectSlider { id: wobleSlider; objectName: "woble"; name: qsTr("揺れ"); from: 0; to: 1; defaultValue: 0.5 }
        EffectSlider { id: angleSlider; objectName: "lowLightRotationAngle"; name: qsTr("角度"); from: -0.5; to: 0.5; defaultValue: 0; isPercentage: false; visible: root.ringsShown }
        XWSwitch { id: spikeSwitch; objectName: "switchDiffractionSpike"; text: qsTr("回折スパイクを表示"); checked: true }
        EffectSlider { id: raysSlider; objectName: "rays"; name: qsTr("光線の数"); from: 1; to: 11; defaultValue: 7; isInteger: true; isPercentage: false; visible: spikeSwitch.checked }
        EffectSlider { id: lengthSlider; objectName: "lengthRay"; name: qsTr("光線の長さ"); from: 0; to: 5; defaultValue: 0.5; isPercentage: false; visible: spikeSwitch.checked }
        XWSwitch { id: veilSwitch; objectName: "switchVeilingFlare"; text: qsTr("レンズフレア（ベール）を表示"); checked: true }
        XWSwitch { id: ghostSwitch; objectName: "switchSensorFlare"; text: qsTr("ゴーストを表示"); checked: true }
        EffectSlider { id: shapeSlider; objectName: "sensorFlareShape"; name: qsTr("ゴーストの形状"); from: 3; to: 20; defaultValue: 7; isInteger: true; isPercentage: false; visible: ghostSwitch.checked || edgeSwitch.checked }
        EffectSlider { id: ghostRadiusSlider; objectName: "sensorFlareRadius"; name: qsTr("ゴーストの大きさ"); from: 0; to: 5; defaultValue: 1; isPercentage: false; visible: ghostSwitch.checked }
        XWSwitch { id: edgeSwitch; objectName: "switchGhostingFlare"; text: qsTr("レンズフレア（エッジ）を表示"); checked: true }
        EffectSlider { id: edgeRadiusSlider; objectName: "ghostingFlareRadius"; name: qsTr("レンズフレア（エッジ）の大きさ"); from: 0; to: 1; defaultValue: 0.5; isPercentage: false; visible: edgeSwitch.checked }
        EffectSlider { id: intensitySlider; objectName: "lightIntensity"; name: qsTr("レンズフレア（エッジ）の強さ"); from: 0; to: 0.2; defaultValue: 0.02; isPercentage: false; visible: edgeSwitch.checked }
    }
}
