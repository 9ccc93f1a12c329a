import QtQuick
import "../../component"

// The eye switch of a row: open while on, struck through and faint while off.
Item {
    id: root

    property bool checked: true
    property alias cursorShape: area.cursorShape
    signal clicked()

    implicitWidth: 27
    implicitHeight: 27
    opacity: checked ? 1.0 : 0.1

    XWSVGImage {
        anchors.centerIn: parent
        width: 12
        height: 12
        source: root.checked ? "qrc:/qml/images/eye-solid.svg" : "qrc:/qml/images/eye-slash-solid.svg"
        color: XWStyle.menuIconColor
    }
    MouseArea {
        id: area
        anchors.fill: parent
        enabled: root.enabled
        cursorShape: Qt.PointingHandCursor
        onClicked: root.clicked()
    }
}
