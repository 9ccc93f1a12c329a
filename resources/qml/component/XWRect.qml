import QtQuick

// A rectangle whose children are clipped to a mask: by default one of its own radius.
Rectangle {
    id: root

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
