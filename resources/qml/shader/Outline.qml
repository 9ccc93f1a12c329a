import QtQuick
import "../effect"
import "../component"

// Line drawing: the picture's edges as lines of one colour, alone or over the picture. A finer
// line width reads the picture at a finer step.
EffectLayer {
    id: root

    shaderId: "Outline"
    name: qsTr("線画抽出")
    icon: "../images/user-regular.svg"
    readonly property real zoomScale: 13 - widthSlider.value
    uiList: [colorButton, widthSlider, originalBox]
    keptParameters: ["deltaX", "lineOpacity"]
    parameterEditors: ({color: {item: colorButton, property: "color"},
                        zoomScale: {item: widthSlider, property: "value", fromStored: v => 13 - v, toStored: v => 13 - v},
                        showOriginal: {item: originalBox, property: "checked"}})
    layerEffect: ShaderEffect {
        property size resolution: Qt.size(root.resolution.width * root.zoomScale, root.resolution.height * root.zoomScale)
        property real delta: 1
        property vector3d lineColor: Qt.vector3d(colorButton.color.r, colorButton.color.g, colorButton.color.b)
        property real lineOpacity: colorButton.color.a
        property int showOriginal: originalBox.checked ? 1 : 0
        fragmentShader: "qrc:Main/src/shader/outline.frag.qsb"
    }

    Item {
        visible: false
        ColorPickerButton { id: colorButton; objectName: "color"; name: qsTr("カラー"); color: "#ff000000" }
        EffectSlider { id: widthSlider; objectName: "zoomScale"; name: qsTr("線の太さ"); from: 1; to: 12; defaultValue: 12; isPercentage: false }
        XWCheckBox { id: originalBox; objectName: "showOriginal"; text: qsTr("原画を表示する"); checked: false }
    }
}
