import QtQuick
import "../effect"
import "../component"

// A fisheye lens about a chosen centre, with a zoom about that centre, resampled edge-adaptively
// so the zoom stays sharp.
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
        // The lens's power and scale (see the shader), the same for every pixel.
        readonly property var lens: {
            const w = Math.max(resolution.width, 1), h = Math.max(resolution.height, 1)
            const a = w / h
            const mx = Math.abs(distortionCenterX - 0.5) + 0.5
            const my = (Math.abs(distortionCenterY - 0.5) + 0.5) / (screenProportion ? a : 1)
            const strength = Math.min(Math.max(distortion, -1), 1)
            const length = Math.hypot(mx, my)
            const k = Math.PI / length * (strength >= 0 ? strength * 0.45 : strength * 0.12)
            if (k > 0)
                return {power: k, scale: length / Math.tan(length * k)}
            if (k < 0) {
                const bound = a >= 1 ? my : mx
                return {power: k, scale: bound / Math.atan(10 * -k * bound)}
            }
            return {power: 0, scale: 1}
        }
        property real lensPower: lens.power
        property real lensScale: lens.scale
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
