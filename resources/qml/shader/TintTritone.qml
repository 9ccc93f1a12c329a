import QtQuick
import "../component"
import "../effect"

// The picture toned by one, two or three colours along its luma.
EffectLayer {
    id: root

    shaderId: "TintTritone"
    name: qsTr("カラートーン")
    icon: "../images/tint-tritone.png"
    readonly property int toneCount: toneBox.currentIndex + 1
    readonly property color highlightColor: highlightButton.color
    readonly property color midtoneColor: midtoneButton.color
    readonly property color shadowColor: shadowButton.color
    readonly property real amount: amountSlider.value
    uiList: [toneRow, highlightButton, midtoneButton, shadowButton, amountSlider]
    parameterEditors: ({toneCount: {item: toneBox, property: "currentIndex", toStored: i => i + 1, fromStored: n => n - 1},
                        highlightColor: {item: highlightButton, property: "color"},
                        midtoneColor: {item: midtoneButton, property: "color"},
                        shadowColor: {item: shadowButton, property: "color"},
                        amount: {item: amountSlider, property: "value"}})
    layerEffect: ShaderEffect {
        property int toneCount: root.toneCount
        property color highlightColor: root.highlightColor
        property color midtoneColor: root.midtoneColor
        property color shadowColor: root.shadowColor
        property real amount: root.amount
        fragmentShader: "qrc:Main/src/shader/tintTritone.frag.qsb"
    }

    Item {
        visible: false
        Column {
            id: toneRow
            width: 300
            spacing: 4
            XWText { text: qsTr("トーン数"); font.pixelSize: XWStyle.fontSmall }
            XWComboBox {
                id: toneBox
                objectName: "toneCount"
                width: 188
                height: 28
                model: ["1", "2", "3"]
                currentIndex: 2
            }
        }
        ColorPickerButton { id: highlightButton; objectName: "highlightColor"; name: qsTr("ハイライト"); opacityEnabled: false; color: "#ffffff"; visible: root.toneCount >= 2 }
        ColorPickerButton { id: midtoneButton; objectName: "midtoneColor"; name: qsTr("中間調"); opacityEnabled: false; color: "#3c3c7f"; visible: root.toneCount !== 2 }
        ColorPickerButton { id: shadowButton; objectName: "shadowColor"; name: qsTr("シャドー"); opacityEnabled: false; color: "#000000"; visible: root.toneCount >= 2 }
        EffectSlider { id: amountSlider; objectName: "amount"; name: qsTr("不透明度"); from: 0; to: 1; defaultValue: 1 }
    }
}
