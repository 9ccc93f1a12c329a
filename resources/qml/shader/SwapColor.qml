import QtQuick
import "../effect"

// Colours near a chosen colour replaced by another; the chosen colour can be picked from the
// picture.
EffectLayer {
    id: root

    shaderId: "SwapColor"
    name: qsTr("特定色の変更")
    icon: "../images/eye-dropper-solid.svg"
    readonly property color subjectColor: subjectButton.color
    readonly property color goalColor: goalButton.color
    readonly property real hueRange: hueSlider.value
    readonly property real saturationRange: saturationSlider.value
    readonly property real valueRange: valueSlider.value
    property color colorBeforePicking
    uiList: [subjectRow, goalButton, hueSlider, saturationSlider, valueSlider]
    parameterEditors: ({subjectColor: {item: subjectButton, property: "color"},
                        goalColor: {item: goalButton, property: "color"},
                        hueRange: {item: hueSlider, property: "value"},
                        saturationRange: {item: saturationSlider, property: "value"},
                        valueRange: {item: valueSlider, property: "value"}})
    layerEffect: ShaderEffect {
        property color subjectColor: root.subjectColor
        property color goalColor: root.goalColor
        property real hueRange: root.hueRange
        property real saturationRange: root.saturationRange
        property real valueRange: root.valueRange
        fragmentShader: "qrc:Main/src/shader/swapcolor.frag.qsb"
    }

    Item {
        visible: false
        Row {
            id: subjectRow
            width: 300
            height: subjectButton.height
            spacing: 8
            ColorPickerButton { id: subjectButton; objectName: "subjectColor"; name: qsTr("変更前の色"); color: "#ffffffff" }
            Eyedropper {
                id: eyedropper
                objectName: "eyedropper"
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 4
                target: root.previousLayer ? root.previousLayer : root
                cpp: root.cpp
                onClicked: root.colorBeforePicking = subjectButton.color
                onSelectedColorChanged: (colour) => subjectButton.color = colour
                onCanceled: subjectButton.color = root.colorBeforePicking
            }
        }
        ColorPickerButton { id: goalButton; objectName: "goalColor"; name: qsTr("変更後の色"); color: "#ffffffff" }
        EffectSlider { id: hueSlider; objectName: "hueRange"; name: qsTr("色相の誤差範囲"); from: 0; to: 1; defaultValue: 0.05; isPercentage: false }
        EffectSlider { id: saturationSlider; objectName: "saturationRange"; name: qsTr("彩度の誤差範囲"); from: 0; to: 1; defaultValue: 0.5; value: 0.3; isPercentage: false }
        EffectSlider { id: valueSlider; objectName: "valueRange"; name: qsTr("明度の誤差範囲"); from: 0; to: 1; defaultValue: 0.5; value: 0.3; isPercentage: false }
    }
}
