import QtQuick

Rectangle {
    id: root

    property bool blockClick: false

    anchors.fill: parent
    color: XWStyle.modalDimColor
    opacity: 0.5

    MouseArea {
        anchors.fill: parent
        enabled: root.blockClick
        hoverEnabled: root.blockClick
    }
}
