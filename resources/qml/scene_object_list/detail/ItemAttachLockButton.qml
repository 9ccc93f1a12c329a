import QtQuick
import "../../component"

// The drawable editor's attach switch: locked (items may not attach) while on.
Item {
    id: root

    property bool checked: false
    property alias cursorShape: area.cursorShape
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
        id: area
        anchors.fill: parent
        enabled: root.enabled
        cursorShape: Qt.PointingHandCursor
        onClicked: root.clicked()
    }
}
