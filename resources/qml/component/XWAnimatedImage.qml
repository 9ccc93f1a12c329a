import QtQuick

// Clipped with its children to a mask: by default a rounded rectangle of the radius.
AnimatedImage {
    id: root

    property real radius: 0
    property Item mask: defaultMask
    property bool maskReverse: false

    layer.enabled: radius > 0
    layer.effect: XWMaskEffect {
        maskItem: root.mask
        reverse: root.maskReverse
    }

    Rectangle {
        id: defaultMask
        anchors.fill: parent
        radius: root.radius
        visible: false
        layer.enabled: true
    }
}
