import QtQuick
import QtQuick.Controls.Basic
import "../component"
import "../effect"

// Lift, gamma and gain per channel and a contrast curve about a pivot. Choosing a preset sets
// the eleven curve values; loading the preset's name only selects it.
EffectLayer {
    id: root

    shaderId: "ColorGrading"
    name: qsTr("カラーグレーディング")
    icon: "../images/palette-solid.svg"
    readonly property string colorPreset: presetBox.currentIndex >= 0 ? presetIds[presetBox.currentIndex] : ""
    readonly property bool lumaPreservationEnabled: lumaBox.checked
    readonly property vector3d lift: Qt.vector3d(rLift.value, gLift.value, bLift.value)
    readonly property vector3d gamma: Qt.vector3d(rGamma.value, gGamma.value, bGamma.value)
    readonly property vector3d gain: Qt.vector3d(rGain.value, gGain.value, bGain.value)
    readonly property real contrast: contrastSlider.value
    readonly property real pivot: pivotSlider.value
    readonly property var presetIds: ["Origin", "Cinema", "Retro", "Film"]
    // R lift, gamma, gain, G ..., B ..., contrast, pivot.
    readonly property var presetValues: ({
        Origin: [0, 0, 1, 0, 0, 1, 0, 0, 1, 1.0, 0.5],
        Cinema: [-0.1, -0.2, 1.5, 0, -0.1, 1.0, 0, 0.1, 0.8, 1.0, 0.5],
        Retro: [-0.05, 0, 1.05, 0, 0, 1.0, -0.03, 0, 1.05, 1.1, 0.5],
        Film: [0, 0.05, 1.1, 0, 0, 1.05, 0, 0.1, 1.0, 1.1, 0.5]
    })
    property string channel: "R"
    readonly property var curveSliders: [rLift, rGamma, rGain, gLift, gGamma, gGain, bLift, bGamma, bGain, contrastSlider, pivotSlider]

    function applyPreset(id) {
        const values = presetValues[id]
        if (!values)
            return
        for (let i = 0; i < curveSliders.length; ++i)
            curveSliders[i].value = values[i]
    }

    uiList: [presetRow, channelRow, rLift, rGamma, rGain, gLift, gGamma, gGain, bLift, bGamma, bGain, previewButton,
             contrastSlider, pivotSlider]
    parameterEditors: ({colorPreset: {item: presetBox, property: "currentIndex", toStored: i => i >= 0 ? presetIds[i] : "",
                                      fromStored: id => presetIds.indexOf(String(id))},
                        lumaPreservationEnabled: {item: lumaBox, property: "checked"},
                        rLift: {item: rLift, property: "value"}, rGamma: {item: rGamma, property: "value"},
                        rGain: {item: rGain, property: "value"}, gLift: {item: gLift, property: "value"},
                        gGamma: {item: gGamma, property: "value"}, gGain: {item: gGain, property: "value"},
                        bLift: {item: bLift, property: "value"}, bGamma: {item: bGamma, property: "value"},
                        bGain: {item: bGain, property: "value"}, contrast: {item: contrastSlider, property: "value"},
                        pivot: {item: pivotSlider, property: "value"}})
    layerEffect: ShaderEffect {
        property vector3d lift: root.lift
        property vector3d gamma: root.gamma
        property vector3d gain: root.gain
        property real contrast: root.contrast
        property real pivot: root.pivot
        property int lumaPreservationEnabled: root.lumaPreservationEnabled ? 1 : 0
        fragmentShader: "qrc:Main/src/shader/color_grading.frag.qsb"
    }
    onLayerEnabledChanged: if (!layerEnabled && preview.item) preview.item.close()

    Item {
        visible: false
        Row {
            id: presetRow
            width: 300
            spacing: 12
            Column {
                spacing: 4
                XWText { text: qsTr("カラープリセット"); font.pixelSize: XWStyle.fontSmall }
                XWComboBox {
                    id: presetBox
                    objectName: "colorPreset"
                    width: 184
                    height: 28
                    model: root.presetIds
                    textModel: [qsTr("オリジナル"), qsTr("シネマティック"), qsTr("レトロ風"), qsTr("フィルム風")]
                    currentIndex: 2
                    onActivated: (index) => root.applyPreset(root.presetIds[index])
                }
            }
            XWCheckBox {
                id: lumaBox
                objectName: "lumaPreservationEnabled"
                anchors.bottom: parent.bottom
                text: qsTr("輝度を維持")
            }
        }
        Row {
            id: channelRow
            objectName: "channel"
            width: 300
            spacing: 12
            Repeater {
                model: ["R", "G", "B"]
                XWRadioButton {
                    required property string modelData
                    text: modelData
                    checked: root.channel === modelData
                    onClicked: root.channel = modelData
                }
            }
        }
        EffectSlider { id: rLift; objectName: "rLift"; name: qsTr("%1 リフト").arg("R"); from: -1; to: 1; defaultValue: -0.05; isPercentage: false; visible: root.channel === "R" }
        EffectSlider { id: rGamma; objectName: "rGamma"; name: qsTr("%1 ガンマ").arg("R"); from: -1; to: 1; defaultValue: 0; isPercentage: false; visible: root.channel === "R" }
        EffectSlider { id: rGain; objectName: "rGain"; name: qsTr("%1 ゲイン").arg("R"); from: 0.01; to: 16; defaultValue: 1.05; isPercentage: false; visible: root.channel === "R" }
        EffectSlider { id: gLift; objectName: "gLift"; name: qsTr("%1 リフト").arg("G"); from: -1; to: 1; defaultValue: 0; isPercentage: false; visible: root.channel === "G" }
        EffectSlider { id: gGamma; objectName: "gGamma"; name: qsTr("%1 ガンマ").arg("G"); from: -1; to: 1; defaultValue: 0; isPercentage: false; visible: root.channel === "G" }
        EffectSlider { id: gGain; objectName: "gGain"; name: qsTr("%1 ゲイン").arg("G"); from: 0.01; to: 16; defaultValue: 1.0; isPercentage: false; visible: root.channel === "G" }
        EffectSlider { id: bLift; objectName: "bLift"; name: qsTr("%1 リフト").arg("B"); from: -1; to: 1; defaultValue: -0.03; isPercentage: false; visible: root.channel === "B" }
        EffectSlider { id: bGamma; objectName: "bGamma"; name: qsTr("%1 ガンマ").arg("B"); from: -1; to: 1; defaultValue: 0; isPercentage: false; visible: root.channel === "B" }
        EffectSlider { id: bGain; objectName: "bGain"; name: qsTr("%1 ゲイン").arg("B"); from: 0.01; to: 16; defaultValue: 1.05; isPercentage: false; visible: root.channel === "B" }
        XWButton {
            id: previewButton
            objectName: "previewButton"
            width: 120
            height: 32
            text: qsTr("プレビュー")
            onClicked: {
                if (!root.layerEnabled)
                    return
                preview.active = true
                preview.item.show()
                preview.item.raise()
            }
        }
        EffectSlider { id: contrastSlider; objectName: "contrast"; name: qsTr("コントラスト"); from: 0; to: 3; defaultValue: 1.1; isPercentage: false }
        EffectSlider { id: pivotSlider; objectName: "pivot"; name: qsTr("ピボット"); from: 0; to: 1; defaultValue: 0.5; isPercentage: false }
    }
    Loader {
        id: preview
        active: false
        sourceComponent: ColorGradingPreview {
            sliders: root.curveSliders
        }
    }
}
