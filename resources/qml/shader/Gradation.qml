import QtQuick
import "../effect"

// A linear gradient between two colours, at an angle, blended onto the picture.
EffectLayer {
    id: root

    shaderId: "Gradation"
    name: qsTr("グラデーション")
    icon: "../images/gradation.png"
    readonly property string blendMode: blendBox.mode
    readonly property real gradationOpacity: opacitySlider.value
    readonly property color beginColor: beginButton.color
    readonly property color endColor: endButton.color
    readonly property real begin: beginSlider.value
    readonly property real end: endSlider.value
    readonly property int angle: Math.trunc(angleSlider.value)
    uiList: [blendBox, opacitySlider, beginButton, endButton, beginSlider, endSlider, angleSlider]
    keptParameters: ["beginAlpha", "endAlpha"]
    effectValid: blendBox.currentIndex >= 0
    // The angle is stored whole; a stored angle equal to the slider's whole part leaves the
    // slider where it is, so its own position survives saving and loading.
    parameterEditors: ({blendMode: {item: blendBox, property: "mode"},
                        opacity: {item: opacitySlider, property: "value"},
                        beginColor: {item: beginButton, property: "color"},
                        endColor: {item: endButton, property: "color"},
                        begin: {item: beginSlider, property: "value"},
                        end: {item: endSlider, property: "value"},
                        angle: {item: angleSlider, property: "value", toStored: v => Math.trunc(v),
                                fromStored: v => Math.trunc(angleSlider.value) === v ? angleSlider.value : v}})
    inputs: [gradientPicture]
    layerEffect: BlendEffect {
        reference: gradientPicture
        blendOpacity: root.gradationOpacity
        fragmentShader: blendBox.fragmentShader
    }

    GradientSquare {
        id: gradientPicture
        angle: root.angle
        begin: root.begin
        beginColor: root.beginColor
        end: root.end
        endColor: root.endColor
    }
    Item {
        visible: false
        BlendModeComboBox { id: blendBox; objectName: "blendMode"; width: 188; mode: "Mix" }
        EffectSlider { id: opacitySlider; objectName: "opacity"; name: qsTr("グラデーション不透明度"); from: 0; to: 1; defaultValue: 0.5 }
        ColorPickerButton { id: beginButton; objectName: "beginColor"; name: qsTr("開始カラー"); color: "#ffffffff" }
        ColorPickerButton { id: endButton; objectName: "endColor"; name: qsTr("終了カラー"); color: "#ff000000" }
        EffectSlider { id: beginSlider; objectName: "begin"; name: qsTr("グラデーション開始位置"); from: 0; to: 1; defaultValue: 0 }
        EffectSlider { id: endSlider; objectName: "end"; name: qsTr("グラデーション終了位置"); from: 0; to: 1; defaultValue: 1 }
        EffectSlider { id: angleSlider; objectName: "angle"; name: qsTr("角度"); from: -180; to: 180; defaultValue: 0; isPercentage: false }
    }
}
