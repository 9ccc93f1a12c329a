import QtQuick
import "../effect"
import "../component"

// A fisheye lens about a chosen centre, with a zoom about that centre, read with one filtered
// sample.
EffectLayer {
    id: root

    shaderId: "Fisheye"
    readsOnlyItsSource: true
    name: qsTr("魚眼レンズ")
    icon: "../images/fisheye.png"
    uiList: [strengthSlider, centerXSlider, centerYSlider, scaleSlider]
    parameterEditors: ({distortion: {item: strengthSlider, property: "value"},
                        distortionCenterX: {item: centerXSlider, property: "value"},
                        distortionCenterY: {item: centerYSlider, property: "value"},
                        scale: {item: scaleSlider, property: "value"}})
    layerEffect: ShaderEffect {
        property size resolution: root.resolution
        property int centerPointVisible: centerBox.checked ? 1 : 0
        property int screenProportion: proportionBox.checked ? 1 : 0
        property real distortion: strengthSlider.value
        property real distortionCenterX: centerXSlider.value
        property real distortionCenterY: centerYSlider.value
        property real resolutionScale: scaleSlider.value
        fragmentShader: "qrc:Main/src/shader/fisheye.frag.qsb"
    }

    Item {
        visible: false
        EffectSlider { id: strengthSlider; objectName: "distortion"; name: qsTr("強さ"); from: -1; to: 1; defaultValue: 0.6; isPercentage: false }
        EffectSlider { id: centerXSlider; objectName: "distortionCenterX"; name: qsTr("中心の位置") + " X"; from: 0; to: 1; defaultValue: 0.5; isPercentage: false }
        EffectSlider { id: centerYSlider; objectName: "distortionCenterY"; name: qsTr("中心の位置") + " Y"; from: 0; to: 1; defaultValue: 0.5; isPercentage: false }
        EffectSlider { id: scaleSlider; objectName: "scale"; name: qsTr("拡大率"); from: 1; to: 4; defaultValue: 1; isPercentage: false }
        // Fixed switches of the lens, not offered.
        XWCheckBox { id: centerBox; text: qsTr("中心の位置を表示する"); checked: false }
        XWCheckBox { id: proportionBox; text: qsTr("画面比率"); checked: true }
    }
}
