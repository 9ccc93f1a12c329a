import QtQuick
import "../component"

// The about box: the running build, the terms of use and the licences of what it ships.
Window {
    id: root

    title: "About " + Qt.application.name
    flags: XWStyle.windowFlags
    width: 392
    minimumWidth: 392
    height: 450
    color: XWStyle.backgroundColor

    About {
        objectName: "about"
        anchors.fill: parent
        color: XWStyle.backgroundColor
    }

    XWWindowLogger {
        target: root
    }
}
