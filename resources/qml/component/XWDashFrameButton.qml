import QtQuick
import QtQuick.Shapes

// A tile for adding something: a dashed rounded frame around a plus sign and an optional text.
Rectangle {
    id: root

    property real plusSize: 18
    property real plusWidth: 3
    property bool plusVisible: true
    property string text: ""
    property color borderColor: XWStyle.dashFrameButtonColor
    property color plusColor: XWStyle.dashFrameButtonColor
    property color hoveredBorderColor: XWStyle.medThemeColor
    property color hoveredPlusColor: XWStyle.themeColor
    readonly property bool hovered: area.containsMouse

    signal clicked(var mouse)

    width: 100
    height: 100
    radius: 8
    color: "transparent"
    layer.enabled: true
    layer.samples: XWStyle.layerSamples

    Shape {
        anchors.fill: parent
        ShapePath {
            strokeWidth: 2
            strokeColor: root.hovered ? root.hoveredBorderColor : root.borderColor
            fillColor: "transparent"
            strokeStyle: ShapePath.DashLine
            dashPattern: [1, 3]
            joinStyle: ShapePath.RoundJoin
            startX: root.radius; startY: 1
            PathLine { x: root.width - root.radius; y: 1 }
            PathArc { x: root.width - 1; y: root.radius; radiusX: root.radius - 1; radiusY: root.radius - 1 }
            PathLine { x: root.width - 1; y: root.height - root.radius }
            PathArc { x: root.width - root.radius; y: root.height - 1; radiusX: root.radius - 1; radiusY: root.radius - 1 }
            PathLine { x: root.radius; y: root.height - 1 }
            PathArc { x: 1; y: root.height - root.radius; radiusX: root.radius - 1; radiusY: root.radius - 1 }
            PathLine { x: 1; y: root.radius }
            PathArc { x: root.radius; y: 1; radiusX: root.radius - 1; radiusY: root.radius - 1 }
        }
    }

    // The plus, and the text beside it when there is one, centred together.
    Row {
        anchors.centerIn: parent
        spacing: 8
        Item {
            anchors.verticalCenter: parent.verticalCenter
            width: root.plusSize
            height: root.plusSize
            visible: root.plusVisible
            Rectangle { anchors.centerIn: parent; width: root.plusSize; height: root.plusWidth; color: root.hovered ? root.hoveredPlusColor : root.plusColor }
            Rectangle { anchors.centerIn: parent; width: root.plusWidth; height: root.plusSize; color: root.hovered ? root.hoveredPlusColor : root.plusColor }
        }
        XWText {
            anchors.verticalCenter: parent.verticalCenter
            visible: text !== ""
            text: root.text
            elide: Text.ElideRight
            width: Math.min(implicitWidth, root.width - 32 - (root.plusVisible ? root.plusSize + 8 : 0))
        }
    }

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: (mouse) => {
            root.forceActiveFocus()
            root.clicked(mouse)
        }
    }
}
