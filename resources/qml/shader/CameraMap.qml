import QtQuick
import "../effect"
import "../component"

// Moves the picture's vanishing point, stretching each side of it linearly; the moved point can
// be marked.
EffectLayer {
    id: root

    shaderId: "CameraMap"
    name: qsTr("簡易カメラマップ")
    beta: true
    uiList: [pointBox, pointXSlider, pointYSlider, moveXSlider, moveYSlider]
    parameterEditors: ({vanishingPointVisible: {item: pointBox, property: "checked"},
                        vanishingPointX: {item: pointXSlider, property: "value"},
                        vanishingPointY: {item: pointYSlider, property: "value"},
                        zurashiX: {item: moveXSlider, property: "value"},
                        zurashiY: {item: moveYSlider, property: "value"}})
    layerEffect: ShaderEffect {
        property int vanishingPointVisible: pointBox.checked ? 1 : 0
        property point vanishingPoint: Qt.point(pointXSlider.value, pointYSlider.value)
        property point zurashi: Qt.point(moveXSlider.value, moveYSlider.value)
        fragmentShader: "qrc:Main/src/shader/cameramap.frag.qsb"
    }

    Item {
        visible: false
        XWCheckBox { id: pointBox; objectName: "vanishingPointVisible"; text: qsTr("消失点を表示する"); checked: true }
        EffectSlider { id: pointXSlider; objectName: "vanishingPointX"; name: qsTr("消失点X"); from: 0; to: 1; defaultValue: 0.5; isPercentage: false }
        EffectSlider { id: pointYSlider; objectName: "vanishingPointY"; name: qsTr("消失点Y"); from: 0; to: 1; defaultValue: 0.5; isPercentage: false }
        EffectSlider { id: moveXSlider; objectName: "zurashiX"; name: qsTr("移動量X"); from: -1; to: 1; defaultValue: 0; isPercentage: false }
        EffectSlider { id: moveYSlider; objectName: "zurashiY"; name: qsTr("移動量Y"); from: -1; to: 1; defaultValue: 0; isPercentage: false }
    }
}
