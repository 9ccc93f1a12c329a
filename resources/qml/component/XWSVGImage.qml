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
