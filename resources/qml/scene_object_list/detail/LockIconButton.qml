import QtQuick
import "../../component"

// The lock switch of a row: a closed lock while on, an open and faint one while off.
Item {
    id: root

    property bool checked: true
    signal clicked()

    implicitWidth: 27
    implicitHeight: 27
    opacity: checked ? 1.0 : 0.1

    XWSVGImage {
        anchors.centerIn: parent
        width: 12
        height: 12
        source: root.checked ? "qrc:/qml/images/lock-solid.svg" : "qrc:/qml/images/unlock-solid.svg"
        color: XWStyle.menuIconColor
    }
    MouseArea {
        anchors.fill: parent
        enabled: root.enabled
        cursorShape: Qt.PointingHandCursor
        onClicked: root.clicked()
    }
}
