import QtQuick
import "../effect"

// A coloured band around the figure's opaque area, hard or softened. The range is stored whole;
// a stored range equal to the slider's rounded value leaves the slider where it is.
EffectLayer {
    id: root

    shaderId: "AreaScaling"
    name: qsTr("アウトライン")
    icon: "../images/user-regular.svg"
    targetList: ["model"]
    uiList: [colorButton, rangeSlider, blurSlider]
    keptParameters: ["opacity"]
    parameterEditors: ({color: {item: colorButton, property: "color"},
                        delta: {item: rangeSlider, property: "value", toStored: v => Math.round(v),
                                fromStored: v => Math.round(rangeSlider.value) === v ? rangeSlider.value : v},
                        blurRate: {item: blurSlider, property: "value"}})
    layerEffect: ShaderEffect {
        property size resolution: root.resolution
        property real areaOpacity: colorButton.color.a
        property real blurRate: blurSlider.value
        property int delta: Math.round(rangeSlider.value)
        property vector3d areaColor: Qt.vector3d(colorButton.color.r, colorButton.color.g, colorButton.color.b)
        fragmentShader: "qrc:Main/src/shader/area_scaling.frag.qsb"
    }

    Item {
        visible: false
        ColorPickerButton { id: colorButton; objectName: "color"; name: qsTr("カラー"); color: "#ff000000" }
        EffectSlider { id: rangeSlider; objectName: "delta"; name: qsTr("範囲"); from: 1; to: 5; defaultValue: 5; isPercentage: false }
        EffectSlider { id: blurSlider; objectName: "blurRate"; name: qsTr("ぼかし"); from: 0; to: 1; defaultValue: 0 }
    }
}
