import QtQuick

// A second-level pop-up drawn inside its parent pop-up. Clicks on it stay on it; it comes back
// closed whenever its parent opens again.
Rectangle {
    id: root

    signal closed()

    width: 100
    height: 100
    color: XWStyle.popupColor
    border.width: 1
    border.color: XWStyle.popupBorderColor
    radius: 12
    visible: false

    function open() { visible = true }
    function close() {
        visible = false
        closed()
    }

    MouseArea {
        anchors.fill: parent
        z: -1
    }
}
