import QtQuick
import Qt5Compat.GraphicalEffects

// A monochrome icon in the colour its place asks for: the picture gives the shape, the colour
// overlay the colour.
Item {
    id: root

    property alias source: image.source
    property color color: XWStyle.menuIconColor
    property bool colorChange: true
    property alias fillMode: image.fillMode
    property alias mirror: image.mirror

    // Icons are drawn at the size their place gives them.
    implicitWidth: 16
    implicitHeight: 16

    Image {
        id: image
        anchors.fill: parent
        fillMode: Image.PreserveAspectFit
        // An icon's first picture is drawn on the image loader's thread, so that a window's first
        // frame does not wait for all its icons and their smaller levels; it shows a frame or two
        // later. Later pictures (a new size, a new source) are drawn at once, as one loaded apart
        // would leave the icon blank until it came, and an icon that resizes would flicker.
        asynchronous: true
        onStatusChanged: if (status !== Image.Loading) asynchronous = false
        mipmap: true
        smooth: true
        sourceSize: Qt.size(Math.max(1, root.width) * 2, Math.max(1, root.height) * 2)
        visible: !root.colorChange
    }

    ColorOverlay {
        anchors.fill: image
        source: image
        color: root.color
        visible: root.colorChange
    }
}
