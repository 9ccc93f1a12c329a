import QtQuick
import QtQuick.Particles
import "../effect"
import "../component"

// Shooting stars crossing the picture along the chosen angle, each leaving a trail of fading
// dots, coloured by a slowly shifting rainbow of noise and blended onto the picture. The
// emitters run only while the layer is on; rates, speeds and sizes are held to the editors'
// ranges, so a crafted preset cannot flood the system. The blend mode is chosen in the editor
// but not stored.
EffectLayer {
    id: root

    shaderId: "Comet"
    name: qsTr("流れ星")
    icon: "../images/star.png"
    targetList: ["background", "overall"]
    property bool animated: true
    property real time: 0
    readonly property real speed: Math.max(0.1, Math.min(3, speedSlider.value))
    readonly property real amount: Math.max(0.1, Math.min(2, amountSlider.value))
    readonly property real starScale: Math.max(0.1, Math.min(2, scaleSlider.value))
    readonly property real angle: Math.max(0, Math.min(360, angleSlider.value))
    readonly property real theta: angle * Math.PI / 180
    // Stored without editors of their own.
    property real saturation: 0.4
    property real brightness: 1.0
    uiList: [speedSlider, amountSlider, scaleSlider, angleSlider, blendBox, opacitySlider]
    keptParameters: ["saturation", "brightness"]
    parameterEditors: ({speed: {item: speedSlider, property: "value"},
                        amount: {item: amountSlider, property: "value"},
                        scale: {item: scaleSlider, property: "value"},
                        angle: {item: angleSlider, property: "value"},
                        opacity: {item: opacitySlider, property: "value"}})
    onCppParameterChanged: (name, value) => {
        const number = Number(value)
        if (!isFinite(number))
            return
        if (name === "saturation")
            saturation = number
        else if (name === "brightness")
            brightness = number
    }
    inputs: [cometPicture]
    effectValid: blendBox.currentIndex >= 0
    layerEffect: BlendEffect {
        reference: cometPicture
        blendOpacity: opacitySlider.value
        fragmentShader: blendBox.fragmentShader
    }

    NumberAnimation on time { from: 0; to: 10000; duration: 20000000; loops: Animation.Infinite; running: root.animated }

    // The stars and their trails, coloured by the noise: the blend's reference (the
    // outer layer holds the coloured picture; the inner one is the stars as they are drawn).
    Item {
        id: cometPicture
        width: root.width
        height: root.height
        opacity: 0
        layer.enabled: true
        Item {
            anchors.fill: parent
            layer.enabled: true
            layer.effect: ShaderEffect {
                property real time: root.time
                property size resolution: root.resolution
                property real saturation: root.saturation
                property real brightness: root.brightness
                property real speed: root.speed
                property real angle: root.theta
                fragmentShader: "qrc:Main/src/shader/comet.frag.qsb"
            }

            Emitter {
                objectName: "emitter"
                system: cometSystem
                group: "Comet"
                x: root.width / 8 * 1.41 * Math.cos(root.theta)
                y: -root.height / 8 * 1.41 * Math.sin(root.theta)
                width: root.width
                height: root.height
                enabled: root.layerEnabled
                emitRate: 3 * root.amount
                lifeSpan: 1500
                lifeSpanVariation: 500
                size: 40 * root.starScale
                endSize: 10 * root.starScale
                velocity: AngleDirection { angle: 180 - root.angle; angleVariation: 15; magnitude: 450 * root.speed }
            }
            TrailEmitter {
                objectName: "trail"
                system: cometSystem
                group: "tail"
                follow: "Comet"
                enabled: root.layerEnabled
                emitRatePerParticle: 10
                emitShape: EllipseShape {}
                emitWidth: TrailEmitter.ParticleSize
                emitHeight: TrailEmitter.ParticleSize
                lifeSpan: 1000
                size: 5 * root.starScale
                sizeVariation: 2 * root.starScale
                endSize: 20 * root.starScale
            }
            XWParticle {
                objectName: "starPainter"
                anchors.fill: parent
                system: cometSystem
                groups: ["Comet"]
                source: "../images/star.png"
                autoRotation: true
                rotation: 30
                rotationVelocityVariation: 120 * root.speed
                alpha: 1
            }
            XWParticle {
                objectName: "tailPainter"
                anchors.fill: parent
                system: cometSystem
                groups: ["tail"]
                source: "../images/circle.png"
                autoRotation: true
                rotation: 30
                alpha: 0.3
            }
            // Last, so that the emitters and painters leave it before it goes.
            ParticleSystem {
                id: cometSystem
                objectName: "system"
                anchors.fill: parent
            }
        }
    }

    Item {
        visible: false
        EffectSlider { id: speedSlider; objectName: "speed"; name: qsTr("速度"); from: 0.1; to: 3; defaultValue: 1 }
        EffectSlider { id: amountSlider; objectName: "amount"; name: qsTr("量"); from: 0.1; to: 2; defaultValue: 1 }
        EffectSlider { id: scaleSlider; objectName: "scale"; name: qsTr("大きさ"); from: 0.1; to: 2; defaultValue: 1; isPercentage: false }
        EffectSlider { id: angleSlider; objectName: "angle"; name: qsTr("角度"); from: 0; to: 360; defaultValue: 45; isPercentage: false }
        BlendModeComboBox { id: blendBox; objectName: "blendMode"; width: 188; mode: "Mix" }
        EffectSlider { id: opacitySlider; objectName: "opacity"; name: qsTr("不透明度"); from: 0; to: 1; defaultValue: 0.9 }
    }
}
