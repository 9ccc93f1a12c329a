import QtQuick
import Qt5Compat.GraphicalEffects

// A crop of an image chosen by its edges and corners; the crop stays inside the painted image
// and never gets narrower or lower than the minimum size.
Item {
    id: root

    property alias imageSource: image.source
    property real minImageWidth: 50
    property real minImageHeight: 50
    property real outerOpacity: 0.6
    property real margins: 15
    property real mouseAreaSize: 30
    property real markThickness: 3
    property color markColor: XWStyle.edgeCroperHandleColor
    readonly property real markLength: mouseAreaSize / 2

    property real cropLeft: 0
    property real cropTop: 0
    property real cropRight: 0
    property real cropBottom: 0
    readonly property real imageLeft: Math.round(image.x + (image.width - image.paintedWidth) / 2)
    readonly property real imageTop: Math.round(image.y + (image.height - image.paintedHeight) / 2)
    readonly property real imageRight: imageLeft + image.paintedWidth
    readonly property real imageBottom: imageTop + image.paintedHeight
    readonly property real cropX: image.paintedWidth > 0 ? (cropLeft - imageLeft) / image.paintedWidth : 0
    readonly property real cropY: image.paintedHeight > 0 ? (cropTop - imageTop) / image.paintedHeight : 0
    readonly property real cropW: image.paintedWidth > 0 ? (cropRight - cropLeft) / image.paintedWidth : 0
    readonly property real cropH: image.paintedHeight > 0 ? (cropBottom - cropTop) / image.paintedHeight : 0

    function resetCrop() {
        cropLeft = Math.floor(imageLeft)
        cropTop = Math.floor(imageTop)
        cropRight = imageRight
        cropBottom = imageBottom
    }

    // Moves the crop edges a handle stands on to the pointer, within the limits.
    function moveEdges(px, py, left, top, right, bottom) {
        if (left)
            cropLeft = XWFunctions.clamp(imageLeft, px, Math.max(imageLeft, cropRight - minImageWidth))
        if (right)
            cropRight = XWFunctions.clamp(Math.min(imageRight, cropLeft + minImageWidth), px, imageRight)
        if (top)
            cropTop = XWFunctions.clamp(imageTop, py, Math.max(imageTop, cropBottom - minImageHeight))
        if (bottom)
            cropBottom = XWFunctions.clamp(Math.min(imageBottom, cropTop + minImageHeight), py, imageBottom)
    }

    Image {
        x: root.imageLeft
        y: root.imageTop
        width: image.paintedWidth
        height: image.paintedHeight
        source: "qrc:/qml/images/checkerboard.svg"
        fillMode: Image.Tile
        sourceSize: Qt.size(32, 32)
    }

    Image {
        id: image
        anchors.fill: parent
        anchors.margins: root.margins
        fillMode: Image.PreserveAspectFit
        // Once the painted size and place have both settled: the painted width changes before
        // the height, and a new layout moves the picture even where its painted size stays.
        onStatusChanged: if (status === Image.Ready) Qt.callLater(root.resetCrop)
        onPaintedWidthChanged: Qt.callLater(root.resetCrop)
        onPaintedHeightChanged: Qt.callLater(root.resetCrop)
        onWidthChanged: Qt.callLater(root.resetCrop)
        onHeightChanged: Qt.callLater(root.resetCrop)
    }

    // The painted image outside the crop is dimmed.
    Repeater {
        model: [
            [root.imageLeft, root.imageTop, image.paintedWidth, root.cropTop - root.imageTop],
            [root.imageLeft, root.cropBottom, image.paintedWidth, root.imageBottom - root.cropBottom],
            [root.imageLeft, root.cropTop, root.cropLeft - root.imageLeft, root.cropBottom - root.cropTop],
            [root.cropRight, root.cropTop, root.imageRight - root.cropRight, root.cropBottom - root.cropTop],
        ]
        Rectangle {
            required property var modelData
            x: modelData[0]; y: modelData[1]
            width: Math.max(0, modelData[2]); height: Math.max(0, modelData[3])
            color: "black"
            opacity: root.outerOpacity
        }
    }

    component Handle: Item {
        id: handle
        property bool atLeft: false
        property bool atTop: false
        property bool atRight: false
        property bool atBottom: false
        readonly property bool corner: (atLeft || atRight) && (atTop || atBottom)
        readonly property real edgeX: atLeft ? root.cropLeft : atRight ? root.cropRight : (root.cropLeft + root.cropRight) / 2
        readonly property real edgeY: atTop ? root.cropTop : atBottom ? root.cropBottom : (root.cropTop + root.cropBottom) / 2
        property alias cursorShape: area.cursorShape

        x: edgeX - width / 2
        y: edgeY - height / 2
        width: corner || atLeft || atRight ? root.mouseAreaSize : Math.max(0, root.cropRight - root.cropLeft - root.mouseAreaSize)
        height: corner || atTop || atBottom ? root.mouseAreaSize : Math.max(0, root.cropBottom - root.cropTop - root.mouseAreaSize)

        Item {
            id: mark
            anchors.fill: parent
            // The corner's L, or the edge's bar.
            Rectangle {
                visible: handle.corner || handle.atTop || handle.atBottom
                width: handle.corner ? root.markThickness + root.markLength : root.markLength + 2 * root.markThickness
                height: root.markThickness
                x: handle.corner ? (handle.atLeft ? parent.width / 2 - root.markThickness : parent.width / 2 - root.markLength) : (parent.width - width) / 2
                y: handle.atTop ? parent.height / 2 - root.markThickness : parent.height / 2
                color: root.markColor
            }
            Rectangle {
                visible: handle.corner || handle.atLeft || handle.atRight
                width: root.markThickness
                height: handle.corner ? root.markThickness + root.markLength : root.markLength + 2 * root.markThickness
                x: handle.atLeft ? parent.width / 2 - root.markThickness : parent.width / 2
                y: handle.corner ? (handle.atTop ? parent.height / 2 - root.markThickness : parent.height / 2 - root.markLength) : (parent.height - height) / 2
                color: root.markColor
            }
        }
        DropShadow {
            anchors.fill: mark
            source: mark
            color: "black"
            opacity: 0.3
            radius: 3
            horizontalOffset: handle.atLeft ? -2.5 : handle.atRight ? 2.5 : 0
            verticalOffset: handle.atTop ? -2.5 : handle.atBottom ? 2.5 : 0
        }

        MouseArea {
            id: area
            anchors.fill: parent
            preventStealing: true
            onPositionChanged: (mouse) => {
                if (!pressed)
                    return
                const p = mapToItem(root, mouse.x, mouse.y)
                root.moveEdges(p.x, p.y, handle.atLeft, handle.atTop, handle.atRight, handle.atBottom)
            }
        }
    }

    Handle { objectName: "leftEdge"; atLeft: true; cursorShape: Qt.SizeHorCursor }
    Handle { objectName: "rightEdge"; atRight: true; cursorShape: Qt.SizeHorCursor }
    Handle { objectName: "topEdge"; atTop: true; cursorShape: Qt.SizeVerCursor }
    Handle { objectName: "bottomEdge"; atBottom: true; cursorShape: Qt.SizeVerCursor }
    Handle { objectName: "topLeft"; atLeft: true; atTop: true; cursorShape: Qt.SizeFDiagCursor }
    Handle { objectName: "bottomRight"; atRight: true; atBottom: true; cursorShape: Qt.SizeFDiagCursor }
    Handle { objectName: "topRight"; atRight: true; atTop: true; cursorShape: Qt.SizeBDiagCursor }
    Handle { objectName: "bottomLeft"; atLeft: true; atBottom: true; cursorShape: Qt.SizeBDiagCursor }
}
