import QtQuick
import QtQuick.Particles
import "../effect"
import "../component"

// Paper slips tumbling down over the picture, each turning over through the frames of a sprite
// sheet while it drifts from side to side. The emitter runs only while the layer is on; its rate,
// speeds and size are held to the editors' ranges, so a crafted preset cannot flood the system.
// Moved in the chain, the layer starts again from an empty sky.
EffectLayer {
    id: root

    shaderId: "Confetti"
    name: qsTr("紙吹雪")
    icon: "../images/cake-candles-solid.svg"
    targetList: ["background", "overall"]
    readonly property real speed: Math.max(0, Math.min(4, speedSlider.value))
    readonly property real amount: Math.max(0, Math.min(5, amountSlider.value))
    readonly property real slipScale: Math.max(0, Math.min(5, scaleSlider.value))
    readonly property real fall: 300 * speed
    readonly property real fallVariation: 120 * speed
    uiList: [colorButton, speedSlider, amountSlider, scaleSlider]
    parameterEditors: ({color: {item: colorButton, property: "color"},
                        speed: {item: speedSlider, property: "value"},
                        amount: {item: amountSlider, property: "value"},
                        scale: {item: scaleSlider, property: "value"}})

    // Particles in flight belong to the place the layer left; its new place starts empty.
    onParentChanged: {
        if (confettiSystem)
            confettiSystem.reset()
    }

    Emitter {
        objectName: "emitter"
        system: confettiSystem
        group: "confetti"
        y: -100
        width: root.width
        height: 100
        enabled: root.layerEnabled
        emitRate: 5 * root.amount
        lifeSpan: root.height / Math.max(1, root.fall - root.fallVariation) * 1000
        size: 70 * root.slipScale
        sizeVariation: size * 0.4
        velocity: PointDirection { xVariation: 120 * root.speed; y: root.fall; yVariation: root.fallVariation }
        acceleration: PointDirection { xVariation: 90 * root.speed; y: -1 }
    }
    Wander {
        objectName: "wander"
        system: confettiSystem
        groups: ["confetti"]
        anchors.fill: parent
        affectedParameter: Wander.Velocity
        xVariance: 300
        pace: 700
    }
    XWParticle {
        objectName: "painter"
        anchors.fill: parent
        system: confettiSystem
        groups: ["confetti"]
        state: "sprite"
        source: "../images/confetti_B.png"
        frameDuration: 65
        color: colorButton.color
        alpha: colorButton.color.a
        entryEffect: ImageParticle.None
        rotationVariation: 360
        rotationVelocityVariation: 100
    }
    // Last, so that the emitter and the painter leave it before it goes.
    ParticleSystem {
        id: confettiSystem
        objectName: "system"
        anchors.fill: parent
    }

    Item {
        visible: false
        ColorPickerButton { id: colorButton; objectName: "color"; name: qsTr("カラー"); color: "#aaffffff" }
        EffectSlider { id: speedSlider; objectName: "speed"; name: qsTr("速さ"); from: 0; to: 4; defaultValue: 1 }
        EffectSlider { id: amountSlider; objectName: "amount"; name: qsTr("量"); from: 0; to: 5; defaultValue: 1 }
        EffectSlider { id: scaleSlider; objectName: "scale"; name: qsTr("スケール"); from: 0; to: 5; defaultValue: 1 }
    }
}
