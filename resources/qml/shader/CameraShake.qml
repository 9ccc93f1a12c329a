import QtQuick
import "../effect"

// A hand-held camera: the picture, zoomed about its centre, moved by smooth noise that a 60 Hz
// timer walks along. Pixels moved in from outside are black, or transparent on the model's own
// target. A test stops the timer (`animated`) and sets `offset` itself.
EffectLayer {
    id: root

    shaderId: "CameraShake"
    name: qsTr("カメラ揺れ")
    icon: "../images/video-solid.svg"
    property bool animated: true
    property point offset: Qt.point(0, 5000)
    readonly property real zoom: zoomSlider.value
    uiList: [speedXSlider, speedYSlider, amplitudeXSlider, amplitudeYSlider, zoomSlider]
    parameterEditors: ({speedX: {item: speedXSlider, property: "value"}, speedY: {item: speedYSlider, property: "value"},
                        amplitudeX: {item: amplitudeXSlider, property: "value"},
                        amplitudeY: {item: amplitudeYSlider, property: "value"},
                        scale: {item: zoomSlider, property: "value"}})
    inputs: [shaken]
    layerEffect: BlendEffect {
        reference: shaken
        blendOpacity: 0
        reverse: 1
        fragmentShader: "qrc:Main/src/shader/mix.frag.qsb"
    }
    function clear() {
        zoomed.sourceItem = null
    }

    // The centre 1 / zoom of the layer below, at the layer's own resolution.
    ShaderEffectSource {
        id: zoomed
        objectName: "zoomed"
        visible: false
        sourceItem: root.previousLayer
        hideSource: false
        readonly property real w: root.width / Math.max(1, root.zoom)
        readonly property real h: root.height / Math.max(1, root.zoom)
        sourceRect: Qt.rect((root.width - w) / 2, (root.height - h) / 2, w, h)
        textureSize: Qt.size(Math.max(1, root.resolution.width), Math.max(1, root.resolution.height))
    }
    ShaderEffect {
        id: shaken
        width: root.width
        height: root.height
        opacity: 0
        layer.enabled: true
        property var source: zoomed
        property point offset: root.offset
        property real amplitudeX: amplitudeXSlider.value
        property real amplitudeY: amplitudeYSlider.value
        property real outerOpacity: root.targetType === "model" ? 0 : 1
        fragmentShader: "qrc:Main/src/shader/camerashake.frag.qsb"
    }
    Timer {
        interval: 1000 / 60
        repeat: true
        running: root.animated
        onTriggered: {
            let x = root.offset.x
            let y = root.offset.y
            if (x > 10000)
                x -= 10000
            if (y > 15000)
                y -= 10000
            root.offset = Qt.point(x + 0.0083333 * speedXSlider.value, y + 0.0083333 * speedYSlider.value)
        }
    }
    Item {
        visible: false
        EffectSlider { id: speedXSlider; objectName: "speedX"; name: qsTr("揺れの速さX"); from: 0; to: 2; defaultValue: 1; isPercentage: false }
        EffectSlider { id: speedYSlider; objectName: "speedY"; name: qsTr("揺れの速さY"); from: 0; to: 2; defaultValue: 1; isPercentage: false }
        EffectSlider { id: amplitudeXSlider; objectName: "amplitudeX"; name: qsTr("揺れの大きさX"); from: 0; to: 1; defaultValue: 0.05; isPercentage: false }
        EffectSlider { id: amplitudeYSlider; objectName: "amplitudeY"; name: qsTr("揺れの大きさY"); from: 0; to: 1; defaultValue: 0.1; isPercentage: false }
        EffectSlider { id: zoomSlider; objectName: "scale"; name: qsTr("拡大"); from: 1; to: 2; defaultValue: 1; isPercentage: false }
    }
}
