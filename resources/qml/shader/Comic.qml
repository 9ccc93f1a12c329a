import QtQuick
import "../effect"
import "../component"

// Comic toning: black, white and a screen tone between, with ink lines, alone or multiplied
// over the picture. A tone type the box does not list is drawn as dots.
EffectLayer {
    id: root

    shaderId: "Comic"
    name: qsTr("コミック")
    icon: "../images/comic.svg"
    readonly property var toneIds: ["dots", "grain", "crossHatching", "gradient"]
    uiList: [shadowSlider, highlightSlider, toneRow, sizeSlider, edgeSlider, originalBox]
    parameterEditors: ({shadowThreshold: {item: shadowSlider, property: "value"},
                        highlightThreshold: {item: highlightSlider, property: "value"},
                        toneType: {item: toneBox, property: "currentIndex", fromStored: v => Math.max(0, toneIds.indexOf(v)),
                                   toStored: i => toneIds[Math.max(0, i)]},
                        toneSize: {item: sizeSlider, property: "value"},
                        edgeWidth: {item: edgeSlider, property: "value"},
                        showOriginal: {item: originalBox, property: "checked"}})
    layerEffect: ShaderEffect {
        property size resolution: root.resolution
        property real shadowThreshold: shadowSlider.value
        property real highlightThreshold: highlightSlider.value
        property int toneType: Math.max(0, toneBox.currentIndex)
        property real toneSize: sizeSlider.value
        property real edgeWidth: edgeSlider.value / 2
        property int showOriginal: originalBox.checked ? 1 : 0
        fragmentShader: "qrc:Main/src/shader/comic.frag.qsb"
    }

    Item {
        visible: false
        EffectSlider { id: shadowSlider; objectName: "shadowThreshold"; name: qsTr("黒のしきい値"); from: 0; to: 1; defaultValue: 0.1 }
        EffectSlider { id: highlightSlider; objectName: "highlightThreshold"; name: qsTr("白のしきい値"); from: 0; to: 1; defaultValue: 0.5 }
        Column {
            id: toneRow
            width: 300
            spacing: 4
            XWText { text: qsTr("トーンの種類"); font.pixelSize: XWStyle.fontSmall }
            XWComboBox {
                id: toneBox
                objectName: "toneType"
                width: 188
                height: 28
                model: root.toneIds
                textModel: [qsTr("網点"), qsTr("砂目"), qsTr("カケアミ"), qsTr("グラデーション")]
                currentIndex: 0
            }
        }
        EffectSlider { id: sizeSlider; objectName: "toneSize"; name: qsTr("トーンの大きさ"); from: 3; to: 24; defaultValue: 5; isInteger: true; isPercentage: false }
        EffectSlider { id: edgeSlider; objectName: "edgeWidth"; name: qsTr("線の太さ"); from: 1; to: 4; defaultValue: 1; isPercentage: false }
        XWCheckBox { id: originalBox; objectName: "showOriginal"; text: qsTr("オリジナルを表示する"); checked: false }
    }
}
