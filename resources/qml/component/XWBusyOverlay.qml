import QtQuick
import QtQuick.Controls.Basic

Rectangle {
    id: root

    property bool blockClick: false

    signal clicked()

    anchors.fill: parent
    color: XWStyle.busyOverlayColor

    BusyIndicator {
        anchors.centerIn: parent
        running: root.visible
    }

    MouseArea {
        anchors.fill: parent
        enabled: root.blockClick
        onClicked: root.clicked()
    }
}
