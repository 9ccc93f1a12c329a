import QtQuick
import "../effect"

// The model tinted with the background's mean colour: the colour correction's blend-colour
// layer of the model target. Where no background is offered the mean is opaque black.
EffectLayer {
    id: root

    shaderId: "BlendColor"
    name: qsTr("ブレンドカラー(モデル)")
    icon: "../images/eye-dropper-solid.svg"
    copyRequestList: ["background"]
    readonly property real blendRate: opacitySlider.value
    readonly property string blendMode: blendBox.mode
    uiList: [opacitySlider, blendBox]
    effectValid: blendBox.currentIndex >= 0
    changesPicture: root.blendRate > 0
    parameterEditors: ({opacity: {item: opacitySlider, property: "value"}, blendMode: {item: blendBox, property: "mode"}})
    inputs: [average]
    layerEffect: BlendEffect {
        reference: average
        blendOpacity: root.blendRate
        fragmentShader: blendBox.fragmentShader
    }

    AverageColor {
        id: average
        sourceItem: root.copyList.length > 0 ? root.copyList[0] : null
    }
    Item {
        visible: false
        EffectSlider { id: opacitySlider; objectName: "opacity"; name: qsTr("ブレンド率"); from: 0; to: 1; defaultValue: 0.15 }
        BlendModeComboBox { id: blendBox; objectName: "blendMode"; mode: "Mix" }
    }
}
