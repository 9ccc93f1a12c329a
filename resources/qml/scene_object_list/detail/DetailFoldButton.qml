import QtQuick
import "../../component"

// Opens or folds a row's detail: the arrow points down while open.
Item {
    id: root

    property bool expand: false
    signal clicked()

    width: 20
    height: 20

    XWSVGImage {
        anchors.centerIn: parent
        width: 12
        height: 12
        // The arrow's own colours: a tint would fill its round background as well.
        colorChange: false
        source: "qrc:/qml/images/param_motion_expand.svg"
        rotation: root.expand ? 0 : -90
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: root.clicked()
    }
}
