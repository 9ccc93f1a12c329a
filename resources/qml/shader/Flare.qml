import QtQuick
import "../effect"

// A flare: a gradient from the light's colour to black screened onto the picture, the colour's
// alpha the blend's strength.
EffectLayer {
    id: root

    shaderId: "Flare"
    name: qsTr("フレア")
    icon: "../images/sun-solid.svg"
    readonly property int angle: Math.trunc(angleSlider.value)
    uiList: [colorButton, endSlider, angleSlider]
    keptParameters: ["opacity"]
    parameterEditors: ({color: {item: colorButton, property: "color"},
                        endPosition: {item: endSlider, property: "value"},
                        angle: {item: angleSlider, property: "value", toStored: v => Math.trunc(v),
                                fromStored: v => Math.trunc(angleSlider.value) === v ? angleSlider.value : v}})
    inputs: [gradientPicture]
    layerEffect: BlendEffect {
        reference: gradientPicture
        blendOpacity: colorButton.color.a
        fragmentShader: "qrc:Main/src/shader/screen.frag.qsb"
    }

    GradientSquare {
        id: gradientPicture
        angle: root.angle
        begin: 0
        beginColor: colorButton.color
        end: endSlider.value
        endColor: "#ff000000"
    }
    Item {
        visible: false
        ColorPickerButton { id: colorButton; objectName: "color"; name: qsTr("カラー"); color: "#b3ffffff" }
        EffectSlider { id: endSlider; objectName: "endPosition"; name: qsTr("強さ"); from: 0; to: 1; defaultValue: 0.5; isPercentage: false }
        EffectSlider { id: angleSlider; objectName: "angle"; name: qsTr("角度"); from: -90; to: 90; defaultValue: 0; isPercentage: false }
    }
}
