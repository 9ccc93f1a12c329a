import QtQuick
import "../component"

// The plug-in window's switch: a pill whose knob sits right when on. On and connected shows
// the connected colour, on but not yet connected the waiting colour; a switch that has no
// connection of its own (the server's) counts as connected.
Item {
    id: root

    property bool checked: false
    property bool connected: true
    readonly property color currentColor: !checked ? XWStyle.disconnectedColor
                                        : connected ? XWStyle.connectedColor : XWStyle.waitingColor

    signal clicked()

    width: 40
    height: 20

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: root.enabled ? root.currentColor : XWStyle.disabledButtonColor

        Rectangle {
            objectName: "knob"
            y: 2.5
            x: root.checked ? parent.width - width - 2.5 : 2.5
            width: parent.height - 5
            height: width
            radius: width / 2
            color: XWStyle.mainTextColor
        }
    }

    MouseArea {
        objectName: "switchArea"
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: root.clicked()
    }
}
