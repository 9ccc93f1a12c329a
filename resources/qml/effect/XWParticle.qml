import QtQuick
import QtQuick.Particles

// Paints the particles of a system's groups: one picture per particle ("image"), an animated
// sprite sheet of square frames in a row ("sprite") or items ("item"). The painter is built once
// the first picture has loaded (a sprite sheet's frame count is known then) and again at each
// change of state; a still-image painter follows its settings through its bindings.
Item {
    id: root

    property string state: "image"
    property string source: "../images/snow2.png"
    property ParticleSystem system: null
    property var groups: [""]
    property int frameCount: 1
    property int frameDuration: 100
    property color color: "white"
    property real redVariation: 0
    property real greenVariation: 0
    property real blueVariation: 0
    property real alpha: 1
    property real rotation: 0
    property real rotationVariation: 0
    property real rotationVelocity: 0
    property real rotationVelocityVariation: 0
    property bool autoRotation: false
    property var xVector: null
    property var yVector: null
    property int entryEffect: ImageParticle.Fade
    property Component delegate: Rectangle {
        width: 20
        height: 20
        radius: 10
        color: "white"
    }
    property bool fade: true
    property bool painterCreated: false
    property Item painter: null

    function buildPainter() {
        if ((state === "image" || state === "sprite") && source === "")
            return
        const running = system ? system.running : false
        if (system)
            system.pause()
        // The sprite painter keeps the sheet it is built with.
        const created = state === "item" ? itemPainter.createObject(root)
                      : state === "sprite" ? spritePainter.createObject(root, {sheet: source, sheetFrames: frameCount,
                                                                             sheetSize: loader.sourceSize})
                      : imagePainter.createObject(root)
        if (created) {
            if (painter)
                painter.destroy()
            painter = created
        }
        if (system && running)
            system.resume()
    }

    onStateChanged: if (painterCreated) buildPainter()

    Image {
        id: loader
        visible: false
        source: root.source
        onSourceSizeChanged: {
            if (sourceSize.height > 0)
                root.frameCount = Math.max(1, Math.floor(sourceSize.width / sourceSize.height))
            if (!root.painterCreated && sourceSize.width > 0) {
                root.painterCreated = true
                root.buildPainter()
            }
        }
    }

    Component {
        id: imagePainter
        ImageParticle {
            anchors.fill: parent
            system: root.system
            groups: root.groups
            source: root.source
            color: Qt.rgba(root.color.r, root.color.g, root.color.b, root.alpha)
            redVariation: root.redVariation
            greenVariation: root.greenVariation
            blueVariation: root.blueVariation
            alpha: root.alpha
            rotation: root.rotation
            rotationVariation: root.rotationVariation
            rotationVelocity: root.rotationVelocity
            rotationVelocityVariation: root.rotationVelocityVariation
            autoRotation: root.autoRotation
            xVector: root.xVector
            yVector: root.yVector
            entryEffect: root.entryEffect
        }
    }
    Component {
        id: spritePainter
        ImageParticle {
            id: spriteParticle
            property string sheet
            property int sheetFrames: 1
            property size sheetSize
            anchors.fill: parent
            system: root.system
            groups: root.groups
            color: Qt.rgba(root.color.r, root.color.g, root.color.b, root.alpha)
            redVariation: root.redVariation
            greenVariation: root.greenVariation
            blueVariation: root.blueVariation
            alpha: root.alpha
            rotation: root.rotation
            rotationVariation: root.rotationVariation
            rotationVelocity: root.rotationVelocity
            rotationVelocityVariation: root.rotationVelocityVariation
            autoRotation: root.autoRotation
            xVector: root.xVector
            yVector: root.yVector
            entryEffect: root.entryEffect
            sprites: Sprite {
                source: spriteParticle.sheet
                frameCount: spriteParticle.sheetFrames
                frameDuration: root.frameDuration
                frameWidth: spriteParticle.sheetFrames > 0 ? spriteParticle.sheetSize.width / spriteParticle.sheetFrames : 0
                frameHeight: spriteParticle.sheetSize.height
            }
        }
    }
    Component {
        id: itemPainter
        ItemParticle {
            anchors.fill: parent
            system: root.system
            groups: root.groups
            fade: root.fade
            delegate: root.delegate
        }
    }
}
