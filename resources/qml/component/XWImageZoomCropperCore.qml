import QtQuick

// The image under a fixed crop: it always covers the view, zooms about the point under the
// pointer and can be dragged.
Rectangle {
    id: root

    property alias imageSource: image.source
    property real imageScale: 1.0
    property bool isDraggable: true
    readonly property real fitRatio: image.sourceSize.width > 0 && image.sourceSize.height > 0
                                     ? Math.max(width / image.sourceSize.width, height / image.sourceSize.height) : 1
    readonly property real imageWidth: image.sourceSize.width * fitRatio
    readonly property real imageHeight: image.sourceSize.height * fitRatio
    readonly property real cropX: imageWidth > 0 ? -image.x / (imageWidth * imageScale) : 0
    readonly property real cropY: imageHeight > 0 ? -image.y / (imageHeight * imageScale) : 0
    readonly property real cropW: imageWidth > 0 ? width / (imageWidth * imageScale) : 0
    readonly property real cropH: imageHeight > 0 ? height / (imageHeight * imageScale) : 0
    property real previousScale: 1.0

    width: 250
    height: 200
    clip: true
    color: "transparent"

    function clampPosition() {
        image.x = XWFunctions.clamp(width - imageWidth * imageScale, image.x, 0)
        image.y = XWFunctions.clamp(height - imageHeight * imageScale, image.y, 0)
    }

    function centre() {
        image.x = -(imageWidth * imageScale - width) / 2
        image.y = -(imageHeight * imageScale - height) / 2
        previousScale = imageScale
        clampPosition()
    }

    // Laid out after the image was read, the view centres it again.
    onWidthChanged: if (image.status === Image.Ready) centre()
    onHeightChanged: if (image.status === Image.Ready) centre()

    onImageScaleChanged: {
        // The image point under the pointer (or the view's centre) stays where it is.
        const over = dragArea.containsMouse
        const px = over ? (dragArea.mouseX - image.x) / previousScale : (width / 2 - image.x) / previousScale
        const py = over ? (dragArea.mouseY - image.y) / previousScale : (height / 2 - image.y) / previousScale
        image.x -= px * (imageScale - previousScale)
        image.y -= py * (imageScale - previousScale)
        previousScale = imageScale
        clampPosition()
    }

    Image {
        anchors.fill: parent
        source: "qrc:/qml/images/checkerboard.svg"
        fillMode: Image.Tile
        sourceSize: Qt.size(32, 32)
    }

    Image {
        id: image
        width: root.imageWidth * root.imageScale
        height: root.imageHeight * root.imageScale
        onStatusChanged: if (status === Image.Ready) root.centre()
    }

    MouseArea {
        id: dragArea
        anchors.fill: parent
        hoverEnabled: true
        enabled: root.isDraggable
        cursorShape: pressed ? Qt.ClosedHandCursor : Qt.OpenHandCursor
        property point start
        property point imageStart
        onPressed: (mouse) => {
            start = Qt.point(mouse.x, mouse.y)
            imageStart = Qt.point(image.x, image.y)
        }
        onPositionChanged: (mouse) => {
            if (!pressed)
                return
            image.x = imageStart.x + mouse.x - start.x
            image.y = imageStart.y + mouse.y - start.y
            root.clampPosition()
        }
    }
}
