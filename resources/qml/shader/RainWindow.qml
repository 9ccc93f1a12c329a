import QtQuick
import QtQuick.Particles
import "../effect"
import "../component"

// Rain on a fogged window pane: the picture behind it blurred, clear where drops run down and
// cling to the glass, each drop bending the picture behind it a little. The drops are particles
// drawn into a hidden picture; the emitters run only while the layer is on, and every rate and
// size is held to its editor's range, so a crafted preset cannot flood the system. The slow
// warp of the clinging drops runs while `animated` (a test stops it).
EffectLayer {
    id: root

    shaderId: "RainWindow"
    name: qsTr("窓の雨")
    icon: "../images/droplet-solid.svg"
    targetList: ["background", "overall"]
    property bool animated: true
    property real time2: 0
    readonly property real amount: Math.max(0, Math.min(5, amountSlider.value))
    readonly property real sizeScale: Math.max(0.1, Math.min(2, scaleSlider.value))
    readonly property real intensity: Math.max(0, Math.min(1, intensitySlider.value))
    readonly property int fogRadius: Math.floor(Math.max(0, Math.min(8, radiusSlider.value)))
    // The running streaks' fall, in px/s.
    readonly property real streakFall: Math.max(150, 350 * sizeScale)
    readonly property real streakFallVariation: Math.max(30, 100 * sizeScale)
    uiList: [amountSlider, scaleSlider, intensitySlider, radiusSlider]
    parameterEditors: ({amount: {item: amountSlider, property: "value"},
                        sizeScale: {item: scaleSlider, property: "value"},
                        intensity: {item: intensitySlider, property: "value"},
                        radius: {item: radiusSlider, property: "value"}})
    inputs: [fog, dropPicture]
    layerEffect: ShaderEffect {
        property var reference: fog
        property var bump: dropPicture
        property size resolution: root.resolution
        property real delta: 5
        property real linear: root.intensity
        property real s: 20
        fragmentShader: "qrc:Main/src/shader/rain_window.frag.qsb"
    }

    function clear() {
        fogCopy.sourceItem = null
    }

    NumberAnimation on time2 { from: 0; to: 10; duration: 3600000; loops: Animation.Infinite; running: root.animated }

    // The fogged pane: the picture below, blurred; copied only while the layer is on.
    Item {
        id: fog
        width: root.width
        height: root.height
        opacity: 0
        layer.enabled: true
        ShaderEffectSource {
            id: fogCopy
            objectName: "fogCopy"
            anchors.fill: parent
            live: true
            sourceItem: root.layerEnabled && root.previousLayer !== fog ? root.previousLayer : null
            layer.enabled: true
            layer.smooth: true
            layer.effect: SeparableBlur {
                resolution: root.resolution
                radius: root.fogRadius
                deviation: Math.max(1, root.fogRadius / 2)
            }
        }
    }

    // The drops on the pane, softened; their picture's slope bends the picture behind them.
    Item {
        id: dropPicture
        objectName: "dropPicture"
        width: root.width
        height: root.height
        opacity: 0
        layer.enabled: true

        ParticleSystem {
            id: dropSystem
            objectName: "system"
            anchors.fill: parent
        }
        Emitter {
            objectName: "emitter_rain"
            system: dropSystem
            group: "rain"
            x: -0.1 * root.width
            y: -0.5 * root.height
            width: 1.2 * root.width
            height: 2 * root.height
            enabled: root.layerEnabled
            emitRate: Math.min(6 * root.amount, 12)
            lifeSpan: 2 * root.height / (root.streakFall - root.streakFallVariation) * 1000
            size: 250 * root.sizeScale
            velocity: PointDirection {
                xVariation: 75 * root.sizeScale
                y: root.streakFall
                yVariation: root.streakFallVariation
            }
        }
        Emitter {
            objectName: "emitter_big"
            system: dropSystem
            group: "big"
            anchors.fill: parent
            enabled: root.layerEnabled
            emitRate: 14 * root.amount
            lifeSpan: 10000
            lifeSpanVariation: 2000
            size: 30 * root.sizeScale
            sizeVariation: 10 * root.sizeScale
            velocity: PointDirection { y: 3; yVariation: 1 }
        }
        Emitter {
            objectName: "emitter_small"
            system: dropSystem
            group: "small"
            anchors.fill: parent
            enabled: root.layerEnabled
            emitRate: 100 * root.amount
            lifeSpan: 3000
            lifeSpanVariation: 2000
            size: Math.max(5, 10 * root.sizeScale)
            sizeVariation: Math.max(1, 2 * root.sizeScale)
            endSize: 0
        }

        Item {
            anchors.fill: parent
            layer.enabled: true
            layer.smooth: true
            layer.effect: SeparableBlur {
                resolution: root.resolution
                radius: 4
                deviation: 2
            }
            // The running streaks, with a still ripple.
            Item {
                anchors.fill: parent
                layer.enabled: true
                layer.effect: ShaderEffect {
                    property real amplitude: 0.005
                    property real frequency: 0.2
                    property real complexity: 2
                    property real size: 0.1
                    property real time: 0
                    property real time2: 0
                    fragmentShader: "qrc:Main/src/shader/woble.frag.qsb"
                }
                XWParticle {
                    objectName: "painter_rain"
                    anchors.fill: parent
                    system: dropSystem
                    groups: ["rain"]
                    source: "../images/raindrip.png"
                    autoRotation: true
                    rotation: -90
                }
            }
            // The clinging drops and specks, under a slowly changing warp.
            Item {
                anchors.fill: parent
                layer.enabled: true
                layer.effect: ShaderEffect {
                    property real amplitude: 0
                    property real frequency: 0
                    property real complexity: 3.32
                    property real size: 0.125
                    property real time: 0
                    property real time2: root.time2
                    fragmentShader: "qrc:Main/src/shader/woble.frag.qsb"
                }
                Item {
                    anchors.fill: parent
                    layer.enabled: true
                    layer.smooth: true
                    layer.effect: SeparableBlur {
                        resolution: root.resolution
                        radius: 4
                        deviation: 2
                    }
                    XWParticle {
                        objectName: "painter_big"
                        anchors.fill: parent
                        system: dropSystem
                        groups: ["big"]
                        source: "../images/raindrop_large.png"
                        entryEffect: ImageParticle.Fade
                    }
                }
                XWParticle {
                    objectName: "painter_small"
                    anchors.fill: parent
                    system: dropSystem
                    groups: ["small"]
                    source: "../images/raindrop.png"
                    entryEffect: ImageParticle.None
                }
            }
        }
    }

    Item {
        visible: false
        EffectSlider { id: amountSlider; objectName: "amount"; name: qsTr("量"); from: 0; to: 5; defaultValue: 1 }
        EffectSlider { id: scaleSlider; objectName: "sizeScale"; name: qsTr("スケール"); from: 0.1; to: 2; defaultValue: 1 }
        EffectSlider { id: intensitySlider; objectName: "intensity"; name: qsTr("雨の濃さ"); from: 0; to: 1; defaultValue: 1 }
        EffectSlider { id: radiusSlider; objectName: "radius"; name: qsTr("ぼかし"); from: 0; to: 8; defaultValue: 3; isPercentage: false }
    }
}
