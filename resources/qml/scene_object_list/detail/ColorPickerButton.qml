import QtQuick
import "../../component"

// A colour swatch over a transparency pattern: the main colour framed in the line colour, or a
// fade from the main to the sub colour. A null or undefined colour counts as unset.
Item {
    id: root

    property var mainColor: undefined
    property var subColor: undefined
    property var lineColor: undefined
    property alias cursorShape: area.cursorShape
    signal clicked()

    readonly property bool hasMain: isSet(mainColor)
    readonly property bool hasSub: isSet(subColor)

    function isSet(c) {
        return c !== undefined && c !== null && c.valid !== false
    }

    implicitWidth: 27
    implicitHeight: 27

    Image {
        anchors.centerIn: parent
        width: 14
        height: 14
        source: "qrc:/qml/images/checkerboard.svg"
        fillMode: Image.Tile
    }
    Rectangle {
        anchors.centerIn: parent
        width: 14
        height: 14
        radius: 4
        visible: root.hasMain
        // Qt draws no gradient over a transparent colour, so the main colour stays set under it.
        color: root.hasMain ? root.mainColor : "transparent"
        border.width: root.hasMain && !root.hasSub && root.isSet(root.lineColor) && root.mainColor.a > 0 ? 1 : 0
        border.color: root.isSet(root.lineColor) ? root.lineColor : "transparent"
        gradient: root.hasMain && root.hasSub ? fade : null
        Gradient {
            id: fade
            GradientStop { position: 0.0; color: root.hasMain ? root.mainColor : "transparent" }
            GradientStop { position: 1.0; color: root.hasSub ? root.subColor : "transparent" }
        }
    }
    MouseArea {
        id: area
        anchors.fill: parent
        enabled: root.enabled
        cursorShape: Qt.PointingHandCursor
        onClicked: root.clicked()
    }
}
