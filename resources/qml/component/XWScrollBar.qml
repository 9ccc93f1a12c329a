import QtQuick
import QtQuick.Controls.Basic

// Shown only while the content does not fit; the handle lights up while its view scrolls and
// dims again half a second after.
ScrollBar {
    id: root

    policy: ScrollBar.AlwaysOn
    visible: size < 1
    padding: 0

    contentItem: Rectangle {
        id: handle
        implicitWidth: 6
        implicitHeight: 6
        radius: 3
        color: XWStyle.scrollBarColor
    }

    ColorAnimation {
        id: lightUp
        target: handle
        property: "color"
        to: XWStyle.scrollBarActiveColor
        duration: 100
    }
    SequentialAnimation {
        id: dim
        PauseAnimation { duration: 500 }
        ColorAnimation { target: handle; property: "color"; to: XWStyle.scrollBarColor; duration: 500 }
    }

    onActiveChanged: {
        if (active) {
            dim.stop()
            lightUp.start()
        } else {
            lightUp.stop()
            dim.start()
        }
    }
}
