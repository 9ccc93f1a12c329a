import QtQuick
import "../effect"

// Dots in cells whose size follows the cell's darkness: black (mono), the cell's colour, or
// cyan, magenta and yellow inks, on a base colour.
EffectLayer {
    id: root

    shaderId: "Halftone"
    name: qsTr("ハーフトーン")
    icon: "../images/halftone.svg"
    readonly property color baseColor: baseButton.color
    readonly property int checkPoint: modeSlider.selectedCheckPoint
    readonly property real size: sizeSlider.value
    readonly property real darkArea: darkSlider.value
    readonly property real brightArea: brightSlider.value
    readonly property real darkAreaRGB: darkRgbSlider.value
    readonly property real brightAreaRGB: brightRgbSlider.value
    readonly property real amountC: cSlider.value
    readonly property real amountM: mSlider.value
    readonly property real amountY: ySlider.value
    readonly property real amountK: kSlider.value
    uiList: [baseButton, modeSlider, sizeSlider, cSlider, mSlider, ySlider, kSlider, darkRgbSlider, brightRgbSlider,
             darkSlider, brightSlider]
    parameterEditors: ({baseColor: {item: baseButton, property: "color"},
                        checkPoint: {item: modeSlider, property: "selectedCheckPoint"},
                        size: {item: sizeSlider, property: "value"},
                        darkArea: {item: darkSlider, property: "value"}, brightArea: {item: brightSlider, property: "value"},
                        darkAreaRGB: {item: darkRgbSlider, property: "value"},
                        brightAreaRGB: {item: brightRgbSlider, property: "value"},
                        amountC: {item: cSlider, property: "value"}, amountM: {item: mSlider, property: "value"},
                        amountY: {item: ySlider, property: "value"}, amountK: {item: kSlider, property: "value"}})
    layerEffect: ShaderEffect {
        property size resolution: root.resolution
        property int size: Math.round(root.size)
        property color baseColor: root.baseColor
        property int checkPoint: root.checkPoint
        property real brightArea: root.brightArea
        property real darkArea: root.darkArea
        property real darkAreaRGB: root.darkAreaRGB
        property real brightAreaRGB: root.brightAreaRGB
        property real amountC: root.amountC
        property real amountM: root.amountM
        property real amountY: root.amountY
        property real amountK: root.amountK
        fragmentShader: "qrc:Main/src/shader/halftone.frag.qsb"
    }

    Item {
        visible: false
        ColorPickerButton { id: baseButton; objectName: "baseColor"; name: qsTr("カラー"); color: "#ffffff" }
        StepSlider { id: modeSlider; objectName: "checkPoint"; labels: ["Mono", "Color", "CMYK"] }
        EffectSlider { id: sizeSlider; objectName: "size"; name: qsTr("大きさ"); from: 2; to: 20; defaultValue: 5; isInteger: true; isPercentage: false }
        EffectSlider { id: cSlider; objectName: "amountC"; name: qsTr("シアンの量"); from: -1; to: 1; defaultValue: 0; isPercentage: false; visible: root.checkPoint === 2 }
        EffectSlider { id: mSlider; objectName: "amountM"; name: qsTr("マゼンタの量"); from: -1; to: 1; defaultValue: 0; isPercentage: false; visible: root.checkPoint === 2 }
        EffectSlider { id: ySlider; objectName: "amountY"; name: qsTr("イエローの量"); from: -1; to: 1; defaultValue: 0; isPercentage: false; visible: root.checkPoint === 2 }
        EffectSlider { id: kSlider; objectName: "amountK"; name: qsTr("ブラックの量"); from: 0; to: 10; defaultValue: 0; isPercentage: false; visible: root.checkPoint === 2 }
        EffectSlider { id: darkRgbSlider; objectName: "darkAreaRGB"; name: qsTr("暗さの範囲"); from: -1; to: 1; defaultValue: 0; isPercentage: false; visible: root.checkPoint === 1 }
        EffectSlider { id: brightRgbSlider; objectName: "brightAreaRGB"; name: qsTr("明るさの範囲"); from: -1; to: 1; defaultValue: 0; isPercentage: false; visible: root.checkPoint === 1 }
        EffectSlider { id: darkSlider; objectName: "darkArea"; name: qsTr("暗さの範囲"); from: -1; to: 1; defaultValue: 0; isPercentage: false; visible: root.checkPoint === 0 }
        EffectSlider { id: brightSlider; objectName: "brightArea"; name: qsTr("明るさの範囲"); from: -1; to: 1; defaultValue: 0; isPercentage: false; visible: root.checkPoint === 0 }
    }
}
