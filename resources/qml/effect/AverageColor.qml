import QtQuick

// The mean colour of a picture, opaque, in every texel of a small square: the picture scaled to
// the square, then averaged along its rows and down its columns. Drawn at opacity 0: it exists
// only as a texture for a blend.
Item {
    id: root

    property Item sourceItem: null

    width: 100
    height: 100
    opacity: 0
    layer.enabled: true
    layer.effect: ShaderEffect {
        property size resolution: Qt.size(root.width, root.height)
        property int isMainProcess: 1
        fragmentShader: "qrc:Main/src/shader/blend.frag.qsb"
    }

    Item {
        anchors.fill: parent
        layer.enabled: true
        layer.effect: ShaderEffect {
            property size resolution: Qt.size(root.width, root.height)
            property int isMainProcess: 0
            fragmentShader: "qrc:Main/src/shader/blend.frag.qsb"
        }
        ShaderEffectSource {
            anchors.fill: parent
            sourceItem: root.sourceItem
            textureSize: Qt.size(root.width, root.height)
            live: true
        }
    }
}
