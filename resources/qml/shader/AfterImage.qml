import QtQuick
import "../effect"

// A trail behind a moving figure: each frame the last trail, blurred and faded by preOpacity,
// lies under the current picture, so older pictures fade away frame by frame. The trail is
// rebuilt (and starts afresh) when the layer moves in the stack, and released when it leaves.
EffectLayer {
    id: root

    shaderId: "AfterImage"
    name: qsTr("残像")
    icon: "../images/user-group-solid.svg"
    targetList: ["model"]
    readonly property real radius: radiusSlider.value
    readonly property real preOpacity: opacitySlider.value
    uiList: [radiusSlider, opacitySlider]
    parameterEditors: ({radius: {item: radiusSlider, property: "value"}, preOpacity: {item: opacitySlider, property: "value"}})
    inputs: [trail]
    function clear() {
        restart.stop()
        trail.active = false
    }

    onParentChanged: if (trail.active) restart.restart()
    Timer {
        id: restart
        interval: 100
        onTriggered: {
            trail.active = false
            trail.active = true
        }
    }
    Loader {
        id: trail
        objectName: "trail"
        width: root.width
        height: root.height
        visible: root.layerEnabled
        active: true
        sourceComponent: Item {
            id: frame
            width: trail.width
            height: trail.height
            // The trail's own picture of the frame before.
            ShaderEffectSource {
                id: lastFrame
                visible: false
                sourceItem: frame
                recursive: true
                hideSource: false
                live: true
            }
            ShaderEffect {
                id: fading
                anchors.fill: parent
                property var source: lastFrame
                property size resolution: root.resolution
                property int horizontal: 1
                property real deviation: Math.max(1, root.radius / 2)
                property int radius: Math.trunc(root.radius)
                property real preOpacity: root.preOpacity
                fragmentShader: "qrc:Main/src/shader/after_image.frag.qsb"
                layer.enabled: true
                layer.effect: ShaderEffect {
                    property size resolution: fading.resolution
                    property int horizontal: 0
                    property real deviation: fading.deviation
                    property int radius: fading.radius
                    property real preOpacity: fading.preOpacity
                    fragmentShader: "qrc:Main/src/shader/after_image.frag.qsb"
                }
            }
            ShaderEffectSource {
                anchors.fill: parent
                sourceItem: root.previousLayer
                hideSource: false
            }
        }
    }
    Item {
        visible: false
        EffectSlider { id: radiusSlider; objectName: "radius"; name: qsTr("ぼかし"); from: 0; to: 4; defaultValue: 2; isPercentage: false }
        EffectSlider { id: opacitySlider; objectName: "preOpacity"; name: qsTr("残像の濃さ"); from: 0; to: 0.97; defaultValue: 0.9 }
    }
}
